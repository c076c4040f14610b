/*
 * Holds the shift, control and menu flags in one static record; SetModifierKeyDown writes them and
 * GetKeyState reads them back.
 */
#include "platform/key_state.h"

namespace {

// Only the high bit is set for a key that is down, so the value is negative as a 16-bit integer.
constexpr std::int16_t KeyDown = static_cast<std::int16_t>(0x8000);

struct ModifierKeys {
  bool shift = false;
  bool control = false;
  bool menu = false;
};

ModifierKeys& Modifiers() {
  static ModifierKeys modifiers;
  return modifiers;
}

bool* ModifierFlag(int key) {
  switch (key) {
    case VK_SHIFT:
      return &Modifiers().shift;
    case VK_CONTROL:
      return &Modifiers().control;
    case VK_MENU:
      return &Modifiers().menu;
    default:
      // Other keys have no flag: setting them is ignored and GetKeyState reports them as up.
      return nullptr;
  }
}

}  // namespace

void SetModifierKeyDown(int key, bool down) {
  if (bool* flag = ModifierFlag(key)) *flag = down;
}

std::int16_t GetKeyState(int key) {
  const bool* flag = ModifierFlag(key);
  return flag != nullptr && *flag ? KeyDown : 0;
}
