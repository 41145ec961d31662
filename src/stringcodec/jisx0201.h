#pragma once
// JIS X 0201: ASCII with the yen sign at 5C and the overline at 7E, and
// halfwidth katakana at A1 to DF. Transliteration writes '?'.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class JisX0201: public StatelessCodec<JisX0201> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<JisX0201>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<JisX0201>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<JisX0201>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
