#pragma once
// ISO-646-FI: 7-bit ASCII whose brackets, braces and a few other signs
// stand for Finnish and Swedish letters ('[' is Ä). Transliteration writes '?'.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class Iso646Fi: public StatelessCodec<Iso646Fi> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<Iso646Fi>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<Iso646Fi>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<Iso646Fi>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
