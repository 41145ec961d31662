#pragma once
// Codecs made by name or guessed from bytes, for callers that do not name a
// codec class.

#include "stringcodec/codec.h"

#include <memory>
#include <string>

namespace Orv::StringCodec {

// A codec from a text such as «UTF-8», «latin1» or «cp-1252:ignore»: the
// name, compared with letters in lower case and everything but letters and
// digits dropped, then optionally ':' and an error mode, exactly one of
// "throw", "ignore", "trans" or "transliterate" (THROW without one). Throws
// std::invalid_argument "invalid error mode" or, after the mode is checked,
// "unknown string codec".
std::unique_ptr<Codec> create_codec(const std::string &text);

// A guess from the lead-byte structure alone: ASCII when every byte is below
// 80, else UTF-8 when the bytes are well-formed so far as their lead bytes
// tell (a sequence cut off at the end counts), else ISO-8859-1 when no byte
// is 80 to 9F, else Windows-1252. All in mode THROW; never fails.
std::unique_ptr<Codec> detect_codec(const std::string &bytes);

} // namespace Orv::StringCodec
