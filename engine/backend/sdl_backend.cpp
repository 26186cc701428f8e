// SDL2 backends. Both draw through an SDL_Renderer: the window one onto the screen every frame,
// the headless one into a software surface, and only for frames that are to be captured, so a
// headless game loop costs next to nothing per frame.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend.hpp"
#include "engine/textlayout.hpp"

namespace eng {
namespace {

// Turns the engine's drawing, text, sound and input calls into SDL calls, with one implementation
// that opens a window and one that draws into memory. A draw call between begin_frame and
// end_frame is checked, put in a common form as a Cmd and passed to emit, which either runs it at
// once (window) or records it (headless). In the recording case end_frame compares the list with
// that of the last drawn frame and repaints only the area that differs. Images, text blocks and
// fonts are cached in the shared base class; textures die with their renderer, so set_renderer
// must drop them before the renderer goes.
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kEmojiStrike = 109;  // the colour font's only bitmap size
// draw_text checks this limit before it adds a block, so eviction comes first and the new entry is
// not among those dropped.
constexpr std::size_t kTextCacheMax = 512;
// The size of the per-channel arrays in the window backend as well as the number of channels the
// mixer is told to allocate; the two must agree because channel numbers index the arrays.
constexpr int kChannels = 16;

// One deleter for all the SDL handle types, chosen by overload, so Ptr works for each of them.
// unique_ptr does not call it on null.
struct SdlFree {
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
  void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
};
template <class T>
using Ptr = std::unique_ptr<T, SdlFree>;

// Reads SDL's last error text when called, so build the exception right after the failing call,
// before another SDL call can overwrite the message.
std::runtime_error sdl_error(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// Copies a surface into tightly packed RGBA bytes. A null or empty surface, or a failed
// conversion, gives an empty Bitmap, so callers can pass the result of a failed render straight
// in.
Bitmap to_bitmap(SDL_Surface* s) {
  if (!s || s->w <= 0 || s->h <= 0) return {};
  Ptr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {};
  Bitmap bm(rgba->w, rgba->h);
  // Rows are copied one by one because a surface's pitch may be wider than width times four, while
  // the Bitmap is copied into as rows without padding.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bm.at(0, y), static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  return bm;
}

// Non-premultiplied source-over, for stacking text lines that may overlap when spaced tightly.
void composite(Bitmap& dst, const Bitmap& src, int ox, int oy) {
  // The loop bounds clip the source to the destination: with ox = -3 the first three source
  // columns are skipped, and the far side stops at dst.w.
  for (int y = std::max(0, -oy); y < src.h && y + oy < dst.h; ++y)
    for (int x = std::max(0, -ox); x < src.w && x + ox < dst.w; ++x) {
      const std::uint8_t* s = src.at(x, y);
      // Besides saving work, skipping clear source pixels keeps a above zero, so the division
      // below never divides by zero.
      if (!s[3]) continue;
      std::uint8_t* d = dst.at(x + ox, y + oy);
      // Each colour is weighted by its share of the final coverage. Source 200 at alpha 128 over
      // an opaque 100 gives sa 0.502, da 0.498 and a 1, so the result is 150 at alpha 255.
      float sa = s[3] / 255.0f, da = d[3] / 255.0f * (1 - sa), a = sa + da;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::lround((s[c] * sa + d[c] * da) / a));
      d[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
}

// Everything both backends share: images, fonts, cached text blocks and the draw calls.
class SdlCore : public Backend {
 public:
  SdlCore() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (TTF_Init() != 0) throw sdl_error("TTF_Init");
  }
  ~SdlCore() override {
    // Order matters: textures and renderer go first, then the fonts, since fonts have to be closed
    // before TTF_Quit. by_desc_ holds only borrowed pointers into fonts_, so it is emptied before
    // them.
    set_renderer(nullptr);
    by_desc_.clear();
    fonts_.clear();
    emoji_.reset();
    TTF_Quit();
  }

  void init_assets(const AssetDB& assets) override {
    // Opening each font now makes a missing font file throw AssetError at load time instead of at
    // the first text drawn with it.
    for (const FontDesc& f : assets.fonts()) font(f);
  }
  bool drawing() const override { return drawing_; }

  ImageId upload(const Bitmap& bm) override {
    bool opaque = !bm.empty();
    // Scans the alpha bytes and stops at the first one below 255. An empty bitmap counts as not
    // opaque.
    for (std::size_t i = 3; opaque && i < bm.px.size(); i += 4) opaque = bm.px[i] == 255;
    // The image keeps its own copy of the pixels, so the texture can be made again after
    // set_renderer has dropped it, and uploading needs no renderer. The id is the index in
    // images_, so entries must not be removed or reordered.
    images_.push_back(Image{bm, nullptr, opaque});  // the texture is made on first draw
    return static_cast<ImageId>(images_.size()) - 1;
  }

  void clear(Color c) override {
    if (!drawing_) return;
    Cmd cmd;
    cmd.kind = Cmd::Clear;
    cmd.color = SDL_Color{c.r, c.g, c.b, c.a};
    emit(cmd);
  }

  void fill_rect(float x, float y, float w, float h, Color c, float alpha) override {
    if (!drawing_) return;
    // Negative sizes are turned into the same rectangle with positive ones: x 50 with w -20
    // becomes x 30 with w 20.
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    // A NaN or infinity in one of the values carries through the sum, so a single test rejects
    // them all before they reach the integer conversions in bounds.
    if (!std::isfinite(x + y + w + h)) return;
    Cmd cmd;
    cmd.kind = Cmd::Fill;
    cmd.color = SDL_Color{c.r, c.g, c.b, alpha_byte(alpha * c.a / 255.0f)};
    cmd.dst = SDL_FRect{x, y, w, h};
    emit(cmd);
  }

  void draw_image(ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                  float alpha, float angle_deg, float ox, float oy) override {
    if (!drawing_ || img < 0 || static_cast<std::size_t>(img) >= images_.size()) return;
    Image& im = images_[static_cast<std::size_t>(img)];
    // Made on first draw, and again on the first draw after a renderer change. If creation fails
    // the call draws nothing, and the next draw of the image tries again.
    if (!im.tex && !(im.tex = make_texture(im.bm))) return;
    SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                 static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
    // Opaque pictures (backgrounds) are copied without blending, unless faded.
    int mode = im.opaque ? (alpha < 0.999f ? 2 : 1) : 0;
    // The id plus one serves as serial, leaving 0 to commands without a texture. It stays the same
    // when the texture is rebuilt, because the pixels are the same.
    copy(im.tex.get(), static_cast<std::uint64_t>(img) + 1, &src, dx, dy, dw, dh, alpha, angle_deg, ox, oy, mode);
  }

  void draw_text(const TextDraw& t) override {
    if (!drawing_ || !t.font || t.text.empty()) return;
    TTF_Font* f = font(*t.font);
    // The key goes into a reused buffer: a cache hit allocates nothing.
    key_.clear();
    // Appends the raw bytes of a value. Each of these fields has a fixed size and the text goes in
    // last, so two different requests cannot run together into one key.
    auto put = [&](const auto& v) { key_.append(reinterpret_cast<const char*>(&v), sizeof v); };
    // The spacing is resolved before it enters the key, so a text asking for the font's own
    // spacing and one giving the same number share a block.
    float sep = t.sep >= 0 ? t.sep : spacing(*t.font, f);
    // The font pointer stands for file, size and style: font opens each combination once and keeps
    // it until the destructor. Alpha and scale stay out of the key since they are applied when the
    // block is copied, so a fading or growing text reuses its texture.
    put(f);
    put(t.color.r), put(t.color.g), put(t.color.b), put(t.align), put(sep), put(t.wrap_w);
    key_.append(t.text);
    auto it = texts_.find(key_);
    if (it == texts_.end()) {
      if (texts_.size() >= kTextCacheMax) evict_texts();
      it = texts_.emplace(key_, make_text_block(t, f, sep)).first;
      // A block built again after eviction gets a new serial, so a recorded command never equals
      // one that named an older texture.
      it->second.serial = next_serial_++;
    }
    TextBlock& b = it->second;
    // Marks the block as drawn in this frame, which is what evict_texts goes by.
    b.used = frame_;
    // A text that produced no pixels is cached too, without a texture, so it is not laid out again
    // on each draw.
    if (!b.tex) return;
    // The anchor is in unscaled pixels and is scaled along with the width. A centred block 60 wide
    // at x 100 with xscale 2 starts at 100 - 30 * 2 = 40 and ends at 160.
    float anchor = t.align == HAlign::Left ? 0.0f : t.align == HAlign::Center ? b.w / 2.0f : static_cast<float>(b.w);
    copy(b.tex.get(), b.serial, nullptr, t.x - anchor * t.xscale, t.y, b.w * t.xscale, b.h * t.yscale,
         t.alpha * t.color.a / 255.0f, 0, 0, 0, 0);
  }

  float text_width(const FontDesc& fd, std::string_view text) override { return measure(font(fd), text); }
  float line_height(const FontDesc& fd) override { return spacing(fd, font(fd)); }

  Bitmap render_text(const FontDesc& fd, int px, const std::string& text, Color c) override {
    if (text.empty()) return {};
    // A failed render returns null, which to_bitmap turns into an empty Bitmap. A font file that
    // cannot be opened throws from font instead.
    Ptr<SDL_Surface> s(TTF_RenderUTF8_Blended(font(fd, px), text.c_str(), SDL_Color{c.r, c.g, c.b, c.a}));
    return to_bitmap(s.get());
  }

  Bitmap render_emoji(const std::string& glyphs, int px) override {
    if (!emoji_tried_) {
      // Set before the attempt, so a system without this font tries to open it once and from then
      // on returns empty bitmaps.
      emoji_tried_ = true;
      emoji_.reset(TTF_OpenFont(kEmojiFont, kEmojiStrike));
    }
    if (!emoji_ || glyphs.empty() || px <= 0) return {};
    Ptr<SDL_Surface> s(TTF_RenderUTF8_Blended(emoji_.get(), glyphs.c_str(), SDL_Color{255, 255, 255, 255}));
    Bitmap bm = to_bitmap(s.get());
    if (bm.empty()) return {};
    // The font is rendered at its one size and then scaled to px high with its proportions kept: a
    // 136 by 128 bitmap asked for at 32 becomes 34 by 32.
    int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(bm.w) * px / bm.h)));
    return resize(bm, w, px);
  }

