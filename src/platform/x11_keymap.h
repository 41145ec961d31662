#pragma once
// The virtual-key code of an X key symbol, and back.

namespace Orv::Platform {

struct VirtualKey {
    unsigned code = 0; // VK_UNKNOWN when the symbol has none
    bool extended = false;
};

// Letters of either case give their capital; keypad digits are VK_NUMPAD0
// to 9, while the keypad's navigation symbols (Num Lock off) give the
// navigation codes without the extended flag, as the keys beside the keypad
// give them with it.
VirtualKey keysym_to_virtual_key(unsigned long keysym);

// The first key symbol whose virtual key is code with that extended flag,
// or 0 (NoSymbol).
unsigned long virtual_key_to_keysym(unsigned code, bool extended);

} // namespace Orv::Platform
