// The window shows exactly what the headless backend draws: one game drives a window (on SDL's
// offscreen driver), a headless backend that redraws only what changed and one that redraws every
// frame whole, through a backend that hands every call to all three. Over start-up, the animated
// menu, a drag and a room change, every frame must be the same, pixel for pixel; in a window of
// another size the shown frame is the headless one scaled.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "app/runner.hpp"
#include "engine/raster_scale.hpp"
#include "tests/forward_backend.hpp"
#include "tests/harness.hpp"

namespace {

// Every call goes to every backend; the first answers the questions.
class Tee final : public eng::Backend {
 public:
  explicit Tee(std::vector<eng::Backend*> all) : all_(std::move(all)) {}
  bool headless() const override { return true; }
  void init_assets(const eng::AssetDB& a) override { each([&](eng::Backend& b) { b.init_assets(a); }); }
  void begin_frame(int w, int h, bool r) override { each([&](eng::Backend& b) { b.begin_frame(w, h, r); }); }
  bool drawing() const override { return all_.front()->drawing(); }
  void end_frame() override { each([&](eng::Backend& b) { b.end_frame(); }); }
  bool save_png(const std::string& p) override { return all_.front()->save_png(p); }
  eng::ImageId upload(const eng::Bitmap& bm) override {
    eng::ImageId id = all_.front()->upload(bm);
    for (std::size_t i = 1; i < all_.size(); ++i) EXPECT_EQ(all_[i]->upload(bm), id);
    return id;
  }
  void clear(eng::Color c) override { each([&](eng::Backend& b) { b.clear(c); }); }
  void fill_rect(float x, float y, float w, float h, eng::Color c, float a) override {
    each([&](eng::Backend& b) { b.fill_rect(x, y, w, h, c, a); });
  }
  void draw_image(eng::ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                  float alpha, float angle, float ox, float oy) override {
    each([&](eng::Backend& b) { b.draw_image(img, sx, sy, sw, sh, dx, dy, dw, dh, alpha, angle, ox, oy); });
  }
  void draw_text(const eng::TextDraw& t) override { each([&](eng::Backend& b) { b.draw_text(t); }); }
  float text_width(const eng::FontDesc& f, std::string_view t) override { return all_.front()->text_width(f, t); }
  float line_height(const eng::FontDesc& f) override { return all_.front()->line_height(f); }
  eng::Bitmap render_text(const eng::FontDesc& f, int px, const std::string& t, eng::Color c) override {
    return all_.front()->render_text(f, px, t, c);
  }
  eng::Bitmap render_emoji(const std::string& g, int px) override { return all_.front()->render_emoji(g, px); }
  void play_sound(int, bool, int) override {}
  void stop_sound(int) override {}
  void stop_all_sounds() override {}
  void poll_events(std::vector<eng::InputEvent>&) override {}
  void start_text_input() override {}
  void stop_text_input() override {}
  void open_url(const std::string&) override {}
  void wait_for_next_frame(int) override {}

