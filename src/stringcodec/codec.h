#pragma once
// Character-set codecs: a codec makes encoders (code points to bytes) and
// decoders (bytes to code points) that share its error mode.
//
// Codecs are immutable and may be shared; encoders and decoders may keep
// state between calls and belong to one user at a time. What a coder does
// with something it cannot convert is its error mode: THROW an
// invalid_character or invalid_sequence (codec_error.h), IGNORE it, or
// TRANSLITERATE it (the encoder writes a replacement of its own, the
// decoder returns U+FFFD).

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::StringCodec {

// A code point, compared as unsigned.
using unichar = char32_t;
using ustring = std::u32string;

// What a decoder returns when it yields no character.
inline constexpr unichar no_char = static_cast<unichar>(-1);

// The replacement character of the TRANSLITERATE mode of decoders.
inline constexpr unichar replacement_char = 0xFFFD;

// DEFAULT takes the mode from the codec, and from there THROW.
enum ErrorMode { DEFAULT = 0, THROW = 1, IGNORE = 2, TRANSLITERATE = 3 };

// The code points the Unicode encodings can carry: 0 to U+10FFFF without the
// surrogates and without the values whose low 16 bits are FFFE or FFFF.
constexpr bool is_encodable(unichar c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) && (c & 0xFFFE) != 0xFFFE;
}

class Codec {
public:
    class Encoder;
    class Decoder;

    explicit Codec(ErrorMode mode = DEFAULT): err_mode(mode) {}
    virtual ~Codec() = default;

    // The display name, such as "UTF-8".
    virtual const char *get_name() const = 0;

    // A new coder in the given mode, or with DEFAULT in the codec's own.
    virtual std::unique_ptr<Encoder> create_encoder(ErrorMode mode = DEFAULT) const = 0;
    virtual std::unique_ptr<Decoder> create_decoder(ErrorMode mode = DEFAULT) const = 0;

    // Whether the whole of bytes decodes without an error; true when empty.
    virtual bool detect(const std::string &bytes) const;

    const ErrorMode err_mode;

protected:
    ErrorMode effective_mode(ErrorMode mode) const { return mode == DEFAULT ? err_mode : mode; }
};

// Call encode_char or encode on consecutive parts of one text, then sync once
// at its end; reset before reusing the encoder for another text.
class Codec::Encoder {
public:
    explicit Encoder(ErrorMode mode = DEFAULT): err_mode(mode == DEFAULT ? THROW : mode) {}
    virtual ~Encoder() = default;

    // Appends the bytes of c to out.
    virtual void encode_char(unichar c, std::string &out) = 0;
    virtual void encode(const ustring &text, std::string &out);
    // Appends what a stateful encoding needs to end in its initial state.
    virtual void sync(std::string &out);
    virtual void reset();
    // Appends the stand-in for a code point the encoding cannot carry.
    virtual void transliterate(unichar c, std::string &out) = 0;

    const ErrorMode err_mode;

protected:
    // The error mode applied to a code point this encoder cannot carry;
    // detail is the codec's display name.
    void unencodable(unichar c, std::string &out, const char *detail);
};

// decode_char reads one character at the cursor, an iterator into input, and
// moves the cursor past what it consumed; it never reads past input's end.
class Codec::Decoder {
public:
    using iterator = std::string::const_iterator;

    explicit Decoder(ErrorMode mode = DEFAULT): err_mode(mode == DEFAULT ? THROW : mode) {}
    virtual ~Decoder() = default;

    // The next code point, or no_char at the end of input (cursor left
    // there) or for bytes skipped in IGNORE mode.
    virtual unichar decode_char(const std::string &input, iterator &cursor) = 0;
    // Appends every character of input to out.
    virtual void decode(const std::string &input, ustring &out);
    virtual void reset();

    const ErrorMode err_mode;

protected:
    // The error mode applied to the bytes [begin, end) that cannot be
    // decoded: throws with the cursor unmoved, or moves it to end and
    // returns no_char or U+FFFD.
    unichar undecodable(iterator &cursor, iterator begin, iterator end, const char *reason) const;

    // One byte per character: map gives the code point of a byte or
    // no_char for a byte the set leaves undefined, which is then an error
    // over that byte.
    template<class Map>
    unichar decode_byte(const std::string &input, iterator &cursor, Map map,
                        const char *reason) const
    {
        if (cursor == input.end())
            return no_char;
        const unichar c = map(static_cast<unsigned char>(*cursor));
        if (c == no_char)
            return undecodable(cursor, cursor, cursor + 1, reason);
        ++cursor;
        return c;
    }
};

// Base of every concrete codec C, which nests its own Encoder and Decoder
// constructible from an ErrorMode.
template<class C>
class StandardCodec: public Codec {
public:
    using Codec::Codec;

    std::unique_ptr<Encoder> create_encoder(ErrorMode mode = DEFAULT) const override
    {
        return std::make_unique<typename C::Encoder>(effective_mode(mode));
    }

    std::unique_ptr<Decoder> create_decoder(ErrorMode mode = DEFAULT) const override
    {
        return std::make_unique<typename C::Decoder>(effective_mode(mode));
    }
};

// The whole text followed by the encoder's sync.
std::string encode(Codec::Encoder &encoder, const ustring &text);
ustring decode(Codec::Decoder &decoder, const std::string &bytes);

} // namespace Orv::StringCodec
