// The headless backend: no window and no sound device. It draws only the frames it is asked to
// rasterise, so a headless game loop costs next to nothing per frame.
#include <SDL_image.h>

#include "engine/backend/sdl_core.hpp"

namespace eng::sdl {
namespace {

class HeadlessBackend final : public SdlCore {
 public:
  bool headless() const override { return true; }

  void begin_frame(int w, int h, bool rasterise) override {
    ++frame_;
    drawing_ = false;
    if (rasterise) start_frame(w, h);
  }

  void end_frame() override {
    if (drawing_) finish_frame();
  }

  bool save_png(const std::string& path) override {
    if (!have_frame()) return false;
    Ptr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, frame_w(), frame_h(), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!s || !read_frame(SDL_Rect{0, 0, frame_w(), frame_h()}, s->pixels, s->pitch)) return false;
    return save_png_file(s.get(), path);
  }

  void play_sound(int, bool, int) override {}
  void stop_sound(int) override {}
  void stop_all_sounds() override {}
  void poll_events(std::vector<InputEvent>&) override {}
  void start_text_input() override {}
  void stop_text_input() override {}
  void open_url(const std::string&) override {}
  void wait_for_next_frame(int) override {}
};

}  // namespace

std::unique_ptr<Backend> make_headless() { return std::make_unique<HeadlessBackend>(); }

}  // namespace eng::sdl
