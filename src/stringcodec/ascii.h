#pragma once
// ASCII: bytes 00 to 7F. Transliteration writes Latin-1 letters without
// their accents («Ærø» becomes «AEro») and '?' for anything else.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class Ascii: public StatelessCodec<Ascii> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<Ascii>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<Ascii>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<Ascii>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
