#pragma once
// JIS X 0208: two bytes per character, the row (ku) and cell (ten) of the
// set, each as 0x20 plus its number (21 to 7E). Stateless. Transliteration
// writes the fullwidth question mark (21 29).

#include "stringcodec/stateless_codec.h"

#include <cstdint>

namespace Orv::StringCodec {

// A position of the set, rows and cells counted from 1; (0, 0) is none.
struct KuTen {
    std::uint16_t ku = 0;
    std::uint16_t ten = 0;

    explicit operator bool() const { return ku != 0 && ten != 0; }
};

// The character at p: no_char outside rows and cells 1 to 94, 0 where the set
// has none.
unichar jisx0208_to_ucs(KuTen p);

// The position of c, or (0, 0).
KuTen ucs_to_jisx0208(unichar c);

class JisX0208: public StatelessCodec<JisX0208> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

template<> void StatelessCodec<JisX0208>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<JisX0208>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<JisX0208>::Decoder::decode_char(const std::string &input,
                                                              Decoder::iterator &cursor);

} // namespace Orv::StringCodec
