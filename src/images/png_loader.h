#pragma once
// PNG pictures of 8 bits per sample through libpng: grey LUMINANCE, grey
// with alpha LUMINANCE_ALPHA, truecolour RGB, with alpha RGBA, palette
// COLOR_INDEX (the indices as stored; the palette and transparency are
// dropped). Rows are not padded. Interlaced pictures decode to the same
// bytes as their plain twins.
//
// Owns a libpng read structure for its life. Rows are decoded straight into
// their bottom-up place in the image's block.

#include "images/registered_image_loader.h"

#include <memory>
#include <string>

namespace Orv::Graphics {

class PngLoader: public RegisteredImageLoader<PngLoader> {
public:
    static constexpr unsigned signature_size = 8;
    // The eight-byte PNG signature (as many of its bytes as given, up to 8).
    static bool detect(const std::string &signature);

    // consumed: how many signature bytes the caller has read already (at
    // most 8, else std::invalid_argument "PngLoader::PngLoader"). io must
    // outlive the loader. Throws std::bad_alloc when libpng cannot create
    // its structures.
    explicit PngLoader(IO::Base &io, unsigned consumed = 0);
    ~PngLoader() override;

    // Throws bad_image_data with libpng's message for any error it reports
    // (a short read included: "premature end of file"), what the stream
    // throws, and unsupported_image_format "depth!=8", "unknown color type",
    // "image too large".
    void load(Image::Data &data) override;

private:
    struct Private;

    // Everything after the error return is armed; leaves by throwing, by
    // returning, or through libpng's error exit.
    void read(Image::Data &data);

    std::unique_ptr<Private> priv;
};

} // namespace Orv::Graphics