 protected:
  // Textures belong to one renderer: dropping it drops them (images keep their bitmaps).
  void set_renderer(SDL_Renderer* r) {
    // Textures must be destroyed while their renderer still exists, hence before the reset below.
    // Text blocks are dropped whole because, unlike images, they keep no pixels to rebuild a
    // texture from.
    for (Image& im : images_) im.tex.reset();
    texts_.clear();
    ren_.reset(r);
  }

  Ptr<SDL_Renderer> ren_;
  bool drawing_ = false;
  bool retain_ = false;  // record frames and redraw only what changed
  // Image serials are ids plus one, so starting this far up keeps the two ranges apart in one
  // field.
  std::uint64_t next_serial_ = 1ull << 40;  // text blocks; image serials stay below
  // Counted up by each begin_frame, also for headless frames that are not drawn; it stamps the
  // text blocks.
  std::uint64_t frame_ = 0;

 protected:
  struct Image {
    Bitmap bm;
    Ptr<SDL_Texture> tex;
    bool opaque = false;
  };
  struct TextBlock {
    Ptr<SDL_Texture> tex;
    int w = 0, h = 0;
    std::uint64_t used = 0;
    std::uint64_t serial = 0;
  };
  struct OpenFont {
    TTF_Font* font;
    std::string file;
    int size;
    bool bold;
  };

