// The SDL backends: headless frames rasterised only when asked, PNG capture, text blocks and
// glyphs through SDL_ttf, and the window backend's capture and input on SDL's offscreen driver.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>

#include "engine/backend.hpp"

namespace fs = std::filesystem;
using eng::Bitmap;
using eng::Color;
using eng::HAlign;

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr Color kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

std::unique_ptr<eng::Backend> headless() {
  unsetenv("DISPLAY");  // must not need a display
  eng::BackendOptions o;
  o.headless = true;
  return eng::make_backend(o);
}

eng::FontDesc dejavu(int size = 24) {
  eng::FontDesc f;
  f.name = "body";
  f.file = kDejaVu;
  f.size = size;
  return f;
}

struct TempPng {
  fs::path path = fs::temp_directory_path() / ("teka-backend-" + std::to_string(::getpid()) + "-" +
                                               std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".png");
  ~TempPng() {
    std::error_code ec;
    fs::remove(path, ec);
  }
};

Bitmap load_png(const fs::path& p) {
  SDL_Surface* s = IMG_Load(p.string().c_str());
  if (!s) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return {};
  Bitmap bm(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bm.at(0, y), static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return bm;
}

// The frame a backend last drew, through save_png and IMG_Load.
Bitmap capture(eng::Backend& b) {
  TempPng png;
  if (!b.save_png(png.path.string())) return {};
  return load_png(png.path);
}

Color px(const Bitmap& bm, int x, int y) {
  const std::uint8_t* p = bm.at(x, y);
  return Color{p[0], p[1], p[2], p[3]};
}

bool near(Color a, Color b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Bounding box of the pixels that differ from the background, in rows from y_from on.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};
Box ink(const Bitmap& bm, Color bg, int y_from = 0) {
  Box b;
  for (int y = y_from; y < bm.h; ++y)
    for (int x = 0; x < bm.w; ++x)
      if (!near(px(bm, x, y), bg, 40)) {
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

// One text on black in a 400×300 frame.
Bitmap text_shot(eng::Backend& b, const eng::TextDraw& t) {
  b.begin_frame(400, 300, true);
  b.clear(kBlack);
  b.draw_text(t);
  b.end_frame();
  return capture(b);
}
Box text_ink(eng::Backend& b, const eng::TextDraw& t) { return ink(text_shot(b, t), kBlack); }

eng::TextDraw text(const eng::FontDesc& f, std::string_view s, float x = 20, float y = 20) {
  eng::TextDraw t;
  t.font = &f;
  t.text = s;
  t.x = x;
  t.y = y;
  t.color = kWhite;
  return t;
}

}  // namespace

TEST(HeadlessBackend, DrawsRectsAndImagesIntoThePng) {
  auto b = headless();
  EXPECT_TRUE(b->headless());
  Bitmap two(2, 1);  // red | blue, to see mirroring
  two.at(0, 0)[0] = 255, two.at(0, 0)[3] = 255;
  two.at(1, 0)[2] = 255, two.at(1, 0)[3] = 255;
  Bitmap bar(20, 4);  // opaque green
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) bar.at(x, y)[1] = 255, bar.at(x, y)[3] = 255;
  eng::ImageId i2 = b->upload(two), ibar = b->upload(bar);
  ASSERT_NE(i2, ibar);

  b->begin_frame(120, 100, true);
  ASSERT_TRUE(b->drawing());
  b->clear(kWhite);
  b->fill_rect(10, 10, 20, 20, kRed, 1);
  b->fill_rect(40, 10, 20, 20, kBlue, 0.5f);                  // half over white
  b->draw_image(i2, 0, 0, 2, 1, 70, 10, 20, 10, 1);            // scaled up
  b->draw_image(i2, 0, 0, 2, 1, 90, 30, -20, 10, 1);           // mirrored: spans 70..90
  b->draw_image(i2, 1, 0, 1, 1, 10, 40, 10, 10, 1);            // only the blue half
  b->draw_image(ibar, 0, 0, 20, 4, 50, 50, 20, 4, 1, 90, 0, 0);  // clockwise about its top-left: hangs down
  b->draw_image(ibar, 0, 0, 20, 4, 100, 60, -20, 4, 1, 90, 0, 0);  // mirrored to 80..100, turned about (100,60): up
  b->draw_image(ibar, 0, 0, 20, 4, 10, 90, 20, 4, 0);          // alpha 0: invisible
  b->end_frame();

  Bitmap shot = capture(*b);
  ASSERT_EQ(shot.w, 120);
  ASSERT_EQ(shot.h, 100);
  struct Case {
    int x, y;
    Color want;
  };
  const Case cases[] = {
      {20, 20, kRed},   {5, 5, kWhite},     {50, 20, Color{127, 127, 255, 255}},
      {74, 15, kRed},   {86, 15, kBlue},    {74, 35, kBlue}, {86, 35, kRed},
      {15, 45, kBlue},  {48, 60, kGreen},   {60, 52, kWhite}, {20, 91, kWhite},
      {98, 45, kGreen}, {98, 62, kWhite}, {78, 70, kWhite},
  };
  for (const Case& c : cases) {
    Color got = px(shot, c.x, c.y);
    EXPECT_TRUE(near(got, c.want, 4)) << "at " << c.x << "," << c.y << ": " << int(got.r) << "," << int(got.g) << ","
                                      << int(got.b);
  }
}

TEST(HeadlessBackend, OnlyRasterisedFramesDraw) {
  auto b = headless();
  TempPng png;
  b->begin_frame(50, 50, false);
  EXPECT_FALSE(b->drawing());
  b->clear(kRed);
  b->fill_rect(0, 0, 50, 50, kRed, 1);
  b->end_frame();
  EXPECT_FALSE(b->save_png(png.path.string()));
  EXPECT_FALSE(fs::exists(png.path));

  b->begin_frame(50, 50, true);
  b->clear(kGreen);
  b->end_frame();
  // A later frame that is not rasterised leaves the last drawn one in place.
  b->begin_frame(50, 50, false);
  b->clear(kBlue);
  b->end_frame();
  Bitmap shot = capture(*b);
  ASSERT_EQ(shot.w, 50);
  EXPECT_TRUE(near(px(shot, 25, 25), kGreen));

  // A new view size gets a new surface; uploaded images survive it.
  Bitmap one(1, 1);
  one.px = {255, 0, 0, 255};
  eng::ImageId img = b->upload(one);
  for (int size : {30, 70}) {
    b->begin_frame(size, size, true);
    b->clear(kWhite);
    b->draw_image(img, 0, 0, 1, 1, 0, 0, 10, 10, 1);
    b->end_frame();
    shot = capture(*b);
    ASSERT_EQ(shot.w, size);
    EXPECT_TRUE(near(px(shot, 5, 5), kRed)) << size;
    EXPECT_TRUE(near(px(shot, size - 2, size - 2), kWhite)) << size;
  }
}

TEST(HeadlessBackend, TextBlocksRenderMeasureAndAlign) {
  auto b = headless();
  eng::FontDesc f = dejavu();
  float w = b->text_width(f, "Halo dunia");
  float lh = b->line_height(f);
  EXPECT_GT(w, 60);
  EXPECT_GT(lh, 20);
  EXPECT_LT(lh, 40);
  EXPECT_GT(b->text_width(f, "Halo dunia, apa kabar"), w);
  EXPECT_EQ(b->text_width(f, ""), 0);

  Box one = text_ink(*b, text(f, "Halo dunia"));
  ASSERT_FALSE(one.empty());
  EXPECT_GE(one.x0, 20);
  EXPECT_LE(one.x0, 24);
  EXPECT_GE(one.y0, 20);
  EXPECT_NEAR(one.w(), w, 4);
  EXPECT_LT(one.y1, 20 + lh);

  // Alignment is about x, per line: a short line under a long one is centred or right-aligned too.
  for (auto [align, anchor] : {std::tuple{HAlign::Center, 0.5f}, std::tuple{HAlign::Right, 1.0f}}) {
    eng::TextDraw t = text(f, "Halo dunia", 200);
    t.align = align;
    Box a = text_ink(*b, t);
    EXPECT_NEAR(a.x0, 200 - w * anchor, 4) << int(align);
    t.text = "Halo dunia#ya";
    Bitmap shot = text_shot(*b, t);
    Box two = ink(shot, kBlack), second = ink(shot, kBlack, static_cast<int>(20 + lh));
    ASSERT_FALSE(second.empty());
    float mid = (second.x0 + second.x1) / 2.0f;
    EXPECT_NEAR(align == HAlign::Center ? mid : static_cast<float>(second.x1), 200, 4) << int(align);
    EXPECT_NEAR(two.x0, a.x0, 1);
  }

  // "#" breaks a line; the spacing is the font's own unless given.
  Box two = text_ink(*b, text(f, "Halo#dunia"));
  EXPECT_GT(two.h(), one.h() + lh / 2);
  eng::TextDraw spaced = text(f, "Halo#dunia");
  spaced.sep = 2 * lh;
  EXPECT_NEAR(text_ink(*b, spaced).h() - two.h(), lh, 2);

  // Wrapping at a width stacks the words; scaling stretches the block.
  eng::TextDraw wrapped = text(f, "Halo dunia");
  wrapped.wrap_w = w / 2;
  Box wb = text_ink(*b, wrapped);
  EXPECT_LT(wb.w(), one.w());
  EXPECT_NEAR(wb.h(), two.h(), 3);
  eng::TextDraw big = text(f, "Halo dunia");
  big.xscale = 2;
  big.yscale = 1.5f;
  Box bb = text_ink(*b, big);
  EXPECT_NEAR(bb.w(), 2 * one.w(), 6);
  EXPECT_NEAR(bb.h(), 1.5f * one.h(), 4);
  eng::TextDraw faint = text(f, "Halo dunia");
  faint.alpha = 0;
  EXPECT_TRUE(text_ink(*b, faint).empty());
}

TEST(HeadlessBackend, TextCacheStaysCorrectPastItsBound) {
  auto b = headless();
  eng::FontDesc f = dejavu();
  Box first = text_ink(*b, text(f, "Halo"));
  ASSERT_FALSE(first.empty());
  // A typewriter text: a new string every frame, far more than the cache holds.
  std::string typed;
  for (int i = 0; i < 1500; ++i) {
    typed += static_cast<char>('a' + i % 26);
    b->begin_frame(400, 300, true);
    b->draw_text(text(f, typed.substr(typed.size() > 30 ? typed.size() - 30 : 0)));
    b->end_frame();
  }
  Box again = text_ink(*b, text(f, "Halo"));
  EXPECT_EQ(again.x0, first.x0);
  EXPECT_EQ(again.w(), first.w());
  EXPECT_EQ(again.h(), first.h());
  // Same text, other colour: a separate block, not the cached white one.
  eng::TextDraw red = text(f, "Halo");
  red.color = kRed;
  Bitmap shot = text_shot(*b, red);
  Box rb = ink(shot, kBlack);
  ASSERT_FALSE(rb.empty());
  int reds = 0, others = 0;
  for (int y = rb.y0; y <= rb.y1; ++y)
    for (int x = rb.x0; x <= rb.x1; ++x) {
      Color c = px(shot, x, y);
      if (c.r > 128) (c.g < 40 && c.b < 40 ? reds : others)++;
    }
  EXPECT_GT(reds, 20);
  EXPECT_EQ(others, 0);
}

TEST(HeadlessBackend, GlyphBitmapsForTheRasteriser) {
  auto b = headless();
  eng::FontDesc f = dejavu();
  Bitmap own = b->render_text(f, 0, "Halo", kRed);
  Bitmap big = b->render_text(f, 48, "Halo", kRed);
  ASSERT_FALSE(own.empty());
  EXPECT_GT(big.h, own.h * 3 / 2);
  EXPECT_GT(big.w, own.w * 3 / 2);
  int opaque = 0;
  for (int y = 0; y < own.h; ++y)
    for (int x = 0; x < own.w; ++x)
      if (own.at(x, y)[3] > 200) {
        ++opaque;
        EXPECT_TRUE(near(px(own, x, y), kRed));
      }
  EXPECT_GT(opaque, 20);
  EXPECT_TRUE(b->render_text(f, 0, "", kRed).empty());

  Bitmap apple = b->render_emoji("🍎", 64);
  ASSERT_EQ(apple.h, 64);
  EXPECT_GT(apple.w, 40);
  EXPECT_LT(apple.w, 100);
  std::set<int> colours;  // a colour glyph, not a one-colour mask
  for (int y = 0; y < apple.h; ++y)
    for (int x = 0; x < apple.w; ++x)
      if (apple.at(x, y)[3] > 200) colours.insert(apple.at(x, y)[0] / 32 * 64 + apple.at(x, y)[1] / 32 * 8 + apple.at(x, y)[2] / 32);
  EXPECT_GE(colours.size(), 5u);
  EXPECT_EQ(b->render_emoji("🍎🍎", 32).h, 32);
  EXPECT_TRUE(b->render_emoji("", 32).empty());
}

TEST(HeadlessBackend, MissingFontFileIsAnAssetError) {
  auto b = headless();
  eng::FontDesc f = dejavu();
  f.name = "judul";
  f.file = "/nonexistent/Judul.ttf";
  try {
    b->text_width(f, "x");
    FAIL() << "no error";
  } catch (const eng::AssetError& e) {
    EXPECT_STREQ(e.what(), "judul: cannot open font file /nonexistent/Judul.ttf");
  }
  // The same for a text drawn into a frame, and a good font still works afterwards.
  b->begin_frame(100, 100, true);
  EXPECT_THROW(b->draw_text(text(f, "x")), eng::AssetError);
  b->end_frame();
  eng::FontDesc good = dejavu();
  EXPECT_GT(b->text_width(good, "x"), 0);
}

// The window backend on SDL's offscreen video driver and dummy audio: no display, no speaker.
class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    setenv("SDL_VIDEO_EGL_DRIVER", "none", 1);  // software drawing: the GL stack leaks when unloaded
    eng::BackendOptions o;
    o.headless = false;
    try {
      b = eng::make_backend(o);
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no offscreen window: " << e.what();
    }
  }
  // The one window; ids restart whenever SDL is re-initialised.
  static SDL_Window* window() {
    for (Uint32 id = 1; id < 64; ++id)
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
  }
  std::unique_ptr<eng::Backend> b;
};

