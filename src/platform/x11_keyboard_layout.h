#pragma once
// What the keyboard layout of an X connection says about keys, asked in the
// terms of key messages: the scan code of the key that gives a virtual key,
// and the name of a key.
//
// Scan codes are those the window layer puts into key messages: the X key
// code less 8. X numbers twin keys (the two Controls, Home and the keypad's
// 7) apart, so a scan code alone tells which key is meant; the extended flag
// instead helps to find the key of a virtual-key code. Names follow the key
// symbols of the layout's current group.

#include <cstdint>
#include <string>

namespace Orv::Platform {

class X11Connection;

// The scan code of the first key that gives the virtual key with that
// extended flag; 0 when no key of the layout does.
unsigned virtual_key_to_scan_code(X11Connection &connection, unsigned code, bool extended);

// The name of the key whose scan code is in bits 16-23 of a key message's
// lparam: its symbol without modifiers (for a keypad key, with Num Lock
// on), a printable ASCII symbol as its capital character ("A", "1", "/"),
// any other as the symbol's X name ("Return", "Shift_R", "KP_7"). Empty
// when the key has no symbol.
std::string get_key_name_text(X11Connection &connection, std::int64_t lparam);

} // namespace Orv::Platform
