#pragma once
// The window messages the engine's windows understand, numbered and encoded
// as the engine has always received them: a message number with two
// parameters whose bit layout is fixed per message. The X11 layer produces
// them from X events.

#include <cstdint>

namespace Orv::Platform {

// One message for one window: what the pump hands to the window procedure.
struct WindowMessage {
    unsigned long window = 0; // native handle of the addressee
    std::uint32_t message = 0;
    std::uint64_t wparam = 0;
    std::int64_t lparam = 0;
};

inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_TOUCH = 0x0240;

// Key messages: lparam bits 0-15 repeat count, 16-23 scan code, 24 extended
// key, 29 Alt held, 30 key was down before, 31 key being released.
inline constexpr std::int64_t KF_EXTENDED = std::int64_t(1) << 24;
inline constexpr std::int64_t KF_ALTDOWN = std::int64_t(1) << 29;
inline constexpr std::int64_t KF_REPEAT = std::int64_t(1) << 30;
inline constexpr std::int64_t KF_UP = std::int64_t(1) << 31;

// Mouse messages: wparam holds these flags (the wheel's in its low word and
// the signed wheel step in its high word); lparam holds x in its low and y
// in its high 16 bits, both signed.
inline constexpr std::uint64_t MK_LBUTTON = 0x0001;
inline constexpr std::uint64_t MK_RBUTTON = 0x0002;
inline constexpr std::uint64_t MK_SHIFT = 0x0004;
inline constexpr std::uint64_t MK_CONTROL = 0x0008;
inline constexpr std::uint64_t MK_MBUTTON = 0x0010;
inline constexpr int WHEEL_DELTA = 120;

// WM_SETCURSOR: the low 16 bits of lparam say where the pointer is.
inline constexpr std::int64_t HTNOWHERE = 0;
inline constexpr std::int64_t HTCLIENT = 1;

// Two signed 16-bit values in one lparam (x or width low, y or height high).
constexpr std::int64_t make_lparam(int low, int high)
{
    return std::int64_t(std::uint32_t(low) & 0xFFFF) | (std::int64_t(std::uint32_t(high) & 0xFFFF) << 16);
}

} // namespace Orv::Platform