TEST_F(WindowBackend, CapturesOnlyAskedFramesLetterboxed) {
  ASSERT_FALSE(b->headless());
  EXPECT_TRUE(b->drawing());
  b->begin_frame(480, 800, false);
  b->clear(kRed);
  b->end_frame();
  EXPECT_TRUE(capture(*b).empty());

  b->begin_frame(480, 800, true);
  b->clear(kWhite);
  b->fill_rect(0, 0, 240, 400, kBlue, 1);  // top-left quarter of the room
  b->end_frame();
  Bitmap shot = capture(*b);
  ASSERT_FALSE(shot.empty());
  EXPECT_NEAR(static_cast<double>(shot.w) / shot.h, 480.0 / 800.0, 0.01);
  EXPECT_TRUE(near(px(shot, shot.w / 4, shot.h / 4), kBlue));
  EXPECT_TRUE(near(px(shot, shot.w * 3 / 4, shot.h / 4), kWhite));
  EXPECT_TRUE(near(px(shot, shot.w / 4, shot.h * 3 / 4), kWhite));
  EXPECT_TRUE(near(px(shot, 1, 1), kBlue));
  EXPECT_TRUE(near(px(shot, shot.w - 2, shot.h - 2), kWhite));

  // A square view in the portrait window is letterboxed: the capture is the room alone, and the
  // mouse maps into it.
  SDL_Window* win = window();
  ASSERT_NE(win, nullptr);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  ASSERT_LT(ww, wh);
  b->begin_frame(600, 600, true);
  b->clear(kWhite);
  b->fill_rect(0, 0, 300, 300, kBlue, 1);
  b->end_frame();
  shot = capture(*b);
  EXPECT_NEAR(shot.w, ww, 1);
  EXPECT_NEAR(shot.h, ww, 1);
  EXPECT_TRUE(near(px(shot, 1, 1), kBlue));
  EXPECT_TRUE(near(px(shot, shot.w - 2, shot.h - 2), kWhite));
  EXPECT_TRUE(near(px(shot, shot.w / 2 + 3, shot.h / 2 - 3), kWhite));
  EXPECT_TRUE(near(px(shot, shot.w / 2 - 3, shot.h / 2 - 3), kBlue));
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(win);
  e.motion.x = ww * 3 / 4;
  e.motion.y = (wh - ww) / 2 + ww / 4;
  SDL_PushEvent(&e);
  std::vector<eng::InputEvent> events;
  b->poll_events(events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, eng::InputEvent::Kind::Move);
  EXPECT_NEAR(events[0].x, 450, 3);
  EXPECT_NEAR(events[0].y, 150, 3);
}