  static Uint8 alpha_byte(float a) { return static_cast<Uint8>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)); }

  Ptr<SDL_Texture> make_texture(const Bitmap& bm) {
    // The pixel count is checked against the dimensions because the conversion below reads w * h *
    // 4 bytes whatever the vector holds.
    if (bm.empty() || bm.px.size() != static_cast<std::size_t>(bm.w) * bm.h * 4) return nullptr;
    // ARGB8888 on both sides lets SDL's software renderer take its fast blending path.
    Ptr<SDL_Texture> t(SDL_CreateTexture(ren_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bm.w, bm.h));
    if (!t) return nullptr;
    std::vector<std::uint8_t> argb(bm.px.size());
    SDL_ConvertPixels(bm.w, bm.h, SDL_PIXELFORMAT_RGBA32, bm.px.data(), bm.w * 4, SDL_PIXELFORMAT_ARGB8888,
                      argb.data(), bm.w * 4);
    SDL_UpdateTexture(t.get(), nullptr, argb.data(), bm.w * 4);
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);  // the hint alone is lost when SDL quits
    return t;
  }

  // Negative sizes mirror; the pivot (ox,oy) stays relative to the unmirrored destination corner.
  // `serial` names the texture for good (serials are never reused); `mode` 1 copies without
  // blending, 2 blends, 0 leaves the texture's own mode.
  void copy(SDL_Texture* tex, std::uint64_t serial, const SDL_Rect* src, float dx, float dy, float dw, float dh,
            float alpha, float angle, float ox, float oy, int mode) {
    // As in fill_rect, one bad value spoils the sum and the command is dropped.
    if (!std::isfinite(dx + dy + dw + dh + angle + ox + oy)) return;
    int flip = SDL_FLIP_NONE;
    // Moving the corner by dw and the pivot by the opposite amount leaves the pivot at the same
    // place on screen. With dx 100, dw -40 and ox 10, dx becomes 60 and ox 50: the pivot is at 110
    // before and after.
    if (dw < 0) ox -= dw, dx += dw, dw = -dw, flip |= SDL_FLIP_HORIZONTAL;
    if (dh < 0) oy -= dh, dy += dh, dh = -dh, flip |= SDL_FLIP_VERTICAL;
    if (dw == 0 || dh == 0) return;
    Cmd cmd;
    cmd.kind = Cmd::Copy;
    cmd.tex = tex;
    cmd.serial = serial;
    cmd.mode = mode;
    cmd.has_src = src != nullptr;
    if (src) cmd.src = *src;
    cmd.dst = SDL_FRect{dx, dy, dw, dh};
    cmd.color.a = alpha_byte(alpha);
    cmd.angle = angle;
    cmd.pivot = SDL_FPoint{ox, oy};
    cmd.flip = flip;
    emit(cmd);
  }

  // One drawing operation, kept so a frame can be compared with the last one.
  struct Cmd {
    enum Kind : std::uint8_t { Clear, Fill, Copy } kind = Clear;
    SDL_Texture* tex = nullptr;
    std::uint64_t serial = 0;
    int mode = 0;
    bool has_src = false;
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    SDL_Color color{0, 0, 0, 255};
    float angle = 0;
    SDL_FPoint pivot{0, 0};
    int flip = 0;
    // Leaves out tex on purpose: a freed texture's address may be handed to a new one, while
    // serials tell them apart. A new field that affects the picture must be added here, or a
    // change in it will not be repainted.
    bool operator==(const Cmd& o) const {
      return kind == o.kind && serial == o.serial && mode == o.mode && has_src == o.has_src &&
             (!has_src || (src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h)) &&
             dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
             color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
             angle == o.angle && pivot.x == o.pivot.x && pivot.y == o.pivot.y && flip == o.flip;
    }
  };
  // The commands of the frame being recorded and of the last one replayed. Both stay empty when
  // retain_ is off.
  std::vector<Cmd> cmds_, last_cmds_;

  // Pixels a command may touch, rounded outwards; rotation is covered by the pivot's circle.
  SDL_Rect bounds(const Cmd& c, int w, int h) const {
    if (c.kind == Cmd::Clear) return SDL_Rect{0, 0, w, h};
    float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
    if (c.kind == Cmd::Copy && c.angle != 0) {
      float px = c.dst.x + c.pivot.x, py = c.dst.y + c.pivot.y;
      float r = 0;
      for (float cx : {x0, x1})
        for (float cy : {y0, y1}) r = std::max(r, std::hypot(cx - px, cy - py));
      x0 = px - r, y0 = py - r, x1 = px + r, y1 = py + r;
    }
    // Rounds outwards and adds one pixel on each side: a span from 10.5 to 30.5 becomes 9 to 32. A
    // box that is too small would leave old pixels behind; one that is too large only costs
    // drawing time.
    int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
  }

  void exec(const Cmd& c) {
    switch (c.kind) {
      case Cmd::Clear:
        SDL_SetRenderDrawBlendMode(ren_.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ren_.get(), c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(ren_.get(), nullptr);  // the viewport only, not a window's letterbox
        break;
      case Cmd::Fill:
        SDL_SetRenderDrawBlendMode(ren_.get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ren_.get(), c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(ren_.get(), &c.dst);
        break;
      case Cmd::Copy:
        // Blend mode and alpha belong to the texture and persist between draws, so they are set
        // for each copy; otherwise a faded draw would affect the next draw of the same image.
        if (c.mode) SDL_SetTextureBlendMode(c.tex, c.mode == 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(c.tex, c.color.a);
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
          // The plain copy keeps the software renderer on its direct blit.
          SDL_RenderCopyF(ren_.get(), c.tex, c.has_src ? &c.src : nullptr, &c.dst);
        } else {
          SDL_RenderCopyExF(ren_.get(), c.tex, c.has_src ? &c.src : nullptr, &c.dst, c.angle, &c.pivot,
                            static_cast<SDL_RendererFlip>(c.flip));
        }
        break;
    }
  }

  // Draws at once, or, when frames are kept, records for end_frame.
  void emit(const Cmd& c) {
    // A recorded command holds a plain pointer to its texture, so that texture has to live until
    // end_frame has replayed the list.
    if (retain_) cmds_.push_back(c);
    else exec(c);
  }

  // Replays only what changed since the last kept frame: the union of the changed commands'
  // old and new places, with every command that reaches into it, clipped to it.
  void replay_changes(int w, int h, bool whole) {
    SDL_Rect dirty{0, 0, 0, 0};
    auto add = [&](const SDL_Rect& r) {
      if (r.w <= 0 || r.h <= 0) return;
      if (dirty.w <= 0) dirty = r;
      else SDL_UnionRect(&dirty, &r, &dirty);
    };
    // A fresh surface holds no earlier frame to build on, so the entire area counts as changed.
    if (whole) {
      dirty = SDL_Rect{0, 0, w, h};
    } else {
      // Lists are compared by position. If only command 3 moved, just its old and new boxes are
      // joined; a command inserted near the front shifts the later ones, so they count as changed
      // and the area grows.
      std::size_t n = std::max(cmds_.size(), last_cmds_.size());
      for (std::size_t i = 0; i < n; ++i) {
        bool both = i < cmds_.size() && i < last_cmds_.size();
        if (both && cmds_[i] == last_cmds_[i]) continue;
        if (i < cmds_.size()) add(bounds(cmds_[i], w, h));
        // The old place has to be repainted too, or a moved or removed picture would stay visible
        // there.
        if (i < last_cmds_.size()) add(bounds(last_cmds_[i], w, h));
      }
    }
    SDL_Rect screen{0, 0, w, h};
    if (dirty.w > 0 && SDL_IntersectRect(&dirty, &screen, &dirty)) {
      SDL_RenderSetClipRect(ren_.get(), &dirty);
      // Unchanged commands that reach into the area are run as well, in their original order,
      // because the pixels under and over the changed ones have to be built up again.
      for (const Cmd& c : cmds_) {
        SDL_Rect b = bounds(c, w, h);
        if (SDL_HasIntersection(&b, &dirty)) exec(c);
      }
      SDL_RenderSetClipRect(ren_.get(), nullptr);
    }
    // The frame just drawn becomes the reference for the next comparison. Swapping and then
    // clearing lets both lists keep their allocated memory.
    last_cmds_.swap(cmds_);
    cmds_.clear();
  }

  // Fonts are opened once per (file, size, style); a FontDesc at its own size is found by address.
  TTF_Font* font(const FontDesc& fd, int px = 0) {
    if (px <= 0) px = fd.size;
    bool own = px == fd.size;
    if (own) {
      auto it = by_desc_.find(&fd);
      // The address may have been reused by another description (tests build them on the stack).
      if (it != by_desc_.end() && it->second.size == fd.size && it->second.bold == fd.bold && it->second.file == fd.file)
        return it->second.font;
    }
    std::string key = fd.file + '\n' + std::to_string(px) + (fd.bold ? "b" : "");
    // Creates an empty entry when the key is new, which is why a failed open erases it again
    // before throwing.
    Ptr<TTF_Font>& slot = fonts_[key];
    if (!slot) {
      slot.reset(TTF_OpenFont(fd.file.c_str(), px));
      if (!slot) {
        fonts_.erase(key);
        throw AssetError(fd.name + ": cannot open font file " + fd.file);
      }
      if (fd.bold) TTF_SetFontStyle(slot.get(), TTF_STYLE_BOLD);
    }
    // Keeps a copy of the fields beside the pointer, so a later lookup by address can tell whether
    // the same description still lives there.
    if (own) by_desc_[&fd] = OpenFont{slot.get(), fd.file, fd.size, fd.bold};
    return slot.get();
  }

  float spacing(const FontDesc& fd, TTF_Font* f) const {
    return static_cast<float>(fd.line_spacing > 0 ? fd.line_spacing : TTF_FontLineSkip(f));
  }

  float measure(TTF_Font* f, std::string_view text) {
    if (text.empty()) return 0;
    // SDL_ttf needs a terminated string and a string_view need not be one. The buffer is reused to
    // avoid an allocation for each measurement, of which wrapping may make many.
    scratch_.assign(text);
    int w = 0, h = 0;
    return TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
  }

  // One texture for the whole block: every line rendered, aligned within the widest, stacked.
  TextBlock make_text_block(const TextDraw& t, TTF_Font* f, float sep) {
    std::vector<std::string> lines = layout_lines(t.text, t.wrap_w, [&](std::string_view s) { return measure(f, s); });
    TextBlock b;
    if (lines.empty()) return b;
    std::vector<Bitmap> rendered;
    int w = 0;
    for (const std::string& line : lines) {
      // An empty line gives an empty bitmap that still takes its place in the list, so the lines
      // below keep their positions. Text is rendered at full alpha because draw_text applies the
      // colour's alpha when copying.
      Ptr<SDL_Surface> s(line.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{t.color.r, t.color.g, t.color.b, 255}));
      rendered.push_back(to_bitmap(s.get()));
      w = std::max(w, rendered.back().w);
    }
    // The last line starts at the rounded spacing and needs a full font height below it. Three
    // lines at spacing 20.5 with a font 24 high make 41 + 24 = 65 pixels, with lines at 0, 21 and
    // 41.
    int h = static_cast<int>(std::ceil(sep * static_cast<float>(lines.size() - 1))) + TTF_FontHeight(f);
    if (w <= 0 || h <= 0) return b;
    Bitmap block(w, h);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      const Bitmap& line = rendered[i];
      if (line.empty()) continue;
      int x = t.align == HAlign::Left ? 0 : t.align == HAlign::Center ? (w - line.w) / 2 : w - line.w;
      composite(block, line, x, static_cast<int>(std::lround(sep * static_cast<float>(i))));
    }
    b.tex = make_texture(block);
    b.w = w;
    b.h = h;
    return b;
  }

  // Drops what was not drawn this frame: a text that changes every frame cannot pile up.
  void evict_texts() {
    std::erase_if(texts_, [&](const auto& kv) { return kv.second.used != frame_; });
    if (texts_.size() >= kTextCacheMax) texts_.clear();
  }

  std::vector<Image> images_;
  std::unordered_map<std::string, Ptr<TTF_Font>> fonts_;
  std::unordered_map<const FontDesc*, OpenFont> by_desc_;
  std::unordered_map<std::string, TextBlock> texts_;
  // Two separate buffers: draw_text still needs key_ to store the new block after make_text_block
  // has overwritten scratch_ through measure.
  std::string key_, scratch_;
  Ptr<TTF_Font> emoji_;
  bool emoji_tried_ = false;
};

