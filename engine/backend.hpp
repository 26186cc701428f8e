#pragma once
// The one interface between the engine and the platform. Two implementations live in
// engine/backend/: a window (SDL2 video, mixer, ttf) and a headless one that draws nothing
// unless a frame is to be captured. Both rasterise through SDL's software renderer and draw
// again only what changed since the last frame; the window scales that part onto its surface.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.hpp"
#include "engine/raster.hpp"
#include "engine/synth.hpp"
#include "engine/types.hpp"

namespace eng {

// Press, Release and Move are the finger; Text, Backspace and Enter type into an open text-input
// box. KeyDown/KeyUp (a held key repeats nothing), Wheel and the focus events come from a
// desktop window: the engine itself ignores them and the game's platform layer turns them into
// the finger's taps and the frame loop's pauses.
struct InputEvent {
  enum class Kind { Press, Release, Move, Back, Quit, Text, Backspace, Enter, KeyDown, KeyUp, Wheel, FocusLost, FocusGained };
  Kind kind = Kind::Move;
  float x = 0, y = 0;  // view (logical) coordinates; Wheel: y is the view pixels to scroll down
  // Kind::Text: the text typed; KeyDown/KeyUp: the key's name, "A".."Z", "0".."9", "SPACE",
  // "BACKSPACE", "ENTER", "LEFT", "RIGHT", "UP", "DOWN".
  std::string text;
};

// The names KeyDown/KeyUp carry: a letter or digit is its own character.
inline bool is_key_name(std::string_view n) {
  if (n.size() == 1) return (n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= '0' && n[0] <= '9');
  for (std::string_view k : {"SPACE", "BACKSPACE", "ENTER", "LEFT", "RIGHT", "UP", "DOWN"})
    if (n == k) return true;
  return false;
}

using ImageId = int;  // an uploaded bitmap; -1 = none

struct TextDraw {
  const FontDesc* font = nullptr;
  std::string_view text;  // UTF-8, "#" already a line break marker
  float x = 0, y = 0;     // view coordinates; y is the top of the first line
  HAlign align = HAlign::Left;
  Color color{};
  float alpha = 1;
  float sep = -1;     // line spacing; <0 = the font's own
  float wrap_w = -1;  // wrap width; <0 = no wrapping
  float xscale = 1, yscale = 1;
};

class Backend : public GlyphSource {
 public:
  ~Backend() override = default;

  virtual bool headless() const = 0;
  // Called once the assets are loaded: opens fonts and prepares sounds.
  virtual void init_assets(const AssetDB& assets) = 0;

  // A frame: begin, draw calls, end. When `rasterise` is false a headless backend ignores the
  // draw calls (the window backend always draws).
  virtual void begin_frame(int view_w, int view_h, bool rasterise) = 0;
  virtual bool drawing() const = 0;
  virtual void end_frame() = 0;
  // PNG of the last frame that was drawn; false when none was or the write failed.
  virtual bool save_png(const std::string& path) = 0;
  // The pixels of the last frame that was drawn, for tests that judge what a player sees; false
  // when none was or the backend cannot read its frame back.
  virtual bool frame_pixels(Bitmap& out) {
    out = {};
    return false;
  }

  virtual ImageId upload(const Bitmap& bm) = 0;
  // Frees an uploaded image; its id is never handed out again and drawing it draws nothing.
  virtual void release(ImageId) {}
  virtual void clear(Color c) = 0;
  virtual void fill_rect(float x, float y, float w, float h, Color c, float alpha) = 0;
  // Draws the part (sx,sy,sw,sh) of an image into (dx,dy,dw,dh), rotated about its own origin.
  virtual void draw_image(ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                          float alpha, float angle_deg = 0, float ox = 0, float oy = 0) = 0;
  // Cached: an unchanged text costs no rasterising.
  virtual void draw_text(const TextDraw& t) = 0;
  virtual float text_width(const FontDesc& font, std::string_view text) = 0;
  virtual float line_height(const FontDesc& font) = 0;

  // Sound. Sounds are indexed as in AssetDB::sounds(). The engine tracks what plays.
  virtual void play_sound(int sound, bool loop, int priority) = 0;
  virtual void stop_sound(int sound) = 0;
  virtual void stop_all_sounds() = 0;
  // Holds every playing sound where it is, or lets them go on (a window without focus).
  virtual void pause_sound(bool /*paused*/) {}

  virtual void poll_events(std::vector<InputEvent>& out) = 0;
  virtual void start_text_input() = 0;
  virtual void stop_text_input() = 0;
  virtual void open_url(const std::string& url) = 0;
  // Paces the frame loop: the window waits for the room speed, headless returns at once.
  virtual void wait_for_next_frame(int fps) = 0;
  // Sleeps until an event arrives or `ms` pass, for a frame loop that runs no frames meanwhile.
  virtual void wait_for_events(int /*ms*/) {}
};

struct BackendOptions {
  bool headless = true;
  std::string title = "Teka Ria";
  int logical_w = 480, logical_h = 800;
  int window_w = 0, window_h = 0;  // the window's size; 0 = as large as the display allows
  bool full_redraw = false;        // draw every frame whole (to check the partial redraws against)
  std::string icon;                // the window's icon, a PNG; empty or unreadable = none
};

// Defined in engine/backend/.
std::unique_ptr<Backend> make_backend(const BackendOptions& opts);

// The display a window opens on, connected before the window is made: the slow part of a
// window's start (the display's keyboard and input method) done while the caller loads, nothing
// shown yet. Made on the thread that will make the window. A failure is not reported here:
// making the window meets it again and says why.
class DisplayLink {
 public:
  DisplayLink();
  ~DisplayLink();
  DisplayLink(const DisplayLink&) = delete;
  DisplayLink& operator=(const DisplayLink&) = delete;

 private:
  bool held_ = false;
};

}  // namespace eng