TEST_F(WindowBackend, MouseInRoomCoordinatesAndTextOnlyWhenAsked) {
  b->begin_frame(480, 800, false);
  b->end_frame();
  SDL_Window* win = window();
  ASSERT_NE(win, nullptr);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  std::vector<eng::InputEvent> out;
  b->poll_events(out);
  out.clear();

  auto push = [&](SDL_Event e) { SDL_PushEvent(&e); };
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(win);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = ww / 2;
  e.button.y = wh / 4;
  push(e);
  e.button.button = SDL_BUTTON_RIGHT;  // not a finger
  push(e);
  SDL_Event txt{};
  txt.type = SDL_TEXTINPUT;
  std::strcpy(txt.text.text, "a");
  push(txt);  // text input is off
  SDL_Event key{};
  key.type = SDL_KEYUP;
  key.key.keysym.sym = SDLK_ESCAPE;
  push(key);
  b->poll_events(out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, eng::InputEvent::Kind::Press);
  EXPECT_NEAR(out[0].x, 240, 2);
  EXPECT_NEAR(out[0].y, 200, 2);
  EXPECT_EQ(out[1].kind, eng::InputEvent::Kind::Back);

  out.clear();
  b->start_text_input();
  push(txt);
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_BACKSPACE;
  push(down);
  down.key.keysym.sym = SDLK_RETURN;
  push(down);
  b->poll_events(out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, eng::InputEvent::Kind::Text);
  EXPECT_EQ(out[0].text, "a");
  EXPECT_EQ(out[1].kind, eng::InputEvent::Kind::Backspace);
  EXPECT_EQ(out[2].kind, eng::InputEvent::Kind::Enter);
  b->stop_text_input();
  out.clear();
  push(txt);
  b->poll_events(out);
  EXPECT_TRUE(out.empty());
}