 private:
  template <class F>
  void each(F&& f) {
    for (eng::Backend* b : all_) f(*b);
  }
  std::vector<eng::Backend*> all_;
};

// A frame as 0xAARRGGBB words, alpha forced opaque (the window shows none).
struct Frame {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;
  bool operator==(const Frame&) const = default;
};

Frame from_surface(SDL_Surface* s, SDL_Rect area) {
  Frame f{area.w, area.h, std::vector<std::uint32_t>(static_cast<std::size_t>(area.w) * area.h)};
  SDL_LockSurface(s);
  SDL_ConvertPixels(area.w, area.h, s->format->format,
                    static_cast<const Uint8*>(s->pixels) + area.y * s->pitch + area.x * s->format->BytesPerPixel,
                    s->pitch, SDL_PIXELFORMAT_ARGB8888, f.px.data(), area.w * 4);
  SDL_UnlockSurface(s);
  for (auto& p : f.px) p |= 0xFF000000u;
  return f;
}

Frame headless_frame(eng::Backend& b) {
  std::filesystem::path png = std::filesystem::temp_directory_path() / ("teka-frames-" + std::to_string(::getpid()) + ".png");
  if (!b.save_png(png.string())) return {};
  SDL_Surface* s = IMG_Load(png.string().c_str());
  std::filesystem::remove(png);
  if (!s) return {};
  Frame f = from_surface(s, SDL_Rect{0, 0, s->w, s->h});
  SDL_FreeSurface(s);
  return f;
}

// Where SDL put the view in the window: as large as fits, centred.
SDL_Rect viewport(int ww, int wh, int lw, int lh) {
  if (static_cast<long long>(ww) * lh > static_cast<long long>(wh) * lw) {
    int w = static_cast<int>(std::floor(lw * (static_cast<float>(wh) / lh)));
    return SDL_Rect{(ww - w) / 2, 0, w, wh};
  }
  int h = static_cast<int>(std::floor(lh * (static_cast<float>(ww) / lw)));
  return SDL_Rect{0, (wh - h) / 2, ww, h};
}

SDL_Window* the_window() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// Plays start-up, the menu with its animations, a drag both ways, a tile and the room it opens;
// after every frame `check` compares the backends.
template <class Check>
void scripted_run(eng::Backend& tee, Check&& check) {
  test::TempDir save;
  teka::reset_globals();
  eng::GameOptions go;
  go.save_dir = save.path;
  go.seed = 3;
  go.headless = true;
  eng::Game g(tee, test::runtime().assets, test::runtime().objects, go);
  g.set_rasterise(true);
  g.start();
  auto step = [&](int n) {
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) {
      g.frame();
      check(g);
    }
  };
  auto at = [&](eng::InputEvent::Kind k, float x, float y) { g.push_input(eng::InputEvent{k, x, y, {}}); };
  using K = eng::InputEvent::Kind;
  for (int i = 0; i < 200 && g.room_name() != "RMENU"; ++i) step(1);
  ASSERT_EQ(g.room_name(), "RMENU");
  step(70);  // the coin, the dancer and the title animate
  at(K::Press, 240, 700);
  step(1);
  for (float y : {690.f, 660.f, 600.f, 520.f, 430.f, 380.f, 378.f, 377.f, 420.f, 500.f, 470.f, 300.f, 150.f}) {
    at(K::Move, 240, y);
    step(1);
  }
  at(K::Release, 240, 150);
  step(20);
  EXPECT_GT(g.view_y(), 0);
  g.set_view(0, 0);
  step(2);
  ASSERT_TRUE(g.tap_object("o_main_vorn"));
  for (int i = 0; i < 60 && g.room_name() == "RMENU"; ++i) step(1);
  EXPECT_EQ(g.room_name(), "r_dolm");
  step(90);  // the question types itself out
  // Backgrounds that scroll: sideways under the duel's panels, downwards behind the typing game.
  for (const char* room : {"r_duel_otak", "r_write"}) {
    g.room_goto(room);
    step(24);
    EXPECT_EQ(g.room_name(), room);
  }
}

class WindowFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);  // software drawing: the GL stack leaks when unloaded
  }
  std::unique_ptr<eng::Backend> window(int w, int h) {
    eng::BackendOptions o;
    o.headless = false;
    o.window_w = w, o.window_h = h;
    try {
      auto b = eng::make_backend(o);
      b->init_assets(test::runtime().assets);
      return b;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "no offscreen window: " << e.what();
      return nullptr;
    }
  }
  std::unique_ptr<eng::Backend> headless(bool full) {
    eng::BackendOptions o;
    o.headless = true;
    o.full_redraw = full;
    auto b = eng::make_backend(o);
    b->init_assets(test::runtime().assets);
    return b;
  }
};

TEST_F(WindowFrames, WindowAtViewSizeShowsTheHeadlessFrames) {
  auto win = window(480, 800);
  ASSERT_TRUE(win);
  auto kept = headless(false), whole = headless(true);
  Tee tee({win.get(), kept.get(), whole.get()});
  int n = 0, compared = 0;
  double last_view = 0;
  std::string last_room;
  scripted_run(tee, [&](eng::Game& g) {
    SDL_Surface* ws = SDL_GetWindowSurface(the_window());
    ASSERT_NE(ws, nullptr);
    ASSERT_EQ(ws->w, 480);
    Frame shown = from_surface(ws, SDL_Rect{0, 0, 480, 800});
    // Decoding a PNG per frame is slow: frames are compared every few frames (a stale rectangle
    // stays until something draws over it), and always after a room change or a move.
    bool moved = g.view_y() != last_view || g.room_name() != last_room;
    last_view = g.view_y(), last_room = g.room_name();
    if (++n % 4 && !moved) return;
    Frame a = headless_frame(*kept), b = headless_frame(*whole);
    ASSERT_EQ(a.w, 480);
    ASSERT_TRUE(a == b) << "partial redraw differs from a whole one at frame " << g.frame_number() << " in "
                        << g.room_name();
    ASSERT_TRUE(shown == a) << "window differs at frame " << g.frame_number() << " in " << g.room_name();
    ++compared;
  });
  EXPECT_GT(compared, 60);
}

