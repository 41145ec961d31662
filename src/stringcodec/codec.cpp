#include "stringcodec/codec.h"

#include "stringcodec/codec_error.h"

namespace Orv::StringCodec {

// Decoding in THROW mode rather than counting skipped characters: a
// byte-order mark or a shift sequence at the end yields no character
// without being an error.
bool Codec::detect(const std::string &bytes) const
{
    const std::unique_ptr<Decoder> decoder = create_decoder(THROW);
    try {
        for (Decoder::iterator p = bytes.begin(); p != bytes.end();)
            decoder->decode_char(bytes, p);
    } catch (const codec_error &) {
        return false;
    }
    return true;
}

void Codec::Encoder::encode(const ustring &text, std::string &out)
{
    for (unichar c: text)
        encode_char(c, out);
}

void Codec::Encoder::sync(std::string &) {}

void Codec::Encoder::reset() {}

void Codec::Encoder::unencodable(unichar c, std::string &out, const char *detail)
{
    switch (err_mode) {
    case IGNORE:
        return;
    case TRANSLITERATE:
        transliterate(c, out);
        return;
    default:
        throw invalid_character(c, detail);
    }
}

void Codec::Decoder::decode(const std::string &input, ustring &out)
{
    for (iterator p = input.begin(); p != input.end();) {
        const unichar c = decode_char(input, p);
        if (c != no_char)
            out += c;
    }
}

void Codec::Decoder::reset() {}

// The exception is only built when it is thrown: skipping a long run of bad
// bytes should not format a message for each.
unichar Codec::Decoder::undecodable(iterator &cursor, iterator begin, iterator end,
                                    const char *reason) const
{
    switch (err_mode) {
    case IGNORE:
        cursor = end;
        return no_char;
    case TRANSLITERATE:
        cursor = end;
        return replacement_char;
    default:
        throw invalid_sequence(begin, end, reason);
    }
}

std::string encode(Codec::Encoder &encoder, const ustring &text)
{
    std::string out;
    encoder.encode(text, out);
    encoder.sync(out);
    return out;
}

ustring decode(Codec::Decoder &decoder, const std::string &bytes)
{
    ustring out;
    decoder.decode(bytes, out);
    return out;
}

} // namespace Orv::StringCodec
