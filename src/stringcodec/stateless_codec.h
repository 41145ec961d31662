#pragma once
// Base of the codecs whose encoders and decoders keep no state.
//
// The codec C nests the Encoder and Decoder of this base and defines their
// three operations for itself, as specialisations declared in its header:
//   template<> void StatelessCodec<C>::Encoder::encode_char(unichar, std::string &);

#include "stringcodec/codec.h"

namespace Orv::StringCodec {

template<class C>
class StatelessCodec: public StandardCodec<C> {
public:
    using StandardCodec<C>::StandardCodec;

    class Encoder: public Codec::Encoder {
    public:
        using Codec::Encoder::Encoder;
        void encode_char(unichar c, std::string &out) override;
        void transliterate(unichar c, std::string &out) override;
    };

    class Decoder: public Codec::Decoder {
    public:
        using Codec::Decoder::Decoder;
        unichar decode_char(const std::string &input, iterator &cursor) override;
    };
};

} // namespace Orv::StringCodec