class HeadlessBackend final : public SdlCore {
 public:
  HeadlessBackend() { retain_ = true; }
  ~HeadlessBackend() override {
    // The software renderer draws into surface_, and the base class that owns the renderer is
    // destroyed after this class's members, so it has to be let go here first.
    set_renderer(nullptr);
    surface_.reset();
  }
  bool headless() const override { return true; }

  void begin_frame(int w, int h, bool rasterise) override {
    ++frame_;
    drawing_ = false;
    // With drawing_ left false, the draw calls return early and end_frame does nothing, so the
    // last drawn frame stays available to save_png and frame_pixels.
    if (!rasterise || w <= 0 || h <= 0) return;
    if (!surface_ || surface_->w != w || surface_->h != h) {
      // The old renderer points at the old surface and has to go before that surface is replaced.
      // Clearing have_frame_ makes end_frame repaint everything on the new one.
      set_renderer(nullptr);
      have_frame_ = false;
      surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
      if (!surface_) return;
      set_renderer(SDL_CreateSoftwareRenderer(surface_.get()));
    }
    if (!ren_) return;
    drawing_ = true;
    cmds_.clear();
  }

  void end_frame() override {
    if (!drawing_) return;
    if (!have_frame_) {
      SDL_SetRenderDrawColor(ren_.get(), 0, 0, 0, 255);
      SDL_RenderClear(ren_.get());
    }
    replay_changes(surface_->w, surface_->h, !have_frame_);
    SDL_RenderFlush(ren_.get());  // the renderer batches; the surface holds the frame only after this
    have_frame_ = true;
    drawing_ = false;
  }