TEST_F(WindowFrames, ScaledWindowShowsTheHeadlessFramesScaled) {
  auto win = window(423, 706);
  ASSERT_TRUE(win);
  auto whole = headless(true);
  Tee tee({win.get(), whole.get()});
  int n = 0;
  scripted_run(tee, [&](eng::Game& g) {
    if (++n % 3) return;
    SDL_Surface* ws = SDL_GetWindowSurface(the_window());
    ASSERT_NE(ws, nullptr);
    SDL_Rect vp = viewport(ws->w, ws->h, 480, g.view_h());
    Frame shown = from_surface(ws, vp);
    Frame full = headless_frame(*whole);
    Frame want{vp.w, vp.h, std::vector<std::uint32_t>(static_cast<std::size_t>(vp.w) * vp.h)};
    eng::scale_rect(eng::Pixels32{full.px.data(), full.w, full.h, static_cast<std::size_t>(full.w)},
                    eng::Pixels32{want.px.data(), want.w, want.h, static_cast<std::size_t>(want.w)},
                    eng::PixelRect{0, 0, want.w, want.h});
    for (auto& p : want.px) p |= 0xFF000000u;
    ASSERT_TRUE(shown == want) << "frame " << g.frame_number() << " in " << g.room_name();
    // The bars around the view stay black.
    Frame top = from_surface(ws, SDL_Rect{0, 0, ws->w, std::max(vp.y, 1)});
    if (vp.y > 0) {
      EXPECT_EQ(top.px.front(), 0xFF000000u);
    }
  });
}

// What the window's keyboard, wheel and focus do, as SDL delivers them, and what the matching
// fingers do headless: the same frames, pixel for pixel.
struct Beat {
  int after;           // frames drawn before it
  const char* key;     // a key down or up; nullptr for the wheel
  bool down = false;
  const char* object;  // what the finger touches instead
  float wheel = 0;     // notches away from the player
};
const Beat kBeats[] = {
    {45, nullptr, false, nullptr, -2}, {47, nullptr, false, nullptr, 2},   // the menu down and back
    {100, "k", true, "XK_new"},        {103, "k", false, "XK_new"},        // the answer keyboard
    {106, "u", true, "XU_new"},        {108, "u", false, "XU_new"},        // held, with a repeat
    {115, "backspace", true, "o_penghapus_write"}, {116, "backspace", false, "o_penghapus_write"},
};
constexpr int kFocusAway = 110, kAwayPolls = 5, kFrames = 130;

std::uint64_t hash(const std::vector<std::uint32_t>& px) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t p : px) h = (h ^ p) * 1099511628211ull;
  return h;
}

// The window, with SDL's events staged at their frames and every shown frame's hash kept.
class StagedWindow final : public test::Forward {
 public:
  using Forward::Forward;
  std::vector<std::uint64_t> shown;
  int polls_away = 0;
  std::vector<bool> sound_paused;

