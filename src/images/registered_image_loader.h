#pragma once
// The base of a concrete loader T that registers T in the image-loader
// registry before main.
//
// T supplies a static constexpr unsigned signature_size, a static
// bool detect(const std::string &signature) and a constructor from an
// IO::Seekable &. The registration is the static member `registration`,
// constructed before main. A linker takes an object file from a static
// library only when something names it, so a loader kept in one must have
// its registration named by code the program does link (image_loader.cpp
// names the built-in loaders).

#include "images/image_loader.h"
#include "io/seekable.h"

#include <memory>
#include <string>

namespace Orv::Graphics {

template<class T>
class RegisteredImageLoader: public ImageLoader {
public:
    class Register: public RegisterBase {
    public:
        unsigned get_signature_size() const override { return T::signature_size; }
        bool detect(const std::string &signature) const override { return T::detect(signature); }
        std::unique_ptr<ImageLoader> create(IO::Seekable &io) const override { return std::make_unique<T>(io); }
    };

    static Register registration;

protected:
    // Names the registration, so that every loader with a constructor has
    // its registration instantiated.
    RegisteredImageLoader() { static_cast<void>(&registration); }
};

template<class T>
typename RegisteredImageLoader<T>::Register RegisteredImageLoader<T>::registration;

} // namespace Orv::Graphics