  bool save_png(const std::string& path) override {
    return have_frame_ && surface_ && IMG_SavePNG(surface_.get(), path.c_str()) == 0;
  }
  bool frame_pixels(Bitmap& out) override {
    out = have_frame_ && surface_ ? to_bitmap(surface_.get()) : Bitmap{};
    return !out.empty();
  }

  void play_sound(int, bool, int) override {}
  void stop_sound(int) override {}
  void stop_all_sounds() override {}
  void poll_events(std::vector<InputEvent>&) override {}
  void start_text_input() override {}
  void stop_text_input() override {}
  void open_url(const std::string&) override {}
  void wait_for_next_frame(int) override {}

 private:
  Ptr<SDL_Surface> surface_;
  bool have_frame_ = false;
};

class WindowBackend final : public SdlCore {
 public:
  explicit WindowBackend(const BackendOptions& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw sdl_error("SDL_Init");
    try {
      open_window(o);
    } catch (...) {
      // The destructor does not run when the constructor throws, so what has been opened so far is
      // closed here.
      shutdown();
      throw;
    }
    open_audio();
    SDL_StopTextInput();  // SDL starts with it on; it belongs to text dialogs only
    next_tick_ = SDL_GetPerformanceCounter();
    // Stays set for the backend's whole life: the window draws each frame, and rasterise only
    // decides whether a copy is kept.
    drawing_ = true;
  }
  ~WindowBackend() override { shutdown(); }

