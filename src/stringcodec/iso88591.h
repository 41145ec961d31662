#pragma once
// ISO-8859-1: every byte is the code point of its value. Transliteration
// writes '?'.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class Iso88591: public StatelessCodec<Iso88591> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<Iso88591>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<Iso88591>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<Iso88591>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
