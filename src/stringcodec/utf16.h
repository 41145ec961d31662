#pragma once
// UTF-16 in either byte order.
//
// An encoder writes a byte-order mark before its first character, also for a
// fixed order, and big-endian for AUTO. A decoder for AUTO takes its order
// from the first unit (a mark FF FE is little-endian, anything else
// big-endian) and keeps it for its whole life; reset does not undo it. A
// decoder for a fixed order reads FE FF and FF FE as characters.

#include "stringcodec/codec.h"

#include <cstdint>

namespace Orv::StringCodec {

class Utf16: public StandardCodec<Utf16> {
public:
    enum Endian { AUTO = 0, BIG = 1, LITTLE = 2 };

    class Encoder;
    class Decoder;

    explicit Utf16(ErrorMode mode = DEFAULT, Endian endian = AUTO)
        : StandardCodec(mode), endian(endian) {}

    // "UTF-16-BE", "UTF-16-LE" or "UTF-16".
    const char *get_name() const override;
    std::unique_ptr<Codec::Encoder> create_encoder(ErrorMode mode = DEFAULT) const override;
    std::unique_ptr<Codec::Decoder> create_decoder(ErrorMode mode = DEFAULT) const override;

    const Endian endian;
};

class Utf16::Encoder: public Codec::Encoder {
public:
    explicit Encoder(ErrorMode mode = DEFAULT, Endian endian = AUTO);
    void encode_char(unichar c, std::string &out) override;
    // Writes U+FFFD (after the byte-order mark if none was written yet).
    void transliterate(unichar c, std::string &out) override;

protected:
    void put_unit(std::uint32_t unit, std::string &out) const;
    void put_pending_mark(std::string &out);

    Endian endian;
    bool bom_pending = true;
};

class Utf16::Decoder: public Codec::Decoder {
public:
    explicit Decoder(ErrorMode mode = DEFAULT, Endian endian = AUTO)
        : Codec::Decoder(mode), endian(endian) {}
    unichar decode_char(const std::string &input, iterator &cursor) override;

protected:
    // One unit at the cursor in the decoder's order; a single byte left is
    // an error reported from start, where the character began.
    unichar read_unit(const std::string &input, iterator start, iterator &cursor);

    Endian endian;
};

// A decoder of one fixed byte order.
template<Utf16::Endian E>
class Utf16E {
public:
    class Decoder: public Utf16::Decoder {
    public:
        explicit Decoder(ErrorMode mode = DEFAULT): Utf16::Decoder(mode, E) {}
    };
};

} // namespace Orv::StringCodec