  bool headless() const override { return false; }

  void init_assets(const AssetDB& assets) override {
    SdlCore::init_assets(assets);
    sounds_.clear();
    // Pushes an entry for each sound, even without an audio device, so the index matches
    // AssetDB::sounds(). An entry without a chunk is skipped by play_sound.
    for (const SoundDesc& s : assets.sounds()) sounds_.push_back(audio_ ? make_sound(synthesize(s, freq_)) : Sound{});
  }

  void begin_frame(int w, int h, bool rasterise) override {
    ++frame_;
    capture_ = rasterise;
    if ((w != view_w_ || h != view_h_) && w > 0 && h > 0) {
      view_w_ = w, view_h_ = h;
      SDL_RenderSetLogicalSize(ren_.get(), w, h);
    }
    SDL_SetRenderDrawColor(ren_.get(), 0, 0, 0, 255);
    // Clears the whole output, ignoring the viewport, so the bars beside the logical area are
    // blackened too.
    SDL_RenderClear(ren_.get());
  }

  void end_frame() override {
    // A presented back buffer is undefined: a screenshot must be read before presenting.
    if (capture_) capture();
    SDL_RenderPresent(ren_.get());
  }

  bool save_png(const std::string& path) override { return shot_ && IMG_SavePNG(shot_.get(), path.c_str()) == 0; }