TEST_F(WindowBackend, SoundsTakeFreeChannelsThenTheLeastImportant) {
  eng::AssetDB db;
  db.add_sounds_json(R"([{"name": "a", "tracks": [{"wave": "sine", "notes": "A4:2s"}]},
                         {"name": "b", "tracks": [{"wave": "square", "notes": "C5:2s"}]}])",
                     "test.json");
  b->init_assets(db);
  // The device opens and the sounds are made on a thread of their own: what is played before
  // waits and starts once they are there.
  int freq = 0, channels = 0;
  Uint16 format = 0;
  auto started = [&] { return Mix_QuerySpec(&freq, &format, &channels) && Mix_Playing(-1) > 0; };
  b->play_sound(1, true, 0);
  for (int i = 0; i < 400 && !started(); ++i) {
    SDL_Delay(5);
    b->play_sound(1, true, 0);
  }
  if (!Mix_QuerySpec(&freq, &format, &channels)) GTEST_SKIP() << "no audio device";
  ASSERT_GT(Mix_Playing(-1), 0);
  b->stop_all_sounds();
  const int n = Mix_AllocateChannels(-1);
  ASSERT_EQ(n, 16);
  auto playing = [&](Mix_Chunk* chunk) {
    int k = 0;
    for (int c = 0; c < n; ++c) k += Mix_Playing(c) && (!chunk || Mix_GetChunk(c) == chunk);
    return k;
  };
  for (int i = 0; i < n; ++i) b->play_sound(0, true, 5);
  ASSERT_EQ(playing(nullptr), n);
  Mix_Chunk* a = Mix_GetChunk(0);
  ASSERT_EQ(playing(a), n);
  b->play_sound(1, false, 4);  // less important than everything playing: dropped
  EXPECT_EQ(playing(a), n);
  b->play_sound(1, false, 5);  // as important: takes one channel
  EXPECT_EQ(playing(a), n - 1);
  b->play_sound(1, false, 9);
  EXPECT_EQ(playing(a), n - 2);
  b->stop_sound(0);
  EXPECT_EQ(playing(nullptr), 2);
  EXPECT_EQ(playing(a), 0);
  b->stop_all_sounds();
  EXPECT_EQ(playing(nullptr), 0);
}

