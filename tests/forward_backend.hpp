/*
 * Passes each call's arguments unchanged to the wrapped backend and returns its result, so a
 * subclass replaces just the calls it cares about and reaches the real behaviour through `inner_`.
 * It adds no state and no buffering, so calls arrive in the order they were made.
 * `layout::Recorder` builds on it, switching some drawing calls between forwarding and recording.
 */
#pragma once
// A backend that hands every call to another; tests override what they stage (events, the
// clock's waits, sound) and keep the real drawing.
#include "engine/backend.hpp"

namespace test {

// Overrides act on calls made through this object alone. When the wrapped backend calls one of its
// own methods, that call stays inside it and doesn't come back here.
class Forward : public eng::Backend {
 public:
  // Keeps a reference and takes no ownership, so `inner` must outlive this object.
  explicit Forward(eng::Backend& inner) : inner_(inner) {}
  bool headless() const override { return inner_.headless(); }
  void init_assets(const eng::AssetDB& a) override { inner_.init_assets(a); }
  void begin_frame(int w, int h, bool rasterise) override { inner_.begin_frame(w, h, rasterise); }
  // A subclass that records draw calls may need its own answer here: `Recorder` says true while it
  // replays, whatever the wrapped backend says.
  bool drawing() const override { return inner_.drawing(); }
  void end_frame() override { inner_.end_frame(); }
  bool save_png(const std::string& path) override { return inner_.save_png(path); }
  bool frame_pixels(eng::Bitmap& out) override { return inner_.frame_pixels(out); }
  eng::ImageId upload(const eng::Bitmap& bm) override { return inner_.upload(bm); }
  void clear(eng::Color c) override { inner_.clear(c); }
  void fill_rect(float x, float y, float w, float h, eng::Color c, float alpha) override {
    inner_.fill_rect(x, y, w, h, c, alpha);
  }
  void draw_image(eng::ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                  float alpha, float angle_deg, float ox, float oy) override {
    inner_.draw_image(img, sx, sy, sw, sh, dx, dy, dw, dh, alpha, angle_deg, ox, oy);
  }
  void draw_text(const eng::TextDraw& t) override { inner_.draw_text(t); }
  float text_width(const eng::FontDesc& f, std::string_view s) override { return inner_.text_width(f, s); }
  float line_height(const eng::FontDesc& f) override { return inner_.line_height(f); }
  eng::Bitmap render_text(const eng::FontDesc& f, int px, const std::string& s, eng::Color c) override {
    return inner_.render_text(f, px, s, c);
  }
  eng::Bitmap render_emoji(const std::string& g, int px) override { return inner_.render_emoji(g, px); }
  void play_sound(int s, bool loop, int prio) override { inner_.play_sound(s, loop, prio); }
  void stop_sound(int s) override { inner_.stop_sound(s); }
  void stop_all_sounds() override { inner_.stop_all_sounds(); }
  void pause_sound(bool paused) override { inner_.pause_sound(paused); }
  void poll_events(std::vector<eng::InputEvent>& out) override { inner_.poll_events(out); }
  void start_text_input() override { inner_.start_text_input(); }
  void stop_text_input() override { inner_.stop_text_input(); }
  void open_url(const std::string& u) override { inner_.open_url(u); }
  void wait_for_next_frame(int fps) override { inner_.wait_for_next_frame(fps); }
  void wait_for_events(int ms) override { inner_.wait_for_events(ms); }

 protected:
  // Protected so that an override can finish by calling the wrapped backend directly.
  eng::Backend& inner_;
};

}  // namespace test