  void play_sound(int sound, bool loop, int priority) override {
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
    // A running count of started sounds serves as age, so a smaller number means an older sound.
    started_[ch] = ++plays_;
  }

  void stop_sound(int sound) override {
    if (!audio_) return;
    for (int c = 0; c < kChannels; ++c)
      if (playing_[c] == sound) {
        Mix_HaltChannel(c);
        playing_[c] = -1;
      }
  }

  void stop_all_sounds() override {
    if (!audio_) return;
    Mix_HaltChannel(-1);
    playing_.fill(-1);
  }

  void poll_events(std::vector<InputEvent>& out) override {
    SDL_Event e;
    auto push = [&](InputEvent::Kind k, float x = 0, float y = 0) { out.push_back(InputEvent{k, x, y, {}}); };
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: push(InputEvent::Kind::Quit); break;
        // With a logical size set, SDL reports mouse positions in logical coordinates.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT)
            push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Press : InputEvent::Kind::Release,
                 static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          break;
        case SDL_MOUSEMOTION:
          push(InputEvent::Kind::Move, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
          break;
        case SDL_KEYUP:
          // Sent on release because SDL repeats key-down events while a key is held, which would
          // turn one press into several Backs.
          if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) push(InputEvent::Kind::Back);
          break;
        case SDL_KEYDOWN:
          if (!text_input_) break;
          if (e.key.keysym.sym == SDLK_BACKSPACE) push(InputEvent::Kind::Backspace);
          if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) push(InputEvent::Kind::Enter);
          break;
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

