#pragma once
// An on/off switch of the shared state ("on" or "off" where the design names
// its values). A switch is off until it is set; any text other than "on"
// sets it off, so every reader agrees on what an unset switch means.
#include <ostream>
#include <string_view>

namespace ostrivel {

class Switch {
 public:
  constexpr Switch() = default;
  // Not explicit: a switch is set as `x = "on"`.
  constexpr Switch(const char* text) : on_(std::string_view(text) == "on") {}
  constexpr Switch(std::string_view text) : on_(text == "on") {}
  constexpr bool IsOn() const { return on_; }
  constexpr explicit operator bool() const { return on_; }
  // Compared with "on" or "off" (anything else reads as "off").
  constexpr bool operator==(std::string_view text) const { return on_ == (text == "on"); }
  friend std::ostream& operator<<(std::ostream& os, const Switch& s) {
    return os << (s.on_ ? "on" : "off");
  }

 private:
  bool on_ = false;
};

}  // namespace ostrivel
