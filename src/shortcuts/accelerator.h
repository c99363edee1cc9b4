// Accelerators: a keyboard shortcut written as modifiers and one key joined by
// "+" ("Ctrl+Shift+K"), compared without regard to letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace shortcuts {

enum Modifier : std::uint8_t {
  kShift = 1 << 0,
  kControl = 1 << 1,
  kAlt = 1 << 2,
  kSuper = 1 << 3,  // the Command key of other systems
};

struct Accelerator {
  std::uint8_t modifiers = 0;
  std::string key;  // the key's canonical name in capitals: "K", "F5", "UP", "SPACE", ...

  bool operator==(const Accelerator&) const = default;
};

// Tokens joined by "+": modifiers (SHIFT, CTRL/CONTROL, ALT/OPTION, SUPER/CMD/
// COMMAND/CMDORCTRL/...) then exactly one key. With several tokens each is
// trimmed; a single token is a key alone. An empty token, a second key or no
// key at all is an error.
Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace shortcuts
