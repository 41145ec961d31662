#pragma once
// Windows-1252: ISO-8859-1 with printable characters at 80 to 9F, five of
// which are undefined. Transliteration writes '?'.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class Windows1252: public StatelessCodec<Windows1252> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<Windows1252>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<Windows1252>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<Windows1252>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