  void poll_events(std::vector<eng::InputEvent>& out) override {
    const int drawn = static_cast<int>(shown.size());
    const Uint32 id = SDL_GetWindowID(the_window());
    if (drawn != last_) {
      last_ = drawn;
      for (const Beat& b : kBeats)
        if (b.after == drawn) push(b, id);
      if (drawn == kFocusAway) window_event(id, SDL_WINDOWEVENT_FOCUS_LOST);
    } else if (drawn == kFocusAway && ++polls_away == kAwayPolls) {
      window_event(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    inner_.poll_events(out);
  }
  // Once a frame, whether the frame drew or kept the screen (a frame that ends in a room change).
  void wait_for_next_frame(int) override {
    SDL_Surface* ws = SDL_GetWindowSurface(the_window());
    shown.push_back(ws ? hash(from_surface(ws, SDL_Rect{0, 0, 480, 800}).px) : 0);
  }
  void wait_for_events(int) override {}
  void pause_sound(bool p) override {
    sound_paused.push_back(p);
    Forward::pause_sound(p);
  }

 private:
  static void window_event(Uint32 id, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  static void push(const Beat& b, Uint32 id) {
    SDL_Event e{};
    if (!b.key) {
      e.type = SDL_MOUSEWHEEL;
      e.wheel.windowID = id;
      e.wheel.y = static_cast<Sint32>(b.wheel);
      e.wheel.preciseY = b.wheel;
      e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
      SDL_PushEvent(&e);
      return;
    }
    e.type = b.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = b.down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_GetKeyFromName(b.key);
    SDL_PushEvent(&e);
    if (b.down && std::string(b.key) == "u") {  // the key held long enough to repeat
      e.key.repeat = 1;
      SDL_PushEvent(&e);
    }
  }
  int last_ = -1;
};

eng::GameOptions frames_options(const std::filesystem::path& save) {
  teka::reset_globals();
  eng::GameOptions go;
  go.save_dir = save;
  go.seed = 3;
  go.headless = true;
  return go;
}

TEST_F(WindowFrames, KeysWheelAndFocusShowWhatTheMatchingFingersShowHeadless) {
  auto win = window(480, 800);
  ASSERT_TRUE(win);
  StagedWindow staged(*win);
  {
    test::TempDir save;
    eng::Game g(staged, test::runtime().assets, test::runtime().objects, frames_options(save.path));
    g.start();
    teka::CliOptions o;
    o.frames = kFrames;
    ASSERT_EQ(teka::run_frames(g, staged, o, eng::parse_script("50 tap o_main_vorn\n", "open.txt")), 0);
    EXPECT_EQ(g.room_name(), "r_dolm");
  }
  ASSERT_EQ(staged.shown.size(), static_cast<std::size_t>(kFrames));
  EXPECT_EQ(staged.polls_away, kAwayPolls);
  EXPECT_EQ(staged.sound_paused, (std::vector<bool>{true, false}));

  auto whole = headless(true);
  test::TempDir save;
  eng::Game g(*whole, test::runtime().assets, test::runtime().objects, frames_options(save.path));
  g.set_rasterise(true);
  g.start();
  float at_x = 0, at_y = 0;
  for (int drawn = 0; drawn < kFrames; ++drawn) {
    for (const Beat& b : kBeats) {
      if (b.after != drawn) continue;
      if (!b.key) {
        g.set_view(0, g.view_y() - b.wheel * 80);
        continue;
      }
      if (b.down) {
        eng::Instance* in = g.first(g.object_id(b.object));
        ASSERT_TRUE(in) << b.object;
        eng::RectF box = in->bbox();
        at_x = g.to_view_x(box.x + box.w / 2), at_y = g.to_view_y(box.y + box.h / 2);
      }
      g.push_input(eng::InputEvent{b.down ? eng::InputEvent::Kind::Press : eng::InputEvent::Kind::Release, at_x, at_y, {}});
    }
    if (drawn + 1 == 50) {
      ASSERT_TRUE(g.tap_object("o_main_vorn"));
    }
    g.frame();
    eng::Bitmap bm;
    ASSERT_TRUE(whole->frame_pixels(bm));
    std::vector<std::uint32_t> px(static_cast<std::size_t>(bm.w) * bm.h);
    for (std::size_t i = 0; i < px.size(); ++i)
      px[i] = 0xFF000000u | std::uint32_t(bm.px[i * 4]) << 16 | std::uint32_t(bm.px[i * 4 + 1]) << 8 | bm.px[i * 4 + 2];
    ASSERT_EQ(staged.shown[static_cast<std::size_t>(drawn)], hash(px)) << "frame " << g.frame_number() << " in " << g.room_name();
  }
  EXPECT_EQ(teka::G.isi, "K");
}

// F11 and Alt+Enter switch fullscreen and back, and type nothing.
TEST_F(WindowFrames, F11AndAltEnterToggleFullscreen) {
  auto win = window(480, 800);
  ASSERT_TRUE(win);
  SDL_Window* w = the_window();
  ASSERT_TRUE(w);
  auto press = [&](SDL_Keycode k, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(w);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
    std::vector<eng::InputEvent> out;
    win->poll_events(out);
    for (const auto& ev : out)
      EXPECT_TRUE(ev.kind != eng::InputEvent::Kind::KeyDown && ev.kind != eng::InputEvent::Kind::Enter);
  };
  EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
  press(SDLK_F11, KMOD_NONE);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
  press(SDLK_RETURN, KMOD_LALT);
  EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
  press(SDLK_RETURN, KMOD_RALT);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN);
}

}  // namespace
