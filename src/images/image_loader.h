#pragma once
// The base of the image loaders and the process-wide registry that chooses
// one by the first bytes of the data.
//
// Loaders register through RegisteredImageLoader (registered_image_loader.h)
// before main. The registry is sorted by signature size after a
// registration, on the next open; it has no lock and is meant to be filled
// by static initialisers and read afterwards.

#include "images/image.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::IO {
class Base;
class Seekable;
}

namespace Orv::Graphics {

class ImageLoader {
public:
    // An entry of the registry: how to recognise a format and make its
    // loader. Constructing one appends it to the registry for good; it must
    // live until the program ends.
    class RegisterBase {
    public:
        RegisterBase();
        RegisterBase(const RegisterBase &) = delete;
        RegisterBase &operator=(const RegisterBase &) = delete;
        virtual ~RegisterBase() = default;

        // How many leading bytes detect needs.
        virtual unsigned get_signature_size() const = 0;
        // The signature holds as many bytes as the largest entry needs, zero
        // bytes where the data was shorter.
        virtual bool detect(const std::string &signature) const = 0;
        // A loader reading io, or null when the entry declines after all.
        virtual std::unique_ptr<ImageLoader> create(IO::Seekable &io) const = 0;
    };

    ImageLoader(const ImageLoader &) = delete;
    ImageLoader &operator=(const ImageLoader &) = delete;
    // Closes the file of open_file.
    virtual ~ImageLoader();

    // Opens the file (buffered, for reading) and a loader on it; the loader
    // owns the file. Throws IO::file_not_found for a missing file.
    static std::unique_ptr<ImageLoader> open_file(const std::string &name);
    // Reads the signature from io, creates the first loader that recognises
    // it and seeks io back to position 0, where the loader will read. io
    // must outlive the loader. Throws unsupported_image_format "no loaders"
    // for an empty registry, or with the bytes read as upper-case
    // hexadecimal pairs ("47 49 46 38 ...") when no loader recognises them.
    static std::unique_ptr<ImageLoader> open_io(IO::Seekable &io);

    // Decodes the whole image into data; called once.
    virtual void load(Image::Data &data) = 0;

protected:
    ImageLoader() = default;

    // Sets every field of data, with a new block of stride × height bytes,
    // mapped in at once (the loader is about to write all of it).
    // Sizes are taken in 64 bits: a picture whose stride or block does not
    // fit in 32 bits is refused with unsupported_image_format
    // "image too large", then a block larger than available (the most the
    // rest of the stream can yield, where the loader knows it) with
    // bad_image_data "premature end of file", both before anything is
    // allocated or changed: a header of a few bytes can ask for gigabytes.
    static void allocate(Image::Data &data, PixelFormat fmt, std::uint64_t width, std::uint64_t height,
                         std::uint64_t stride, std::uint64_t available = UINT64_MAX);

    // What is left of a stream that can seek, measured by a seek to its end
    // and back; UINT64_MAX for any other stream.
    static std::uint64_t bytes_left(IO::Base &io);

private:
    std::unique_ptr<IO::Base> source;
};

} // namespace Orv::Graphics