  void wait_for_next_frame(int fps) override {
    // Performance counter ticks per frame; a speed of zero or less falls back to 30 frames a
    // second.
    const Uint64 freq = SDL_GetPerformanceFrequency(), period = freq / static_cast<Uint64>(fps > 0 ? fps : 30);
    // The deadline advances by whole periods from the previous deadline, not from now, so small
    // delays do not add up: a frame 3 ms late makes the next wait 3 ms shorter.
    next_tick_ += period;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= next_tick_) {
      if (now - next_tick_ > period) next_tick_ = now;  // fell behind (a stall): do not race to catch up
      return;
    }
    // Rounds down to whole milliseconds, so 5.7 ms left sleeps 5. The remainder is made up later
    // because the deadline itself is exact.
    SDL_Delay(static_cast<Uint32>((next_tick_ - now) * 1000 / freq));
  }

 private:
  struct Sound {
    // Has to outlive chunk. Moving a Sound keeps the vector's heap buffer, so the pointer inside
    // the chunk stays valid, but resizing data after loading would break it.
    std::vector<Uint8> data;  // the chunk points into it
    Ptr<Mix_Chunk> chunk;
  };

  void open_window(const BackendOptions& o) {
    int lw = std::max(1, o.logical_w), lh = std::max(1, o.logical_h), ww = lw, wh = lh;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      // The height is chosen first and the width follows the logical shape. A usable area of 1920
      // by 1040 with a 480 by 800 view gives 956 high and 573 wide; if that were too wide, the
      // width would be capped and the height derived from it.
      wh = usable.h * 92 / 100;  // leave room for the title bar
      ww = wh * lw / lh;
      if (ww > usable.w) ww = usable.w, wh = ww * lh / lw;
    }
    win_.reset(SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                SDL_WINDOW_RESIZABLE));
    if (!win_) throw sdl_error("SDL_CreateWindow");
    SDL_Renderer* r = SDL_CreateRenderer(win_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software rendering where no accelerated renderer with vsync can be made.
    if (!r) r = SDL_CreateRenderer(win_.get(), -1, SDL_RENDERER_SOFTWARE);
    if (!r) throw sdl_error("SDL_CreateRenderer");
    set_renderer(r);
    view_w_ = lw, view_h_ = lh;
    SDL_RenderSetLogicalSize(r, lw, lh);
  }

  // No sound device is no reason to stop the game.
  void open_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_AllocateChannels(kChannels);
    // The device may have opened with other settings than those asked for, so the real ones are
    // read back for make_sound to convert to.
    Mix_QuerySpec(&freq_, &format_, &channels_);
    playing_.fill(-1);
    prio_.fill(0);
    // Set last, once channels and format are ready. While it is false the sound calls return
    // without touching the mixer.
    audio_ = true;
  }

  Sound make_sound(const Pcm& pcm) {
    Sound s;
    SDL_AudioCVT cvt;
    if (pcm.samples.empty() || SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, pcm.rate, format_, channels_, freq_) < 0)
      return s;
    int len = static_cast<int>(pcm.samples.size() * sizeof(std::int16_t));
    // SDL converts in place, so the buffer must have room for the largest intermediate size. 1000
    // mono samples are 2000 bytes and become 4000 as stereo at the same rate and format.
    s.data.resize(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(s.data.data(), pcm.samples.data(), static_cast<std::size_t>(len));
    cvt.buf = s.data.data();
    cvt.len = len;
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return Sound{};
    Uint32 out_len = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : len);
    // QuickLoad keeps a pointer into data instead of copying it. The length must be the converted
    // one, since the buffer may be longer than the sound.
    s.chunk.reset(Mix_QuickLoad_RAW(s.data.data(), out_len));
    return s;
  }

  // Reads the letterboxed room area back from the target, at window resolution.
  void capture() {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(ren_.get(), &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    Ptr<SDL_Surface> full(SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32));
    if (!full) return;
    // Read the whole output, then cut out the viewport SDL chose for the logical size.
    SDL_Rect vp;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(ren_.get(), &vp);
    SDL_RenderGetScale(ren_.get(), &sx, &sy);
    // Scale and viewport are saved above and then reset, so that the read covers the whole output
    // in real pixels.
    SDL_RenderSetScale(ren_.get(), 1, 1);
    SDL_RenderSetViewport(ren_.get(), nullptr);
    int ok = SDL_RenderReadPixels(ren_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, full->pixels, full->pitch);
    // Puts back the viewport and scale that were just reset. It comes before the error check so
    // that a failed read does not leave later frames drawn unscaled.
    SDL_RenderSetLogicalSize(ren_.get(), view_w_, view_h_);
    if (ok != 0) return;
    // The viewport is reported in logical units, so it is multiplied back to pixels. A 480 by 800
    // view in a 1200 by 1600 output has scale 2 and x 60, which gives a cut at x 120, 960 wide.
    SDL_Rect area{static_cast<int>(std::lround(vp.x * sx)), static_cast<int>(std::lround(vp.y * sy)),
                  static_cast<int>(std::lround(vp.w * sx)), static_cast<int>(std::lround(vp.h * sy))};
    SDL_Rect whole{0, 0, ow, oh};
    if (!SDL_IntersectRect(&area, &whole, &area)) return;
    Ptr<SDL_Surface> cut(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!cut) return;
    // Without this the blit would blend the picture onto the empty surface instead of copying its
    // pixels and alpha unchanged.
    SDL_SetSurfaceBlendMode(full.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(full.get(), &area, cut.get(), nullptr);
    shot_ = std::move(cut);
  }

  // Undoes the setup in dependency order: textures and renderer before the window they draw to,
  // playing channels and chunks before the mixer closes, and SDL itself last. It also copes with a
  // half-finished setup, since the handles may be null and audio_ false.
  void shutdown() {
    set_renderer(nullptr);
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
  int view_w_ = 0, view_h_ = 0;
  bool capture_ = false, text_input_ = false, audio_ = false;
  Uint64 next_tick_ = 0;
  int freq_ = 44100, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  std::vector<Sound> sounds_;
  // What each channel was last given and at what priority. An entry in playing_ is not reset when
  // a sound ends by itself, so Mix_Playing is what tells whether a channel is free.
  std::array<int, kChannels> playing_{}, prio_{};
  std::array<std::uint64_t, kChannels> started_{};
  std::uint64_t plays_ = 0;
};

}  // namespace

// Throws when SDL_ttf cannot start or, for a window, when the video system, window or renderer
// cannot be opened. A missing audio device does not count as a failure.
std::unique_ptr<Backend> make_backend(const BackendOptions& opts) {
  if (opts.headless) return std::make_unique<HeadlessBackend>();
  return std::make_unique<WindowBackend>(opts);
}

}  // namespace eng
