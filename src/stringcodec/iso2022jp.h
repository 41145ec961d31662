#pragma once
// ISO-2022-JP: the 7-bit mail encoding that switches among ASCII (set 0),
// JIS X 0201 Roman (set 1) and JIS X 0208 (set 2) with escape sequences.
//
// Encoder and decoder start in ASCII and keep the set in effect between
// calls. The encoder's sync returns the output to ASCII; reset returns either
// to ASCII without writing anything. The decoder hands the bytes of a set to
// a decoder of that set that always throws, whatever the mode of this one;
// an ESC that starts no known sequence decodes as U+001B. Halfwidth katakana
// cannot be encoded.

#include "stringcodec/codec.h"

#include <memory>

namespace Orv::StringCodec {

class Iso2022Jp: public StandardCodec<Iso2022Jp> {
public:
    using StandardCodec::StandardCodec;

    const char *get_name() const override;

    class Encoder: public Codec::Encoder {
    public:
        using Codec::Encoder::Encoder;
        void encode_char(unichar c, std::string &out) override;
        // Writes '?' in ASCII.
        void transliterate(unichar c, std::string &out) override;
        void sync(std::string &out) override;
        void reset() override;

        // Appends the escape sequence of set 0, 1 or 2; throws
        // std::invalid_argument for another number.
        void switch_mode(int set, std::string &out);

    protected:
        int mode = 0;
    };

    class Decoder: public Codec::Decoder {
    public:
        explicit Decoder(ErrorMode mode = DEFAULT);
        unichar decode_char(const std::string &input, iterator &cursor) override;
        void reset() override;

        // Selects the decoder of set 0, 1 or 2; another number leaves none,
        // and text bytes then throw std::logic_error.
        void switch_mode(int set);

    protected:
        int mode = 0;
        std::unique_ptr<Codec::Decoder> set_decoder;
    };
};

} // namespace Orv::StringCodec
