#include "engine/backend/sdl_core.hpp"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <tuple>

#include "engine/textlayout.hpp"

namespace eng::sdl {
namespace {

constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int kEmojiStrike = 109;  // the colour font's only bitmap size
constexpr std::size_t kTextCacheMax = 512;
// Text blocks kept, in bytes of their pixels: a question's lines are a large block each.
constexpr std::size_t kTextCacheBytes = std::size_t{4} << 20;
constexpr std::size_t kMaxRects = 24;

Bitmap to_bitmap(SDL_Surface* s) {
  if (!s || s->w <= 0 || s->h <= 0) return {};
  Ptr<SDL_Surface> rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return {};
  Bitmap bm(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(bm.at(0, y), static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  return bm;
}

// Non-premultiplied source-over, for stacking text lines that may overlap when spaced tightly.
void composite(Bitmap& dst, const Bitmap& src, int ox, int oy) {
  for (int y = std::max(0, -oy); y < src.h && y + oy < dst.h; ++y)
    for (int x = std::max(0, -ox); x < src.w && x + ox < dst.w; ++x) {
      const std::uint8_t* s = src.at(x, y);
      if (!s[3]) continue;
      std::uint8_t* d = dst.at(x + ox, y + oy);
      float sa = s[3] / 255.0f, da = d[3] / 255.0f * (1 - sa), a = sa + da;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(std::lround((s[c] * sa + d[c] * da) / a));
      d[3] = static_cast<std::uint8_t>(std::lround(a * 255));
    }
}

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Few rectangles, each drawn once: near or overlapping ones are joined, and past a handful the
// pair that grows least is.
void merge_rects(std::vector<SDL_Rect>& rs) {
  if (rs.size() > 160) {
    SDL_Rect u = rs.front();
    for (const SDL_Rect& r : rs) u = unite(u, r);
    rs.assign(1, u);
    return;
  }
  // Passes over all pairs until none joins; a rectangle that grew is tried again at once.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rs.size(); ++i)
      for (std::size_t j = i + 1; j < rs.size();) {
        SDL_Rect u = unite(rs[i], rs[j]);
        if (area(u) <= (area(rs[i]) + area(rs[j])) * 9 / 8 + 512) {
          rs[i] = u;
          rs[j] = rs.back();
          rs.pop_back();
          merged = true;
          j = i + 1;
        } else {
          ++j;
        }
      }
  }
  while (rs.size() > kMaxRects) {
    std::size_t bi = 0, bj = 1;
    long long best = -1;
    for (std::size_t i = 0; i < rs.size(); ++i)
      for (std::size_t j = i + 1; j < rs.size(); ++j) {
        long long grow = area(unite(rs[i], rs[j])) - area(rs[i]) - area(rs[j]);
        if (best < 0 || grow < best) best = grow, bi = i, bj = j;
      }
    rs[bi] = unite(rs[bi], rs[bj]);
    rs.erase(rs.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

// `r` without `hole`, as up to four rectangles appended to `out`.
void subtract(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
  SDL_Rect in;
  if (!SDL_IntersectRect(&r, &hole, &in)) {
    out.push_back(r);
    return;
  }
  if (in.y > r.y) out.push_back(SDL_Rect{r.x, r.y, r.w, in.y - r.y});
  if (in.y + in.h < r.y + r.h) out.push_back(SDL_Rect{r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
  if (in.x > r.x) out.push_back(SDL_Rect{r.x, in.y, in.x - r.x, in.h});
  if (in.x + in.w < r.x + r.w) out.push_back(SDL_Rect{in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
}

// Joins rectangles that continue one another (the same rows side by side, the same columns one
// under the other), as cutting out covers leaves them.
void join_edges(std::vector<SDL_Rect>& rs) {
  // Along x with `across`, along y without: rectangles on the same band that touch become one.
  auto join = [&](bool across) {
    auto key = [&](const SDL_Rect& r) { return across ? std::tie(r.y, r.h, r.x) : std::tie(r.x, r.w, r.y); };
    std::sort(rs.begin(), rs.end(), [&](const SDL_Rect& a, const SDL_Rect& b) { return key(a) < key(b); });
    std::size_t n = 0;
    bool joined = false;
    for (const SDL_Rect& r : rs) {
      SDL_Rect& p = rs[n ? n - 1 : 0];
      bool same_band = across ? p.y == r.y && p.h == r.h : p.x == r.x && p.w == r.w;
      if (n && same_band && (across ? r.x <= p.x + p.w : r.y <= p.y + p.h)) {
        if (across) p.w = std::max(p.x + p.w, r.x + r.w) - p.x;
        else p.h = std::max(p.y + p.h, r.y + r.h) - p.y;
        joined = true;
      } else {
        rs[n++] = r;
      }
    }
    rs.resize(n);
    return joined;
  };
  for (bool joined = true; joined && rs.size() > 1;) {
    const bool across = join(true);  // both passes run every round
    const bool down = join(false);
    joined = across || down;
  }
}

// The two largest rectangles of wholly opaque pixels (the second counted by what the first does
// not cover), each within every row's longest opaque run: a panel's body, across and down.
void solid_rects(const Bitmap& bm, SDL_Rect out[2]) {
  out[0] = out[1] = SDL_Rect{0, 0, 0, 0};
  std::vector<int> lo(static_cast<std::size_t>(bm.h)), hi(static_cast<std::size_t>(bm.h));
  for (int y = 0; y < bm.h; ++y) {
    int best = 0, at = 0;
    for (int x = 0; x < bm.w;) {
      if (bm.at(x, y)[3] != 255) {
        ++x;
        continue;
      }
      int e = x;
      while (e < bm.w && bm.at(e, y)[3] == 255) ++e;
      if (e - x > best) best = e - x, at = x;
      x = e;
    }
    lo[static_cast<std::size_t>(y)] = at, hi[static_cast<std::size_t>(y)] = at + best;
  }
  for (int k = 0; k < 2; ++k) {
    long long best = 0;
    for (int y0 = 0; y0 < bm.h; ++y0) {
      int l = lo[static_cast<std::size_t>(y0)], h = hi[static_cast<std::size_t>(y0)];
      for (int y1 = y0; y1 < bm.h && h > l; ++y1) {
        l = std::max(l, lo[static_cast<std::size_t>(y1)]), h = std::min(h, hi[static_cast<std::size_t>(y1)]);
        if (h <= l || static_cast<long long>(h - l) * (bm.h - y0) <= best) break;
        SDL_Rect r{l, y0, h - l, y1 - y0 + 1}, both;
        long long gain = area(r);
        if (k == 1 && SDL_IntersectRect(&r, &out[0], &both)) gain -= area(both);
        if (gain > best) best = gain, out[k] = r;
      }
    }
  }
}

}  // namespace

std::runtime_error sdl_error(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

bool SdlCore::Cmd::operator==(const Cmd& o) const {
  bool same = kind == o.kind && serial == o.serial && mode == o.mode && src.x == o.src.x && src.y == o.src.y &&
              src.w == o.src.w && src.h == o.src.h && color.r == o.color.r && color.g == o.color.g &&
              color.b == o.color.b && color.a == o.color.a && angle == o.angle && flip == o.flip;
  if (!same) return false;
  // Unrotated, the software renderer places an operation on its whole-pixel rectangle: a
  // background that scrolls by half a pixel a frame draws the same pixels every other frame.
  if (angle == 0 && flip == 0)
    return at.x == o.at.x && at.y == o.at.y && at.w == o.at.w && at.h == o.at.h;
  return dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && pivot.x == o.pivot.x &&
         pivot.y == o.pivot.y;
}

bool save_png_file(SDL_Surface* s, const std::string& path) {
  // Encoded into memory first, so the file's own write reports every failure.
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->hidden.unknown.data1 = &png;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<std::string*>(c->hidden.unknown.data1)->size(); };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  if (IMG_SavePNG_RW(s, rw, 1) != 0 || png.empty()) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = png.data();
  std::size_t left = png.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

// The software renderer places fills and unscaled, unrotated copies on whole pixels, so such an
// operation moved by whole pixels gives the same pixels, moved.
bool SdlCore::Cmd::moved(const Cmd& o, int dx, int dy) const {
  if (kind == Clear || kind != o.kind || angle != 0 || o.angle != 0 || flip || o.flip) return false;
  if (kind == Copy && (at.w != src.w || at.h != src.h)) return false;
  return serial == o.serial && mode == o.mode && src.x == o.src.x && src.y == o.src.y && src.w == o.src.w &&
         src.h == o.src.h && dst.w == o.dst.w && dst.h == o.dst.h && at.w == o.at.w && at.h == o.at.h &&
         at.x == o.at.x + dx && at.y == o.at.y + dy && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a;
}

SdlCore::SdlCore() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  if (TTF_Init() != 0) throw sdl_error("TTF_Init");
  // The renderer draws into target textures of the frame's size; textures outlive size changes.
  dummy_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
  if (dummy_) ren_.reset(SDL_CreateSoftwareRenderer(dummy_.get()));
  if (!ren_) {
    TTF_Quit();
    throw sdl_error("SDL_CreateSoftwareRenderer");
  }
}

SdlCore::~SdlCore() {
  release_drawing();
  by_desc_.clear();
  fonts_.clear();
  emoji_.reset();
  TTF_Quit();
}

void SdlCore::release_drawing() {
  drawing_ = false;
  cmds_.clear();
  last_cmds_.clear();
  texts_.clear();
  text_bytes_ = 0;
  images_.clear();
  target_[0].reset();
  target_[1].reset();
  ren_.reset();
  dummy_.reset();
  fw_ = fh_ = 0;
  have_frame_ = false;
}

void SdlCore::init_assets(const AssetDB& assets) {
  for (const FontDesc& f : assets.fonts()) font(f);
}

ImageId SdlCore::upload(const Bitmap& bm) {
  Image im;
  im.opaque = !bm.empty();
  for (std::size_t i = 3; im.opaque && i < bm.px.size(); i += 4) im.opaque = bm.px[i] == 255;
  im.tex = make_texture(bm);
  im.w = bm.w, im.h = bm.h;
  if (im.opaque) im.solid[0] = SDL_Rect{0, 0, bm.w, bm.h};
  else if (im.tex) solid_rects(bm, im.solid);
  images_.push_back(std::move(im));
  return static_cast<ImageId>(images_.size()) - 1;
}

void SdlCore::release(ImageId img) {
  if (img >= 0 && static_cast<std::size_t>(img) < images_.size()) images_[static_cast<std::size_t>(img)] = Image{};
}

void SdlCore::clear(Color c) {
  if (!drawing_) return;
  Cmd cmd;
  cmd.kind = Cmd::Clear;
  cmd.color = SDL_Color{c.r, c.g, c.b, c.a};
  emit(cmd);
}

void SdlCore::fill_rect(float x, float y, float w, float h, Color c, float alpha) {
  if (!drawing_) return;
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (!std::isfinite(x + y + w + h)) return;
  Cmd cmd;
  cmd.kind = Cmd::Fill;
  cmd.color = SDL_Color{c.r, c.g, c.b, alpha_byte(alpha * c.a / 255.0f)};
  cmd.dst = SDL_FRect{x, y, w, h};
  emit(cmd);
}

void SdlCore::draw_image(ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                         float dh, float alpha, float angle_deg, float ox, float oy) {
  if (!drawing_ || img < 0 || static_cast<std::size_t>(img) >= images_.size()) return;
  Image& im = images_[static_cast<std::size_t>(img)];
  if (!im.tex) return;
  SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
               static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
  // Opaque pictures (backgrounds) are copied without blending, unless faded.
  int mode = im.opaque ? (alpha < 0.999f ? 2 : 1) : 0;
  copy(im.tex.get(), static_cast<std::uint64_t>(img) + 1, src, dx, dy, dw, dh, alpha, angle_deg, ox, oy, mode);
}

void SdlCore::draw_text(const TextDraw& t) {
  if (!drawing_ || !t.font || t.text.empty()) return;
  TTF_Font* f = font(*t.font);
  // The key goes into a reused buffer: a cache hit allocates nothing.
  key_.clear();
  auto put = [&](const auto& v) { key_.append(reinterpret_cast<const char*>(&v), sizeof v); };
  float sep = t.sep >= 0 ? t.sep : spacing(*t.font, f);
  put(f);
  put(t.color.r), put(t.color.g), put(t.color.b), put(t.align), put(sep), put(t.wrap_w);
  key_.append(t.text);
  auto it = texts_.find(key_);
  if (it == texts_.end()) {
    if (texts_.size() >= kTextCacheMax || text_bytes_ > kTextCacheBytes) evict_texts();
    it = texts_.emplace(key_, make_text_block(t, f, sep)).first;
    text_bytes_ += std::size_t{4} * static_cast<std::size_t>(it->second.w) * static_cast<std::size_t>(it->second.h);
    it->second.serial = next_serial_++;
  }
  TextBlock& b = it->second;
  b.used = frame_;
  if (!b.tex) return;
  float anchor = t.align == HAlign::Left ? 0.0f : t.align == HAlign::Center ? b.w / 2.0f : static_cast<float>(b.w);
  copy(b.tex.get(), b.serial, SDL_Rect{0, 0, b.w, b.h}, t.x - anchor * t.xscale, t.y, b.w * t.xscale,
       b.h * t.yscale, t.alpha * t.color.a / 255.0f, 0, 0, 0, 0);
}

float SdlCore::text_width(const FontDesc& fd, std::string_view text) { return measure(font(fd), text); }
float SdlCore::line_height(const FontDesc& fd) { return spacing(fd, font(fd)); }

Bitmap SdlCore::render_text(const FontDesc& fd, int px, const std::string& text, Color c) {
  std::lock_guard<std::recursive_mutex> lock(ttf_);
  if (text.empty()) return {};
  Ptr<SDL_Surface> s(TTF_RenderUTF8_Blended(font(fd, px), text.c_str(), SDL_Color{c.r, c.g, c.b, c.a}));
  return to_bitmap(s.get());
}

Bitmap SdlCore::render_emoji(const std::string& glyphs, int px) {
  std::lock_guard<std::recursive_mutex> lock(ttf_);
  if (!emoji_tried_) {
    emoji_tried_ = true;
    emoji_.reset(TTF_OpenFont(kEmojiFont, kEmojiStrike));
  }
  if (!emoji_ || glyphs.empty() || px <= 0) return {};
  Ptr<SDL_Surface> s(TTF_RenderUTF8_Blended(emoji_.get(), glyphs.c_str(), SDL_Color{255, 255, 255, 255}));
  // The font library keeps each glyph it drew, and a colour glyph at this strike is 70 KB: some
  // hundred of them would stay for good. Setting the hinting again empties that store.
  TTF_SetFontHinting(emoji_.get(), TTF_GetFontHinting(emoji_.get()));
  Bitmap bm = to_bitmap(s.get());
  if (bm.empty()) return {};
  int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(bm.w) * px / bm.h)));
  return resize(bm, w, px);
}

// ---------------------------------------------------------------- the kept frame

bool SdlCore::start_frame(int w, int h) {
  drawing_ = false;
  cmds_.clear();
  if (w <= 0 || h <= 0 || !ren_) return false;
  if (!target_[0] || w != fw_ || h != fh_) {
    target_[1].reset();
    target_[0] = make_target(w, h);
    cur_ = 0;
    have_frame_ = false;
    fw_ = target_[0] ? w : 0, fh_ = target_[0] ? h : 0;
    if (!target_[0]) return false;
  }
  SDL_SetRenderTarget(ren_.get(), target_[cur_].get());
  drawing_ = true;
  return true;
}

Damage SdlCore::finish_frame() {
  Damage d;
  const SDL_Rect whole{0, 0, fw_, fh_};
  std::vector<SDL_Rect> redraws;
  solid_.assign(cmds_.size() * 2, SDL_Rect{0, 0, 0, 0});
  reach_.resize(cmds_.size());
  for (std::size_t i = 0; i < cmds_.size(); ++i) reach_[i] = bounds(cmds_[i]);
  if (!full_redraw_)
    for (std::size_t i = 0; i < cmds_.size(); ++i) hides(cmds_[i], &solid_[2 * i]);
  if (!have_frame_ || full_redraw_) {
    d.whole = true;
    redraws.push_back(whole);
  } else {
    long long still_cost = 0;
    damage_for(0, 0, d, still_cost);
    // A view that scrolled moves nearly everything by the same whole pixels: find that move
    // among the operations that changed, and take it when shifting costs less than redrawing.
    if (still_cost > area(whole) / 4) {
      struct Vote {
        int dx, dy, n;
      };
      std::vector<Vote> votes;
      std::size_t n = std::min<std::size_t>(std::min(cmds_.size(), last_cmds_.size()), 512);
      for (std::size_t i = 0; i < n; ++i)
        for (int k : {0, -1, 1}) {
          std::size_t j = i + static_cast<std::size_t>(k);
          if (j >= last_cmds_.size()) continue;
          const Cmd& c = cmds_[i];
          const Cmd& o = last_cmds_[j];
          int dx = c.at.x - o.at.x, dy = c.at.y - o.at.y;
          if ((dx == 0 && dy == 0) || std::abs(dx) >= fw_ / 2 || std::abs(dy) >= fh_ / 2 || !c.moved(o, dx, dy)) continue;
          auto v = std::find_if(votes.begin(), votes.end(), [&](const Vote& x) { return x.dx == dx && x.dy == dy; });
          if (v == votes.end()) votes.push_back({dx, dy, 1});
          else ++v->n;
          break;
        }
      auto best = std::max_element(votes.begin(), votes.end(), [](const Vote& a, const Vote& b) { return a.n < b.n; });
      if (best != votes.end() && best->n >= 2) {
        Damage moved;
        long long moved_cost = 0;
        damage_for(best->dx, best->dy, moved, moved_cost);
        if (moved_cost + area(whole) / 4 < still_cost) {
          shift_frame(best->dx, best->dy, moved.rects);
          d = std::move(moved);
          redraws = d.rects;
          d.whole = true;  // everything on screen moved
          d.dx = best->dx, d.dy = best->dy;
          d.drawn = redraws;
        }
      }
    }
    if (!d.whole) redraws = d.rects;
    if (!d.whole && d.rects.size() == 1 && d.rects[0].w == fw_ && d.rects[0].h == fh_) d.whole = true;
  }
  for (const SDL_Rect& r : redraws) redraw(r);
  SDL_RenderFlush(ren_.get());
  last_cmds_.swap(cmds_);
  cmds_.clear();
  have_frame_ = true;
  drawing_ = false;
  if (d.whole) d.rects.assign(1, whole);
  return d;
}

// A target for frames of w×h. Its rows are made not to start on 16-byte boundaries: SDL copies
// aligned rows with stores that bypass the cache, and each frame is read back and blended over
// right after. The column added is never shown.
Ptr<SDL_Texture> SdlCore::make_target(int w, int h) {
  int tw = w % 4 == 0 ? w + 1 : w;
  return Ptr<SDL_Texture>(SDL_CreateTexture(ren_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, h));
}

bool SdlCore::read_frame(const SDL_Rect& r, void* out, int pitch) {
  if (!target_[cur_]) return false;
  SDL_SetRenderTarget(ren_.get(), target_[cur_].get());
  return SDL_RenderReadPixels(ren_.get(), &r, SDL_PIXELFORMAT_ARGB8888, out, pitch) == 0;
}

bool SdlCore::frame_pixels(Bitmap& out) {
  out = {};
  if (!have_frame_ || !target_[cur_]) return false;
  Bitmap bm(fw_, fh_);
  SDL_SetRenderTarget(ren_.get(), target_[cur_].get());
  const SDL_Rect whole{0, 0, fw_, fh_};
  if (SDL_RenderReadPixels(ren_.get(), &whole, SDL_PIXELFORMAT_RGBA32, bm.px.data(), fw_ * 4) != 0) return false;
  out = std::move(bm);
  return true;
}

void SdlCore::pair_up(int dx, int dy, std::vector<int>& cur_to_last, std::vector<char>& last_used) const {
  const std::size_t n = cmds_.size(), m = last_cmds_.size();
  cur_to_last.assign(n, -1);
  last_used.assign(m, 0);
  const bool moving = dx != 0 || dy != 0;
  auto same = [&](std::size_t i, std::size_t j) {
    return cmds_[i] == last_cmds_[j] || (moving && cmds_[i].moved(last_cmds_[j], dx, dy));
  };
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    if (same(i, j)) {
      cur_to_last[i] = static_cast<int>(j);
      last_used[j] = 1;
      ++i, ++j;
      continue;
    }
    // An operation added or dropped (something came into view, a text appeared): look a little
    // ahead on both sides for where the two frames agree again.
    bool found = false;
    for (std::size_t k = 1; k <= 8 && !found; ++k) {
      if (i + k < n && same(i + k, j)) i += k, found = true;
      else if (j + k < m && same(i, j + k)) j += k, found = true;
    }
    if (!found) ++i, ++j;
  }
}

void SdlCore::damage_for(int dx, int dy, Damage& out, long long& cost) const {
  std::vector<int> cur_to_last;
  std::vector<char> last_used;
  pair_up(dx, dy, cur_to_last, last_used);
  const bool moving = dx != 0 || dy != 0;
  const SDL_Rect frame{0, 0, fw_, fh_};
  // What changed, each with its place in the drawing order (of this frame, or of the last one):
  // an unchanged opaque picture drawn after it hides it. Pixels an opaque picture covers depend
  // on nothing drawn before it, so where no change after it reaches, the kept pixels stand.
  struct Change {
    SDL_Rect r;
    int order;  // -1: nothing hides it (a strip the shift uncovered)
    bool last;
  };
  struct Cover {
    SDL_Rect r;
    int cur, last;
  };
  std::vector<Change> changes;
  std::vector<Cover> covers;
  auto shifted = [&](SDL_Rect r) { return SDL_Rect{r.x + dx, r.y + dy, r.w, r.h}; };
  for (std::size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    const int at = static_cast<int>(i), was = cur_to_last[i];
    if (was < 0) {
      changes.push_back({reach_[i], at, false});
    } else if (moving && c.kind != Cmd::Clear && c == last_cmds_[static_cast<std::size_t>(was)]) {
      // Stayed put while the rest moved: its old pixels went along with the shift.
      changes.push_back({reach_[i], at, false});
      changes.push_back({shifted(reach_[i]), was, true});
    } else {
      for (std::size_t k = 2 * i; k < 2 * i + 2; ++k)
        if (solid_[k].w > 0) covers.push_back({solid_[k], at, was});
    }
  }
  for (std::size_t j = 0; j < last_cmds_.size(); ++j)
    if (!last_used[j])
      changes.push_back({moving ? shifted(bounds(last_cmds_[j])) : bounds(last_cmds_[j]), static_cast<int>(j), true});
  if (moving) {  // the strips the shift uncovered
    if (dy > 0) changes.push_back({SDL_Rect{0, 0, fw_, dy}, -1, false});
    if (dy < 0) changes.push_back({SDL_Rect{0, fh_ + dy, fw_, -dy}, -1, false});
    if (dx > 0) changes.push_back({SDL_Rect{0, 0, dx, fh_}, -1, false});
    if (dx < 0) changes.push_back({SDL_Rect{fw_ + dx, 0, -dx, fh_}, -1, false});
  }
  // Covers come in drawing order on both sides (the pairing keeps order), so those drawn after a
  // change are a tail of them: changes hidden by the same tail are joined before they are cut.
  std::vector<std::pair<std::size_t, SDL_Rect>> by_tail;
  for (const Change& ch : changes) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&ch.r, &frame, &r)) continue;
    std::size_t tail = covers.size();
    if (ch.order >= 0)
      tail = static_cast<std::size_t>(std::partition_point(covers.begin(), covers.end(), [&](const Cover& cv) {
                                        return (ch.last ? cv.last : cv.cur) <= ch.order;
                                      }) - covers.begin());
    by_tail.emplace_back(tail, r);
  }
  std::sort(by_tail.begin(), by_tail.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<SDL_Rect>& rs = out.rects;
  rs.clear();
  std::vector<SDL_Rect> pieces, cut;
  for (std::size_t g = 0; g < by_tail.size();) {
    std::size_t e = g;
    pieces.clear();
    while (e < by_tail.size() && by_tail[e].first == by_tail[g].first) pieces.push_back(by_tail[e++].second);
    merge_rects(pieces);
    for (std::size_t k = by_tail[g].first; k < covers.size() && !pieces.empty(); ++k) {
      cut.clear();
      for (const SDL_Rect& p : pieces) subtract(p, covers[k].r, cut);
      pieces.swap(cut);
    }
    rs.insert(rs.end(), pieces.begin(), pieces.end());
    g = e;
  }
  join_edges(rs);
  merge_rects(rs);
  cost = 0;
  for (const SDL_Rect& r : rs) cost += area(r);
}

int SdlCore::hides(const Cmd& c, SDL_Rect* out) const {
  if (c.angle != 0 || c.flip != SDL_FLIP_NONE || c.color.a != 255) return 0;
  // On whole pixels the renderer places an operation exactly; otherwise a pixel is kept only a
  // pixel inside what its rounding may shift.
  const bool exact = c.dst.x == c.at.x && c.dst.y == c.at.y && c.dst.w == c.at.w && c.dst.h == c.at.h;
  auto inset = [&](SDL_Rect r) { return exact ? r : SDL_Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}; };
  if (c.kind == Cmd::Fill) {
    out[0] = inset(c.at);
    return out[0].w > 0 && out[0].h > 0 ? 1 : 0;
  }
  // Unscaled copies of the pictures only (text blocks have serials past every picture's).
  if (c.kind != Cmd::Copy || c.mode == 2 || c.at.w != c.src.w || c.at.h != c.src.h || c.serial == 0 ||
      c.serial > images_.size())
    return 0;
  const Image& im = images_[static_cast<std::size_t>(c.serial - 1)];
  int n = 0;
  for (const SDL_Rect& s : im.solid) {
    SDL_Rect in;
    if (s.w <= 0 || !SDL_IntersectRect(&s, &c.src, &in)) continue;
    SDL_Rect r = inset(SDL_Rect{in.x - c.src.x + c.at.x, in.y - c.src.y + c.at.y, in.w, in.h});
    if (r.w >= 8 && r.h >= 8) out[n++] = r;
  }
  return n;
}

void SdlCore::shift_frame(int dx, int dy, const std::vector<SDL_Rect>& redrawn) {
  int other = 1 - cur_;
  if (!target_[other]) {
    target_[other] = make_target(fw_, fh_);
    if (!target_[other]) return;
  }
  // Rows drawn again in full need no copy: copy the bands between them.
  std::vector<char> skip(static_cast<std::size_t>(fh_), 0);
  for (const SDL_Rect& r : redrawn)
    if (r.x <= 0 && r.x + r.w >= fw_)
      for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, fh_); ++y) skip[static_cast<std::size_t>(y)] = 1;
  SDL_SetRenderTarget(ren_.get(), target_[other].get());
  SDL_SetTextureBlendMode(target_[cur_].get(), SDL_BLENDMODE_NONE);
  for (int y = 0; y < fh_;) {
    if (skip[static_cast<std::size_t>(y)]) {
      ++y;
      continue;
    }
    int end = y;
    while (end < fh_ && !skip[static_cast<std::size_t>(end)]) ++end;
    // Destination rows [y, end) come from source rows [y - dy, end - dy).
    SDL_Rect src{0, y - dy, fw_, end - y}, whole{0, 0, fw_, fh_}, clipped;
    if (SDL_IntersectRect(&src, &whole, &clipped)) {
      SDL_Rect to{clipped.x + dx, clipped.y + dy, clipped.w, clipped.h};
      SDL_RenderCopy(ren_.get(), target_[cur_].get(), &clipped, &to);
    }
    y = end;
  }
  cur_ = other;
}