// Frames are kept and only what changed is drawn again; the result must equal a full redraw.
TEST(HeadlessBackend, RedrawingOnlyWhatChangedMatchesAFullRedraw) {
  Bitmap dot(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) dot.at(x, y)[0] = 200, dot.at(x, y)[3] = 160;  // translucent red
  struct Step {
    float box_x, dot_x, angle;
  } steps[] = {{10, 50, 0},   {10, 50, 0},     {30, 50, 0},     {30, 70, 30},   {30, 70, 0},
               // Moves within a pixel (the same pixels) and across one, plain and stretched.
               {30.6f, 70.5f, 0}, {30.9f, 70.9f, 0}, {31.2f, 71.3f, 0}, {31.2f, 71.3f, 30}, {31.7f, 71.3f, 30},
               {5, 5, 0}};
  auto draw = [&](eng::Backend& b, eng::ImageId img, const Step& s) {
    b.begin_frame(120, 100, true);
    b.clear(kWhite);
    b.fill_rect(s.box_x, 20, 20, 20, kBlue, 1);
    b.draw_image(img, 0, 0, 6, 6, s.dot_x, 30, 12, 12, 1, s.angle, 6, 6);
    b.end_frame();
  };
  auto kept = headless();
  eng::ImageId ki = kept->upload(dot);
  for (std::size_t n = 0; n < std::size(steps); ++n) {
    draw(*kept, ki, steps[n]);
    auto fresh = headless();  // a backend that has drawn nothing before
    eng::ImageId fi = fresh->upload(dot);
    draw(*fresh, fi, steps[n]);
    Bitmap a = capture(*kept), b = capture(*fresh);
    ASSERT_EQ(a.w, b.w);
    ASSERT_EQ(a.px, b.px) << "step " << n;
  }
}

