/*
 * Maps each byte to the code point of the same value and back, so only code points below 100 are
 * encodable.
 */
#include "stringcodec/iso88591.h"

namespace Orv::StringCodec {

namespace {

constexpr const char name[] = "ISO-8859-1";

} // namespace

const char *Iso88591::get_name() const { return name; }

template<>
void StatelessCodec<Iso88591>::Encoder::encode_char(unichar c, std::string &out)
{
    if (c < 0x100)
        out += static_cast<char>(c);
    else
        unencodable(c, out, name);
}

template<>
void StatelessCodec<Iso88591>::Encoder::transliterate(unichar, std::string &out)
{
    out += '?';
}

template<>
unichar StatelessCodec<Iso88591>::Decoder::decode_char(const std::string &input, iterator &cursor)
{
    // Every byte maps, so the lambda has no undefined case for the message to describe.
    return decode_byte(input, cursor, [](unsigned char b) { return unichar(b); }, "");
}

} // namespace Orv::StringCodec