// Pixels a command may touch, rounded outwards; rotation is covered by the pivot's circle.
SDL_Rect SdlCore::bounds(const Cmd& c) const {
  if (c.kind == Cmd::Clear) return SDL_Rect{0, 0, fw_, fh_};
  float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
  if (c.kind == Cmd::Copy && c.angle != 0) {
    float px = c.dst.x + c.pivot.x, py = c.dst.y + c.pivot.y;
    float r = 0;
    for (float cx : {x0, x1})
      for (float cy : {y0, y1}) r = std::max(r, std::hypot(cx - px, cy - py));
    x0 = px - r, y0 = py - r, x1 = px + r, y1 = py + r;
  }
  auto clampi = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
  int ix0 = clampi(std::floor(x0)) - 1, iy0 = clampi(std::floor(y0)) - 1;
  int ix1 = clampi(std::ceil(x1)) + 1, iy1 = clampi(std::ceil(y1)) + 1;
  return SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0};
}

void SdlCore::exec(const Cmd& c) {
  switch (c.kind) {
    case Cmd::Clear:
      SDL_SetRenderDrawBlendMode(ren_.get(), SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(ren_.get(), c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRect(ren_.get(), nullptr);
      break;
    case Cmd::Fill:
      SDL_SetRenderDrawBlendMode(ren_.get(), SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(ren_.get(), c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(ren_.get(), &c.dst);
      break;
    case Cmd::Copy:
      SDL_SetTextureBlendMode(c.tex, c.mode == 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(c.tex, c.color.a);
      if (c.angle == 0 && c.flip == SDL_FLIP_NONE) {
        // The plain copy keeps the software renderer on its direct blit.
        SDL_RenderCopyF(ren_.get(), c.tex, &c.src, &c.dst);
      } else {
        SDL_RenderCopyExF(ren_.get(), c.tex, &c.src, &c.dst, c.angle, &c.pivot, static_cast<SDL_RendererFlip>(c.flip));
      }
      break;
  }
}

// Whether the opaque parts of the operations from the `from`th on cover all of `r`.
bool SdlCore::hidden_from(std::size_t from, const SDL_Rect& r) const {
  std::vector<SDL_Rect>& left = scratch_rects_[0];
  std::vector<SDL_Rect>& cut = scratch_rects_[1];
  left.assign(1, r);
  for (std::size_t k = 2 * from; k < solid_.size() && !left.empty(); ++k) {
    if (solid_[k].w <= 0 || !SDL_HasIntersection(&solid_[k], &r)) continue;
    cut.clear();
    for (const SDL_Rect& p : left) subtract(p, solid_[k], cut);
    if (cut.size() > 16) return false;
    left.swap(cut);
  }
  return left.empty();
}

// Draws the frame again inside `where`, from black, with every operation that reaches into it,
// unless what comes after hides it there (the clear, under a tiled background).
void SdlCore::redraw(const SDL_Rect& where) {
  SDL_RenderSetClipRect(ren_.get(), &where);
  if ((cmds_.empty() || cmds_.front().kind != Cmd::Clear) && !hidden_from(0, where)) {
    SDL_SetRenderDrawBlendMode(ren_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(ren_.get(), 0, 0, 0, 255);
    SDL_RenderFillRect(ren_.get(), nullptr);
  }
  for (std::size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    SDL_Rect in;
    const SDL_Rect& b = reach_[i];
    if (!SDL_IntersectRect(&b, &where, &in)) continue;
    if ((c.kind == Cmd::Clear || area(in) >= 4096) && hidden_from(i + 1, in)) continue;
    exec(c);
  }
  SDL_RenderSetClipRect(ren_.get(), nullptr);
}

Uint8 SdlCore::alpha_byte(float a) { return static_cast<Uint8>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)); }

Ptr<SDL_Texture> SdlCore::make_texture(const Bitmap& bm) {
  if (!ren_ || bm.empty() || bm.px.size() != static_cast<std::size_t>(bm.w) * bm.h * 4) return nullptr;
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
void SdlCore::copy(SDL_Texture* tex, std::uint64_t serial, const SDL_Rect& src, float dx, float dy, float dw,
                   float dh, float alpha, float angle, float ox, float oy, int mode) {
  if (!std::isfinite(dx + dy + dw + dh + angle + ox + oy)) return;
  int flip = SDL_FLIP_NONE;
  if (dw < 0) ox -= dw, dx += dw, dw = -dw, flip |= SDL_FLIP_HORIZONTAL;
  if (dh < 0) oy -= dh, dy += dh, dh = -dh, flip |= SDL_FLIP_VERTICAL;
  if (dw == 0 || dh == 0) return;
  Cmd cmd;
  cmd.kind = Cmd::Copy;
  cmd.tex = tex;
  cmd.serial = serial;
  cmd.mode = mode;
  cmd.src = src;
  cmd.dst = SDL_FRect{dx, dy, dw, dh};
  cmd.color.a = alpha_byte(alpha);
  cmd.angle = angle;
  cmd.pivot = SDL_FPoint{ox, oy};
  cmd.flip = flip;
  emit(cmd);
}

void SdlCore::emit(Cmd& c) {
  auto trunc = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
  c.at = SDL_Rect{trunc(c.dst.x), trunc(c.dst.y), trunc(c.dst.w), trunc(c.dst.h)};
  cmds_.push_back(c);
}

// ---------------------------------------------------------------- fonts and text

// Fonts are opened once per (file, size, style); a FontDesc at its own size is found by address.
TTF_Font* SdlCore::font(const FontDesc& fd, int px) {
  std::lock_guard<std::recursive_mutex> lock(ttf_);
  if (px <= 0) px = fd.size;
  bool own = px == fd.size;
  if (own) {
    auto it = by_desc_.find(&fd);
    // The address may have been reused by another description (tests build them on the stack).
    if (it != by_desc_.end() && it->second.size == fd.size && it->second.bold == fd.bold && it->second.file == fd.file)
      return it->second.font;
  }
  std::string key = fd.file + '\n' + std::to_string(px) + (fd.bold ? "b" : "");
  Ptr<TTF_Font>& slot = fonts_[key];
  if (!slot) {
    slot.reset(TTF_OpenFont(fd.file.c_str(), px));
    if (!slot) {
      fonts_.erase(key);
      throw AssetError(fd.name + ": cannot open font file " + fd.file);
    }
    if (fd.bold) TTF_SetFontStyle(slot.get(), TTF_STYLE_BOLD);
  }
  if (own) by_desc_[&fd] = OpenFont{slot.get(), fd.file, fd.size, fd.bold};
  return slot.get();
}

float SdlCore::spacing(const FontDesc& fd, TTF_Font* f) const {
  std::lock_guard<std::recursive_mutex> lock(ttf_);
  return static_cast<float>(fd.line_spacing > 0 ? fd.line_spacing : TTF_FontLineSkip(f));
}

float SdlCore::measure(TTF_Font* f, std::string_view text) {
  std::lock_guard<std::recursive_mutex> lock(ttf_);
  if (text.empty()) return 0;
  scratch_.assign(text);
  int w = 0, h = 0;
  return TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
}

// One texture for the whole block: every line rendered, aligned within the widest, stacked.
SdlCore::TextBlock SdlCore::make_text_block(const TextDraw& t, TTF_Font* f, float sep) {
  std::lock_guard<std::recursive_mutex> lock(ttf_);
  std::vector<std::string> lines = layout_lines(t.text, t.wrap_w, [&](std::string_view s) { return measure(f, s); });
  TextBlock b;
  if (lines.empty()) return b;
  std::vector<Bitmap> rendered;
  int w = 0;
  for (const std::string& line : lines) {
    Ptr<SDL_Surface> s(line.empty() ? nullptr
                                    : TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{t.color.r, t.color.g, t.color.b, 255}));
    rendered.push_back(to_bitmap(s.get()));
    w = std::max(w, rendered.back().w);
  }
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

// Drops what neither this frame nor the last drew (the rest of this frame may still draw those),
// then, if still too many, what this frame did not: a text that changes every frame cannot pile up.
void SdlCore::evict_texts() {
  std::erase_if(texts_, [&](const auto& kv) { return kv.second.used + 1 < frame_; });
  if (texts_.size() >= kTextCacheMax) std::erase_if(texts_, [&](const auto& kv) { return kv.second.used != frame_; });
  if (texts_.size() >= kTextCacheMax) texts_.clear();
  text_bytes_ = 0;
  for (const auto& kv : texts_) text_bytes_ += std::size_t{4} * static_cast<std::size_t>(kv.second.w) * static_cast<std::size_t>(kv.second.h);
}

}  // namespace eng::sdl

namespace eng {

std::unique_ptr<Backend> make_backend(const BackendOptions& opts) {
  std::unique_ptr<Backend> b = opts.headless ? sdl::make_headless() : sdl::make_window(opts);
  static_cast<sdl::SdlCore&>(*b).set_full_redraw(opts.full_redraw);
  return b;
}

}  // namespace eng
