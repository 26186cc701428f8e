#pragma once
// Input scripts: one event per line, "FRAME press X Y", "FRAME release X Y", "FRAME move X Y",
// "FRAME back", "FRAME tap OBJECT", "FRAME answer TEXT", "FRAME dismiss", "FRAME key NAME" (down,
// and up a frame later), "FRAME keydown NAME", "FRAME keyup NAME", "FRAME wheel DY"; "#" starts a
// comment. X and Y are screen (view) coordinates; a tap presses and releases at the centre of the
// first active instance of OBJECT, taken in room coordinates. NAME is a key as the window names it
// (eng::is_key_name); DY is view pixels to scroll, down when positive.
// Like a window's clicks, a frame takes at most one press and one release: two taps in one frame
// reach two frames, in their order.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptEvent {
  enum class Kind { Press, Release, Move, Back, Tap, Answer, Dismiss, KeyDown, KeyUp, Wheel };
  std::int64_t frame = 0;
  Kind kind = Kind::Press;
  float x = 0, y = 0;  // Wheel: y is DY
  std::string arg;     // object name, answer text or key name
  int line = 0;
};

// Throws ScriptError "NAME:LINE: fault" for a malformed line. Events come back sorted by frame,
// keeping file order within a frame.
std::vector<ScriptEvent> parse_script(const std::string& text, const std::string& name);
std::vector<ScriptEvent> load_script(const std::string& path);

}  // namespace eng
