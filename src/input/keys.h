#pragma once
// Engine key codes: the button numbers of the keyboard, 0 to 255, the same
// on every platform. Backspace, Tab, Escape, Space, the digits and the
// capital letters have their ASCII values, Enter is 10, and the other keys
// lie from 160 up. key_to_sys and key_from_sys translate them to and from
// the virtual-key codes of key messages, plus 0x100 for a key reported with
// the extended-key flag.

namespace Orv::Input {

inline constexpr unsigned KEY_NONE = 0;
inline constexpr unsigned KEY_BACKSPACE = 8;
inline constexpr unsigned KEY_TAB = 9;
inline constexpr unsigned KEY_ENTER = 10;
inline constexpr unsigned KEY_ESC = 27;
inline constexpr unsigned KEY_SPACE = 32;

inline constexpr unsigned KEY_0 = 48;
inline constexpr unsigned KEY_1 = 49;
inline constexpr unsigned KEY_2 = 50;
inline constexpr unsigned KEY_3 = 51;
inline constexpr unsigned KEY_4 = 52;
inline constexpr unsigned KEY_5 = 53;
inline constexpr unsigned KEY_6 = 54;
inline constexpr unsigned KEY_7 = 55;
inline constexpr unsigned KEY_8 = 56;
inline constexpr unsigned KEY_9 = 57;

inline constexpr unsigned KEY_A = 65;
inline constexpr unsigned KEY_B = 66;
inline constexpr unsigned KEY_C = 67;
inline constexpr unsigned KEY_D = 68;
inline constexpr unsigned KEY_E = 69;
inline constexpr unsigned KEY_F = 70;
inline constexpr unsigned KEY_G = 71;
inline constexpr unsigned KEY_H = 72;
inline constexpr unsigned KEY_I = 73;
inline constexpr unsigned KEY_J = 74;
inline constexpr unsigned KEY_K = 75;
inline constexpr unsigned KEY_L = 76;
inline constexpr unsigned KEY_M = 77;
inline constexpr unsigned KEY_N = 78;
inline constexpr unsigned KEY_O = 79;
inline constexpr unsigned KEY_P = 80;
inline constexpr unsigned KEY_Q = 81;
inline constexpr unsigned KEY_R = 82;
inline constexpr unsigned KEY_S = 83;
inline constexpr unsigned KEY_T = 84;
inline constexpr unsigned KEY_U = 85;
inline constexpr unsigned KEY_V = 86;
inline constexpr unsigned KEY_W = 87;
inline constexpr unsigned KEY_X = 88;
inline constexpr unsigned KEY_Y = 89;
inline constexpr unsigned KEY_Z = 90;

inline constexpr unsigned KEY_LEFT = 160;
inline constexpr unsigned KEY_RIGHT = 161;
inline constexpr unsigned KEY_UP = 162;
inline constexpr unsigned KEY_DOWN = 163;

inline constexpr unsigned KEY_HOME = 168;
inline constexpr unsigned KEY_END = 169;
inline constexpr unsigned KEY_PGUP = 170;
inline constexpr unsigned KEY_PGDN = 171;
inline constexpr unsigned KEY_INSERT = 172;
inline constexpr unsigned KEY_DELETE = 173;

inline constexpr unsigned KEY_F1 = 177;
inline constexpr unsigned KEY_F2 = 178;
inline constexpr unsigned KEY_F3 = 179;
inline constexpr unsigned KEY_F4 = 180;
inline constexpr unsigned KEY_F5 = 181;
inline constexpr unsigned KEY_F6 = 182;
inline constexpr unsigned KEY_F7 = 183;
inline constexpr unsigned KEY_F8 = 184;
inline constexpr unsigned KEY_F9 = 185;
inline constexpr unsigned KEY_F10 = 186;
inline constexpr unsigned KEY_F11 = 187;
inline constexpr unsigned KEY_F12 = 188;

inline constexpr unsigned KEY_SHIFT_L = 192;
inline constexpr unsigned KEY_SHIFT_R = 193;
inline constexpr unsigned KEY_CTRL_L = 194;
inline constexpr unsigned KEY_CTRL_R = 195;
inline constexpr unsigned KEY_SUPER_L = 198;
inline constexpr unsigned KEY_SUPER_R = 199;

inline constexpr unsigned KEY_CAPS_LOCK = 200;
inline constexpr unsigned KEY_SCROLL_LOCK = 201;
inline constexpr unsigned KEY_NUM_LOCK = 202;

inline constexpr unsigned KEY_KP0 = 208;
inline constexpr unsigned KEY_KP1 = 209;
inline constexpr unsigned KEY_KP2 = 210;
inline constexpr unsigned KEY_KP3 = 211;
inline constexpr unsigned KEY_KP4 = 212;
inline constexpr unsigned KEY_KP5 = 213;
inline constexpr unsigned KEY_KP6 = 214;
inline constexpr unsigned KEY_KP7 = 215;
inline constexpr unsigned KEY_KP8 = 216;
inline constexpr unsigned KEY_KP9 = 217;
inline constexpr unsigned KEY_KP_ADD = 218;
inline constexpr unsigned KEY_KP_SUBTRACT = 219;
inline constexpr unsigned KEY_KP_MULTIPLY = 220;
inline constexpr unsigned KEY_KP_DIVIDE = 221;
inline constexpr unsigned KEY_KP_SEPARATOR = 222;

inline constexpr unsigned KEY_PAUSE = 224;
inline constexpr unsigned KEY_PRINT_SCREEN = 225;

// Added to a virtual-key code reported with the extended-key flag.
inline constexpr unsigned SYS_EXTENDED = 0x100;

// The virtual-key value of a key code, 0 when it has none;
// std::invalid_argument "key_to_sys" for a code above 255.
unsigned key_to_sys(unsigned key);

// The key code of a virtual-key value; KEY_NONE when no code has it. The
// reverse map is made on the first call and kept.
unsigned key_from_sys(unsigned sys);

} // namespace Orv::Input
