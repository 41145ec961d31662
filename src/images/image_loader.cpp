/*
 * Keeps the registry of loader entries and picks a loader by matching the data's first bytes
 * against each entry, in order of signature size. It also gives loaders allocate and bytes_left,
 * which size the image's block before the loader fills it. open_file wraps open_io and hands the
 * opened file to the loader it returns.
 */
#include "images/image_loader.h"

#include "images/bmp_loader.h"
#include "images/exceptions.h"
#include "images/jpeg_loader.h"
#include "images/png_loader.h"
#include "io/buffered_file.h"
#include "io/read_fully.h"
#include "io/seekable.h"
#include "platform/memory.h"
#include "strings/string_utils.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Orv::Graphics {

namespace {

struct Registry {
    std::vector<const ImageLoader::RegisterBase *> entries;
    // Each registration sets this, so open_io sorts again before its next lookup.
    bool changed = false;
};

// Created on first use, so that registrations from any static initialiser
// find it.
Registry &get_registry()
{
    static Registry registry;
    return registry;
}

// The built-in loaders sit in a static library, whose object files the
// linker takes only when something names them: these names keep them.
[[gnu::used]] const ImageLoader::RegisterBase *const builtin_loaders[] = {
    &RegisteredImageLoader<BmpLoader>::registration,
    &RegisteredImageLoader<JpegLoader>::registration,
    &RegisteredImageLoader<PngLoader>::registration,
};

} // namespace

ImageLoader::RegisterBase::RegisterBase()
{
    Registry &registry = get_registry();
    registry.entries.push_back(this);
    registry.changed = true;
}

ImageLoader::~ImageLoader() = default;

std::unique_ptr<ImageLoader> ImageLoader::open_file(const std::string &name)
{
    auto file = std::make_unique<IO::BufferedFile>(name, IO::M_READ);
    std::unique_ptr<ImageLoader> loader = open_io(*file);
    // Moving the unique_ptr keeps the file object at the same address, so the loader, which
    // open_io pointed at that object, still reaches it.
    loader->source = std::move(file);
    return loader;
}

std::unique_ptr<ImageLoader> ImageLoader::open_io(IO::Seekable &io)
{
    Registry &registry = get_registry();
    if (registry.changed) {
        registry.changed = false;
        std::stable_sort(registry.entries.begin(), registry.entries.end(),
                         [](const RegisterBase *a, const RegisterBase *b) {
                             return a->get_signature_size() < b->get_signature_size();
                         });
    }
    if (registry.entries.empty())
        throw unsupported_image_format("no loaders");

    // After the ascending sort, the last entry needs the most bytes, so one read serves every
    // detect.
    std::string signature(registry.entries.back()->get_signature_size(), '\0');
    const unsigned got = IO::read_fully(io, signature.data(), static_cast<unsigned>(signature.size()));

    std::unique_ptr<ImageLoader> loader;
    for (const RegisterBase *entry: registry.entries) {
        // The stable sort keeps registration order among entries of equal size. An entry whose
        // create returns null lets the search go on to the next entry.
        if (entry->detect(signature) && (loader = entry->create(io)))
            break;
    }
    io.seek(0, IO::S_SET);
    if (!loader)
        throw unsupported_image_format(hex_bytes(signature.substr(0, got)));
    return loader;
}

void ImageLoader::allocate(Image::Data &data, PixelFormat fmt, std::uint64_t width, std::uint64_t height,
                           std::uint64_t stride, std::uint64_t available)
{
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    // The last test keeps stride × height within 32 bits without multiplying first. For example,
    // stride 65536 with height 65536 gives limit / height = 65535, which is less than the stride,
    // so the picture is refused.
    if (width > limit || height > limit || stride > limit || (height != 0 && stride > limit / height))
        throw unsupported_image_format("image too large");
    if (stride * height > available)
        throw bad_image_data("premature end of file");
    data.pixels.reset(new std::uint8_t[stride * height]);
    // Every byte is written next; mapping the block in one go spares a
    // picture of tens of megabytes thousands of page faults.
    Platform::prefault_block(data.pixels.get(), stride * height);
    data.fmt = fmt;
    data.width = static_cast<std::uint32_t>(width);
    data.height = static_cast<std::uint32_t>(height);
    data.stride = static_cast<std::uint32_t>(stride);
}

std::uint64_t ImageLoader::bytes_left(IO::Base &io)
{
    // Only a Seekable can be measured; any other stream reports no limit.
    auto *seekable = dynamic_cast<IO::Seekable *>(&io);
    if (!seekable)
        return UINT64_MAX;
    const IO::SeekOffset here = seekable->tell();
    const IO::SeekOffset end = seekable->seek(0, IO::S_END);
    seekable->seek(here, IO::S_SET);
    // A position past the end counts as nothing left.
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

} // namespace Orv::Graphics
