#pragma once
// What the demo tests share: a context (the GL harness), a resource
// collection over files given in memory, and a demo that shows its
// protected members.

#include "gl_harness.h"

#include "datafile/builtin_source.h"
#include "demoscene/demo.h"
#include "demoscene/resources.h"

#include <list>
#include <memory>
#include <string>

namespace Orv::DemoScene::Testing {

class TestDemo: public Demo {
public:
    using Demo::Demo;
    using Demo::frame_interval;
    using Demo::last_tick;
    using Demo::music_decoder;
    using Demo::music_file;
    using Demo::music_source;
    using Demo::music_streamer;
};

class DemoTest: public Orv::Testing::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        resources = std::make_unique<Resources>();
        resources->add_source(files);
    }

    void TearDown() override
    {
        resources.reset();
        GLTest::TearDown();
    }

    std::unique_ptr<TestDemo> make_demo()
    {
        return std::make_unique<TestDemo>(screen().window, screen().context, *resources);
    }

    // A file of the resources; the text is kept here, since the source only
    // points to it.
    void add_file(const std::string &name, std::string data)
    {
        const std::string &kept = file_data.emplace_back(std::move(data));
        files.add_object(name, kept.data(), static_cast<unsigned>(kept.size()));
    }

    std::list<std::string> file_data;
    DataFile::BuiltinSource files;
    std::unique_ptr<Resources> resources;
};

} // namespace Orv::DemoScene::Testing
