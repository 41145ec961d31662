#pragma once
// UTF-8, the engine's text encoding. Stateless.
//
// Only is_encodable code points are written or read; the decoder rejects
// over-long forms, surrogates, values above U+10FFFF and the FFFE/FFFF
// noncharacters, and gives one error per malformed sequence. Transliteration
// writes U+FFFD.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class Utf8: public StatelessCodec<Utf8> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<Utf8>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<Utf8>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<Utf8>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
