#pragma once
// A collection holding armatures, poses, key frames and animations read
// from texts, for the loaders whose statements name other items.

#include "datafile/collection.h"
#include "datafile/parser.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/pose.h"
#include "io/memory.h"

#include <string>

namespace Orv::Testing {

class SceneItems: public DataFile::Collection {
public:
    SceneItems()
    {
        add_type<GL::Animation>().add_suffix(".anim").set_keyword("animation");
        add_type<GL::Armature>().set_keyword("armature");
        add_type<GL::KeyFrame>().set_keyword("keyframe");
        add_type<GL::Pose>().set_keyword("pose");
    }

    // Reads the item with its loader (given this collection when the loader
    // takes one) and adds it under the name.
    template<class T>
    T &add_text(const std::string &name, const std::string &text)
    {
        auto *item = new T;
        add(name, item);
        load_into(*item, text);
        return *item;
    }

    template<class T>
    void load_into(T &item, const std::string &text)
    {
        IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
        DataFile::Parser parser(in, "text");
        if constexpr (DataFile::loader_takes_collection<T>) {
            typename T::Loader loader(item, *this);
            loader.load(parser);
        } else {
            typename T::Loader loader(item);
            loader.load(parser);
        }
    }
};

} // namespace Orv::Testing
