/*
 * Declares the ISO-8859-15 codec as a StatelessCodec that adds only its name, with its three
 * operations specialised for it.
 */
#pragma once
// ISO-8859-15: ISO-8859-1 with eight positions replaced (A4 is U+20AC).
// Transliteration writes '?'.

#include "stringcodec/stateless_codec.h"

namespace Orv::StringCodec {

class Iso885915: public StatelessCodec<Iso885915> {
public:
    using StatelessCodec::StatelessCodec;
    const char *get_name() const override;
};

// Declaring the specialisations here makes other files use them rather than the template's generic
// members.
template<> void StatelessCodec<Iso885915>::Encoder::encode_char(unichar c, std::string &out);
template<> void StatelessCodec<Iso885915>::Encoder::transliterate(unichar c, std::string &out);
template<> unichar StatelessCodec<Iso885915>::Decoder::decode_char(const std::string &input,
                                                          Decoder::iterator &cursor);

} // namespace Orv::StringCodec