// A still frame after the window was resized is shown again, whole, at the new size; a frame in
// which nothing changed leaves the window as it was.
TEST_F(WindowBackend, ResizeShowsTheStillFrameAgainAtTheNewSize) {
  auto frame = [&] {
    b->begin_frame(480, 800, true);
    b->clear(kWhite);
    b->fill_rect(0, 0, 240, 400, kBlue, 1);
    b->end_frame();
  };
  frame();
  SDL_Window* win = window();
  ASSERT_NE(win, nullptr);
  SDL_SetWindowSize(win, 300, 700);  // narrower than the view: bars above and below
  std::vector<eng::InputEvent> ignored;
  b->poll_events(ignored);
  frame();  // the same drawing as before
  Bitmap shot = capture(*b);
  ASSERT_EQ(shot.w, 300);
  EXPECT_EQ(shot.h, 500);
  EXPECT_TRUE(near(px(shot, 60, 100), kBlue));
  EXPECT_TRUE(near(px(shot, 240, 400), kWhite));
  SDL_Surface* ws = SDL_GetWindowSurface(win);
  ASSERT_NE(ws, nullptr);
  ASSERT_EQ(ws->h, 700);
  Uint32 bar = 0;
  SDL_LockSurface(ws);
  std::memcpy(&bar, static_cast<Uint8*>(ws->pixels) + 50 * ws->pitch + 150 * 4, 4);
  SDL_UnlockSurface(ws);
  EXPECT_EQ(bar & 0xFFFFFF, 0u);  // the bar is black
}
