// The window backend: the room's frame is drawn in software at the view's size, as headless, and
// only the rectangles that changed are scaled onto the window's surface and shown
// (SDL_UpdateWindowSurfaceRects). A frame in which nothing changed shows nothing; an expose or
// a resize shows the whole frame again. Sound goes through SDL_mixer. The keyboard, the wheel and
// the window's focus arrive as their own events; F11 and Alt+Enter switch fullscreen here.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/backend/sdl_core.hpp"
#include "engine/raster_scale.hpp"

namespace eng::sdl {
namespace {

constexpr int kChannels = 16;
constexpr float kWheelStep = 80;  // view pixels a notch of the wheel scrolls

// The keys the game has a use for, by name; every other key is no event.
const char* key_name(SDL_Keycode k) {
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                         "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (k >= SDLK_a && k <= SDLK_z) return kLetters[k - SDLK_a];
  if (k >= SDLK_0 && k <= SDLK_9) return kDigits[k - SDLK_0];
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return kDigits[k - SDLK_KP_1 + 1];
  switch (k) {
    case SDLK_KP_0: return kDigits[0];
    case SDLK_SPACE: return "SPACE";
    case SDLK_BACKSPACE: return "BACKSPACE";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "ENTER";
    case SDLK_LEFT: return "LEFT";
    case SDLK_RIGHT: return "RIGHT";
    case SDLK_UP: return "UP";
    case SDLK_DOWN: return "DOWN";
    default: return nullptr;
  }
}

// A real display, or none: a driver named by the caller (SDL_VIDEODRIVER, as the tests name the
// offscreen one) is the caller's choice, but left to itself SDL would fall back to a driver that
// shows nothing, and the game would run unseen for ever.
void open_video() {
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (named && *named) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw sdl_error("SDL_Init");
    return;
  }
  const char* const kNoWindow = "; run with --headless to play without a window";
  struct Kind {
    const char* driver;
    const char* variable;
  };
  std::string failed;
  for (Kind k : {Kind{"x11", "DISPLAY"}, Kind{"wayland", "WAYLAND_DISPLAY"}}) {
    const char* where = std::getenv(k.variable);
    if (!where || !*where) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, k.driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return;
    failed += (failed.empty() ? "" : ", ") + std::string(k.variable) + "=" + where + " (" + SDL_GetError() + ")";
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later try probes again, as this one did
  if (failed.empty())
    throw std::runtime_error(std::string("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)") +
                             kNoWindow);
  throw std::runtime_error("cannot open the display " + failed + kNoWindow);
}

struct MixFree {
  void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};

// The audio library reports a missing sound card in many lines of its own; its error handler is
// set to keep quiet (the library is the one SDL loads, found by its name).
extern "C" void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  static void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!lib) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(::dlsym(lib, "snd_lib_error_set_handler"))) set(&quiet_alsa);
}

// The window's own surface, shown by the platform directly: no GL context behind it.
void use_window_surface() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }

class WindowBackend final : public SdlCore {
 public:
  explicit WindowBackend(const BackendOptions& o) {
    use_window_surface();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) throw sdl_error("SDL_Init");
    try {
      open_video();
      open_window(o);
    } catch (...) {
      shutdown();
      throw;
    }
    // Opening the sound device and synthesising the sounds take longer than the first frames:
    // both happen on a thread of their own, and what is played meanwhile waits for them.
    // An SDL thread: SDL frees what it keeps per thread (its error text) when the thread ends.
    audio_thread_ = SDL_CreateThread(
        [](void* self) {
          static_cast<WindowBackend*>(self)->audio_main();
          return 0;
        },
        "teka-audio", this);
    if (!audio_thread_) audio_done_ = true;
    SDL_StopTextInput();  // SDL starts with it on; it belongs to text dialogs only
    next_tick_ = SDL_GetPerformanceCounter();
    drawing_ = true;
  }
  ~WindowBackend() override { shutdown(); }

  bool headless() const override { return false; }

  void init_assets(const AssetDB& assets) override {
    SdlCore::init_assets(assets);
    std::unique_lock<std::mutex> lock(audio_m_);
    if (audio_joined_) {
      sounds_.clear();
      for (const SoundDesc& s : assets.sounds()) sounds_.push_back(audio_ ? make_sound(synthesize(s, freq_)) : Sound{});
      return;
    }
    descs_ = assets.sounds();
    have_descs_ = true;
    audio_cv_.notify_all();
  }

  void begin_frame(int w, int h, bool rasterise) override {
    ++frame_;
    capture_ = rasterise;
    if (w != frame_w() || h != frame_h()) relayout_ = true;
    start_frame(w, h);
  }

  void end_frame() override {
    if (!drawing_) return;
    Damage d = finish_frame();
    present(d);
    if (capture_) capture();
    drawing_ = true;  // the window draws every frame
  }

  bool save_png(const std::string& path) override { return shot_ && save_png_file(shot_.get(), path); }

  void play_sound(int sound, bool loop, int priority) override {
    if (!audio_ready()) {
      if (pending_.size() < 256) pending_.push_back(Pending{Pending::Play, sound, loop, priority});
      return;
    }
    if (!audio_ || sound < 0 || static_cast<std::size_t>(sound) >= sounds_.size() || !sounds_[sound].chunk) return;
    int ch = -1;
    for (int c = 0; c < kChannels && ch < 0; ++c)
      if (!Mix_Playing(c)) ch = c;
    if (ch < 0) {  // all busy: take over the least important, oldest channel, if any is no more important
      for (int c = 0; c < kChannels; ++c)
        if (prio_[c] <= priority &&
            (ch < 0 || prio_[c] < prio_[ch] || (prio_[c] == prio_[ch] && started_[c] < started_[ch])))
          ch = c;
      if (ch < 0) return;
      Mix_HaltChannel(ch);
    }
    if (Mix_PlayChannel(ch, sounds_[sound].chunk.get(), loop ? -1 : 0) < 0) return;
    playing_[ch] = sound;
    prio_[ch] = priority;
    started_[ch] = ++plays_;
  }

  void stop_sound(int sound) override {
    if (!audio_ready()) {
      if (pending_.size() < 256) pending_.push_back(Pending{Pending::Stop, sound, false, 0});
      return;
    }
    if (!audio_) return;
    for (int c = 0; c < kChannels; ++c)
      if (playing_[c] == sound) {
        Mix_HaltChannel(c);
        playing_[c] = -1;
      }
  }

  void stop_all_sounds() override {
    if (!audio_ready()) {
      pending_.clear();
      return;
    }
    if (!audio_) return;
    Mix_HaltChannel(-1);
    playing_.fill(-1);
  }

  void pause_sound(bool paused) override {
    paused_ = paused;
    if (!audio_ready() || !audio_) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
  }

  void poll_events(std::vector<InputEvent>& out) override {
    SDL_Event e;
    auto key = [&](InputEvent::Kind k, const char* name) {
      if (name) out.push_back(InputEvent{k, 0, 0, name});
    };
    auto push = [&](InputEvent::Kind k, int wx = 0, int wy = 0) {
      InputEvent ev{k, 0, 0, {}};
      if (k == InputEvent::Kind::Press || k == InputEvent::Kind::Release || k == InputEvent::Kind::Move) {
        // Window pixels to view pixels, cut to whole pixels as the view's own coordinates are.
        ev.x = static_cast<float>(static_cast<int>((wx - vp_.x) / scale_));
        ev.y = static_cast<float>(static_cast<int>((wy - vp_.y) / scale_));
      }
      out.push_back(ev);
    };
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: push(InputEvent::Kind::Quit); break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) expose_ = true;
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            relayout_ = true;
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            push(InputEvent::Kind::FocusLost);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            push(InputEvent::Kind::FocusGained);
          break;
        case SDL_MOUSEWHEEL: {
          // Turning the wheel towards the player scrolls down, as on a phone the finger moving up.
          float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f);
          if (notches != 0) out.push_back(InputEvent{InputEvent::Kind::Wheel, 0, -notches * kWheelStep, {}});
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT)
            push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Press : InputEvent::Kind::Release, e.button.x,
                 e.button.y);
          break;
        case SDL_MOUSEMOTION: push(InputEvent::Kind::Move, e.motion.x, e.motion.y); break;
        case SDL_KEYUP:
          if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) push(InputEvent::Kind::Back);
          // Always: a key held as a text box opened is let go, not typed.
          else key(InputEvent::Kind::KeyUp, key_name(e.key.keysym.sym));
          break;
        case SDL_KEYDOWN: {
          const SDL_Keycode k = e.key.keysym.sym;
          const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
          if (e.key.repeat) break;  // a held key types once, as a held finger does
          if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
            toggle_fullscreen();
            break;
          }
          if (text_input_) {
            if (k == SDLK_BACKSPACE) push(InputEvent::Kind::Backspace);
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER) push(InputEvent::Kind::Enter);
            break;
          }
          // Shortcuts of the desktop are no typing.
          if (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) break;
          key(InputEvent::Kind::KeyDown, key_name(k));
          break;
        }
        case SDL_TEXTINPUT:
          if (text_input_) out.push_back(InputEvent{InputEvent::Kind::Text, 0, 0, e.text.text});
          break;
        default: break;
      }
    }
  }

  void start_text_input() override {
    text_input_ = true;
    SDL_StartTextInput();
  }
  void stop_text_input() override {
    text_input_ = false;
    SDL_StopTextInput();
  }
  void open_url(const std::string& url) override { SDL_OpenURL(url.c_str()); }
  void wait_for_events(int ms) override { SDL_WaitEventTimeout(nullptr, ms); }

  void wait_for_next_frame(int fps) override {
    audio_ready();
    const Uint64 freq = SDL_GetPerformanceFrequency(), period = freq / static_cast<Uint64>(fps > 0 ? fps : 30);
    next_tick_ += period;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= next_tick_) {
      if (now - next_tick_ > period) next_tick_ = now;  // fell behind (a stall): do not race to catch up
      return;
    }
    SDL_Delay(static_cast<Uint32>((next_tick_ - now) * 1000 / freq));
  }

 private:
  struct Pending {
    enum Kind { Play, Stop } kind;
    int sound;
    bool loop;
    int priority;
  };
  struct Sound {
    std::vector<Uint8> data;  // the chunk points into it
    std::unique_ptr<Mix_Chunk, MixFree> chunk;
  };

  void open_window(const BackendOptions& o) {
    int lw = std::max(1, o.logical_w), lh = std::max(1, o.logical_h), ww = lw, wh = lh;
    SDL_Rect usable;
    if (o.window_w > 0 && o.window_h > 0) {
      ww = o.window_w, wh = o.window_h;
    } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      wh = usable.h * 92 / 100;  // leave room for the title bar
      ww = wh * lw / lh;
      if (ww > usable.w) ww = usable.w, wh = ww * lh / lw;
    }
    win_.reset(SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                SDL_WINDOW_RESIZABLE));
    if (!win_) throw sdl_error("SDL_CreateWindow");
    if (!o.icon.empty())
      if (Ptr<SDL_Surface> icon(IMG_Load(o.icon.c_str())); icon) SDL_SetWindowIcon(win_.get(), icon.get());
    if (!SDL_GetWindowSurface(win_.get())) throw sdl_error("SDL_GetWindowSurface");
    view_w_ = lw, view_h_ = lh;
    layout(ww, wh);
  }

  // Fullscreen at the display's own size, the view letterboxed in it as in any window; and back.
  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(win_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(win_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    relayout_ = true;
  }

  // Where the view sits in a window of ww×wh: as large as fits, centred, black bars around it.
  void layout(int ww, int wh) {
    int lw = std::max(1, view_w_), lh = std::max(1, view_h_);
    if (static_cast<long long>(ww) * lh > static_cast<long long>(wh) * lw) {  // wider: bars left and right
      scale_ = static_cast<float>(wh) / lh;
      vp_.h = wh, vp_.w = std::max(1, static_cast<int>(std::floor(lw * scale_)));
      vp_.x = (ww - vp_.w) / 2, vp_.y = 0;
    } else {
      scale_ = static_cast<float>(ww) / lw;
      vp_.w = ww, vp_.h = std::max(1, static_cast<int>(std::floor(lh * scale_)));
      vp_.x = 0, vp_.y = (wh - vp_.h) / 2;
    }
    if (scale_ <= 0) scale_ = 1;
  }

  // Scales what changed onto the window surface and shows those rectangles only.
  void present(const Damage& d) {
    const int fw = frame_w(), fh = frame_h();
    if (fw <= 0 || fh <= 0) return;
    SDL_Surface* ws = SDL_GetWindowSurface(win_.get());
    if (!ws) return;
    bool full = relayout_ || ws != surface_ || ws->w != surf_w_ || ws->h != surf_h_ || fw != view_w_ || fh != view_h_ ||
                !rows_.sized(fw, fh, vp_.w, vp_.h);
    if (full) {
      view_w_ = fw, view_h_ = fh;
      surface_ = ws, surf_w_ = ws->w, surf_h_ = ws->h;
      layout(ws->w, ws->h);
      SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
      rows_.reset(fw, fh, vp_.w, vp_.h);
      relayout_ = false;
    }
    if (d.empty() && !full && !expose_) return;  // nothing changed: nothing to show
    const SDL_Rect whole{0, 0, fw, fh};
    std::vector<SDL_Rect> changed = full ? std::vector<SDL_Rect>{whole} : d.rects;
    const std::vector<SDL_Rect>* read = &changed;
    std::vector<SDL_Rect> all;
    if (!full && (d.dx || d.dy)) {
      // Moved up or down, the kept rows move along and only what was drawn anew is scaled
      // across again; moved sideways, every row is.
      if (d.dx == 0) rows_.move(d.dy), read = &d.drawn;
      else all.assign(1, whole), read = &all;
    }
    // Changed in place, each rectangle is scaled across and then down while its rows are at hand:
    // a pixel that two of them reach is written last by the later one, after both were read.
    const bool in_place = read == &changed;
    if (!in_place)
      for (const SDL_Rect& r : *read) scale_across(r);

    const bool direct = ws->format->format == SDL_PIXELFORMAT_RGB888 || ws->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    Pixels32 view;
    if (direct) {
      view = Pixels32{static_cast<std::uint32_t*>(ws->pixels) + static_cast<std::size_t>(vp_.y) * (ws->pitch / 4) + vp_.x,
                      vp_.w, vp_.h, static_cast<std::size_t>(ws->pitch / 4)};
    } else {
      convert_.resize(static_cast<std::size_t>(vp_.w) * vp_.h);
      view = Pixels32{convert_.data(), vp_.w, vp_.h, static_cast<std::size_t>(vp_.w)};
    }
    rects_.clear();
    for (const SDL_Rect& r : changed) {
      PixelRect reach = scaled_reach(fw, fh, vp_.w, vp_.h, PixelRect{r.x, r.y, r.w, r.h});
      if (reach.empty()) continue;
      if (in_place) scale_across(r);
      rows_.down(view, reach);
      if (!direct)
        SDL_ConvertPixels(reach.w, reach.h, SDL_PIXELFORMAT_ARGB8888, view.row(reach.y) + reach.x, vp_.w * 4,
                          ws->format->format,
                          static_cast<Uint8*>(ws->pixels) + (vp_.y + reach.y) * ws->pitch +
                              (vp_.x + reach.x) * ws->format->BytesPerPixel,
                          ws->pitch);
      rects_.push_back(SDL_Rect{vp_.x + reach.x, vp_.y + reach.y, reach.w, reach.h});
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    if (full || expose_) {
      SDL_UpdateWindowSurface(win_.get());
    } else if (!rects_.empty()) {
      SDL_UpdateWindowSurfaceRects(win_.get(), rects_.data(), static_cast<int>(rects_.size()));
    }
    expose_ = false;
  }

  // Reads the pixels a changed rectangle's rows are scaled across from, a band of rows at a time
  // (a whole frame needs no copy of its own), and scales them across into the kept rows.
  void scale_across(const SDL_Rect& r) {
    const PixelRect c{r.x, r.y, r.w, r.h};
    const PixelRect src = rows_.source_for(c);
    if (src.empty()) return;
    constexpr int kBand = 32;
    band_.resize(static_cast<std::size_t>(src.w) * std::min(src.h, kBand));
    for (int y = src.y; y < src.y + src.h; y += kBand) {
      const PixelRect at{src.x, y, src.w, std::min(kBand, src.y + src.h - y)};
      const SDL_Rect sr{at.x, at.y, at.w, at.h};
      if (!read_frame(sr, band_.data(), at.w * 4)) return;
      rows_.update(c, Pixels32{band_.data(), at.w, at.h, static_cast<std::size_t>(at.w)}, at);
    }
  }

  // The view's area of the window, as shown, at the window's resolution.
  void capture() {
    SDL_Surface* ws = SDL_GetWindowSurface(win_.get());
    if (!ws || vp_.w <= 0 || vp_.h <= 0) return;
    Ptr<SDL_Surface> cut(SDL_CreateRGBSurfaceWithFormat(0, vp_.w, vp_.h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!cut) return;
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    int ok = SDL_ConvertPixels(vp_.w, vp_.h, ws->format->format,
                               static_cast<const Uint8*>(ws->pixels) + vp_.y * ws->pitch + vp_.x * ws->format->BytesPerPixel,
                               ws->pitch, SDL_PIXELFORMAT_RGBA32, cut->pixels, cut->pitch);
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    if (ok != 0) return;
    // The window shows no transparency: the capture is opaque.
    for (int y = 0; y < cut->h; ++y) {
      Uint8* row = static_cast<Uint8*>(cut->pixels) + y * cut->pitch;
      for (int x = 0; x < cut->w; ++x) row[x * 4 + 3] = 255;
    }
    shot_ = std::move(cut);
  }

  // On the sound thread: opens the device, then synthesises the sounds once they are known.
  void audio_main() {
    bool ok = open_audio();
    std::vector<SoundDesc> descs;
    {
      std::unique_lock<std::mutex> lock(audio_m_);
      audio_cv_.wait(lock, [&] { return have_descs_ || audio_stop_; });
      if (audio_stop_) {
        audio_done_ = true;
        return;
      }
      descs = descs_;
    }
    std::vector<Sound> made;
    for (const SoundDesc& d : descs) {
      if (audio_stop_) break;
      made.push_back(ok ? make_sound(synthesize(d, freq_)) : Sound{});
    }
    std::lock_guard<std::mutex> lock(audio_m_);
    sounds_ = std::move(made);
    audio_done_ = true;
  }

  // On the game's thread: once the sound thread is done, takes over and plays what waited.
  bool audio_ready() {
    if (audio_joined_) return true;
    if (!audio_done_) return false;
    SDL_WaitThread(audio_thread_, nullptr);
    audio_thread_ = nullptr;
    audio_joined_ = true;
    audio_ = audio_ok_;
    std::vector<Pending> waiting;
    waiting.swap(pending_);
    for (const Pending& p : waiting) {
      if (p.kind == Pending::Play) play_sound(p.sound, p.loop, p.priority);
      else stop_sound(p.sound);
    }
    if (paused_ && audio_) Mix_Pause(-1);
    return true;
  }

  // No sound device is no reason to stop the game, nor to fill the terminal: one line says it.
  bool open_audio() {
    silence_alsa();
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = SDL_GetError();
    } else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      why = Mix_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!why.empty()) {
      std::fprintf(stderr, "teka-ria: no sound device (%s); playing without sound\n", why.c_str());
      return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_QuerySpec(&freq_, &format_, &channels_);
    playing_.fill(-1);
    prio_.fill(0);
    audio_ok_ = true;
    return true;
  }

  Sound make_sound(const Pcm& pcm) {
    Sound s;
    SDL_AudioCVT cvt;
    if (pcm.samples.empty() || SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm.rate, format_, channels_, freq_) < 0)
      return s;
    int len = static_cast<int>(pcm.samples.size() * sizeof(std::int16_t));
    s.data.resize(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(s.data.data(), pcm.samples.data(), static_cast<std::size_t>(len));
    cvt.buf = s.data.data();
    cvt.len = len;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return Sound{};
    Uint32 out_len = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : len);
    s.chunk.reset(Mix_QuickLoad_RAW(s.data.data(), out_len));
    return s;
  }

  void shutdown() {
    {
      std::lock_guard<std::mutex> lock(audio_m_);
      audio_stop_ = true;
    }
    audio_cv_.notify_all();
    if (audio_thread_) SDL_WaitThread(audio_thread_, nullptr);
    audio_thread_ = nullptr;
    audio_ = audio_ok_;
    release_drawing();
    win_.reset();
    if (audio_) {
      Mix_HaltChannel(-1);
      sounds_.clear();
      Mix_CloseAudio();
      audio_ = false;
    }
    shot_.reset();
    SDL_Quit();
  }

  Ptr<SDL_Window> win_;
  Ptr<SDL_Surface> shot_;
  SDL_Surface* surface_ = nullptr;  // the window's, as last laid out
  int surf_w_ = 0, surf_h_ = 0;
  int view_w_ = 0, view_h_ = 0;
  SDL_Rect vp_{0, 0, 1, 1};
  float scale_ = 1;
  AcrossRows rows_;                            // the frame as last shown, scaled across
  std::vector<std::uint32_t> band_, convert_;  // source rows being read; the scaled view when converting
  std::vector<SDL_Rect> rects_;
  bool capture_ = false, text_input_ = false, audio_ = false;
  bool relayout_ = true, expose_ = false, paused_ = false;
  Uint64 next_tick_ = 0;
  int freq_ = 44100, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  std::vector<Sound> sounds_;
  SDL_Thread* audio_thread_ = nullptr;
  std::mutex audio_m_;
  std::condition_variable audio_cv_;
  std::vector<SoundDesc> descs_;
  std::vector<Pending> pending_;
  bool have_descs_ = false, audio_joined_ = false, audio_ok_ = false;
  std::atomic<bool> audio_done_{false}, audio_stop_{false};
  std::array<int, kChannels> playing_{}, prio_{};
  std::array<std::uint64_t, kChannels> started_{};
  std::uint64_t plays_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_window(const BackendOptions& opts) { return std::make_unique<WindowBackend>(opts); }

}  // namespace eng::sdl

namespace eng {

// SDL counts what is opened: the window backend opens the same again, and the display stays
// connected until the last of them lets go (or the backend quits SDL as a whole).
DisplayLink::DisplayLink() {
  sdl::use_window_surface();
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return;
  try {
    sdl::open_video();
    held_ = true;
  } catch (const std::exception&) {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

DisplayLink::~DisplayLink() {
  if (!held_) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // and the events it counted
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace eng
