#pragma once
// Typewriter text: every step reveals the next character of the whole text (by character, so a
// multi-byte sign never shows in pieces), then reloads the whole text, so the first character
// shows in the second step.
#include <string>
#include <string_view>

#include "engine/utf8.hpp"

namespace teka {

struct Typewriter {
  double at = 1;     // position of the next character, from 1
  std::string teks;  // the whole text
  std::string tek;   // the part shown

  void step(std::string_view whole) {
    if (at <= static_cast<double>(eng::utf8::length(teks))) {
      tek += eng::utf8::char_at(teks, static_cast<std::size_t>(at) - 1);
      at += 1;
    }
    teks.assign(whole);
  }
};

}  // namespace teka
