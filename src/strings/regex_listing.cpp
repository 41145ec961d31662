/*
 * Produces a readable listing of regex bytecode. disassemble walks the code, letting
 * disassemble_instruction decode the instruction at pos and move pos past it, then prints the
 * offset, the raw bytes in hex and the decoded text. An instruction of unknown size, or one that
 * runs past the end, shows as UNKNOWN and consumes one byte, so the listing always advances.
 */
#include "strings/format.h"
#include "strings/regex.h"

#include <cstdint>

namespace Orv {

std::string Regex::disassemble() const
{
    std::string out;
    std::size_t pos = 0;
    while (pos < code.size()) {
        const std::size_t start = pos;
        const std::string text = disassemble_instruction(code, pos);
        std::string bytes;
        for (std::size_t i = start; i < pos; ++i)
            bytes += format(" %02X", static_cast<unsigned>(static_cast<unsigned char>(code[i])));
        out += format("%3d:%-9s  ", start, bytes);
        // Each byte adds three characters, so more than nine means over three bytes; the text then
        // moves to a new line, indented 15 columns to match the "%3d:%-9s  " prefix.
        if (bytes.size() > 9)
            out += "\n" + std::string(15, ' ');
        out += text;
        out += '\n';
    }
    return out;
}

std::string Regex::disassemble_instruction(const std::string &code, std::size_t &pos)
{
    auto byte = [&code, &pos](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(code[pos + i]));
    };
    const unsigned op = byte(0);
    const std::size_t size = instruction_size(op);
    // An instruction cut off by the end of the code is shown as unknown.
    if (size == 0 || code.size() - pos < size) {
        pos += 1;
        return format("UNKNOWN %d", op);
    }
    // A 16-bit little-endian operand taken from bytes 1 and 2.
    auto operand = [&byte] { return byte(1) | byte(2) << 8; };
    auto jump = [&](const char *name) {
        const int offset = static_cast<std::int16_t>(operand());
        // pos still points at the instruction's start, so the target is counted from the end of
        // the 3-byte jump: at 10 with offset -5 it shows (8).
        return format("%s %+d (%d)", name, offset, static_cast<long>(pos) + 3 + offset);
    };
    std::string text;
    switch (op) {
    case JUMP:
        text = jump("JUMP");
        break;
    case ND_JUMP:
        text = jump("ND_JUMP");
        break;
    case GROUP_BEGIN:
        text = format("GROUP_BEGIN %d", operand());
        break;
    case GROUP_END:
        text = format("GROUP_END %d", operand());
        break;
    case NEGATE:
        text = "NEGATE";
        break;
    case MATCH_BEGIN:
        text = "MATCH_BEGIN";
        break;
    case MATCH_END:
        text = "MATCH_END";
        break;
    case MATCH_CHAR:
        // Only printable ASCII bytes (32 to 126) are shown as characters; others are shown as
        // numbers.
        text = byte(1) >= 32 && byte(1) <= 126 ? format("MATCH_CHAR '%c'", byte(1))
                                               : format("MATCH_CHAR %d", byte(1));
        break;
    case MATCH_RANGE:
        text = format("MATCH_RANGE %d-%d", byte(1), byte(2));
        break;
    case MATCH_MASK:
        text = "MATCH_MASK";
        for (std::size_t i = 1; i < size; ++i)
            text += format(" %02X", byte(i));
        break;
    case MATCH_ANY:
        text = "MATCH_ANY";
        break;
    }
    pos += size;
    return text;
}

} // namespace Orv
