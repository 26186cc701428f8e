#pragma once
// What both SDL backends share: uploaded images, fonts and cached text blocks, and the kept frame.
// Every frame is recorded as a list of drawing operations and compared with the last one; only
// the area that changed is drawn again, through SDL's software renderer into a target of the
// view's size. A frame whose content moved as one (the view scrolled) is shifted and only the
// uncovered strip and what did not move with it are drawn again. What changed under an unchanged
// opaque picture (a panel over a scrolling background) is hidden by it and not drawn again.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend.hpp"

namespace eng::sdl {

struct SdlFree {
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
template <class T>
using Ptr = std::unique_ptr<T, SdlFree>;

std::runtime_error sdl_error(const std::string& what);

// Writes `s` to `path` as a PNG; false unless every byte reached the file (a full disk fails
// here, where SDL's own file writer would report success over a truncated file).
bool save_png_file(SDL_Surface* s, const std::string& path);

// The area of a frame drawn anew: the whole frame, or a few rectangles.
struct Damage {
  bool whole = false;
  std::vector<SDL_Rect> rects;
  // The kept frame moved by (dx,dy) as a whole, then `drawn` was drawn anew: a copy of the last
  // frame moved alike needs only those read again.
  int dx = 0, dy = 0;
  std::vector<SDL_Rect> drawn;
  bool empty() const { return !whole && rects.empty(); }
};

class SdlCore : public Backend {
 public:
  SdlCore();
  ~SdlCore() override;

  void init_assets(const AssetDB& assets) override;
  bool drawing() const override { return drawing_; }
  ImageId upload(const Bitmap& bm) override;
  void release(ImageId img) override;
  void clear(Color c) override;
  void fill_rect(float x, float y, float w, float h, Color c, float alpha) override;
  void draw_image(ImageId img, float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh,
                  float alpha, float angle_deg, float ox, float oy) override;
  void draw_text(const TextDraw& t) override;
  float text_width(const FontDesc& font, std::string_view text) override;
  float line_height(const FontDesc& font) override;
  bool frame_pixels(Bitmap& out) override;
  Bitmap render_text(const FontDesc& font, int px, const std::string& text, Color c) override;
  Bitmap render_emoji(const std::string& glyphs, int px) override;

  // Every frame drawn in full, for checking the partial redraws against.
  void set_full_redraw(bool on) { full_redraw_ = on; }

 protected:
  // Starts recording a frame of w×h; a new size starts from an empty frame.
  bool start_frame(int w, int h);
  // Draws what changed since the last frame into the target and says where.
  Damage finish_frame();
  // Copies a rectangle of the current frame out, as ARGB8888 rows of `pitch` bytes.
  bool read_frame(const SDL_Rect& r, void* out, int pitch);
  int frame_w() const { return fw_; }
  int frame_h() const { return fh_; }
  bool have_frame() const { return have_frame_; }
  // Frees every texture and the renderer (before SDL quits); the backend draws no more.
  void release_drawing();

  bool drawing_ = false;
  std::uint64_t frame_ = 0;

 private:
  struct Image {
    Ptr<SDL_Texture> tex;
    int w = 0, h = 0;
    bool opaque = false;
    SDL_Rect solid[2]{};  // wholly opaque parts (w 0: none), in the picture's pixels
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
  // One drawing operation, kept so a frame can be compared with the last one.
  struct Cmd {
    enum Kind : std::uint8_t { Clear, Fill, Copy } kind = Clear;
    SDL_Texture* tex = nullptr;
    std::uint64_t serial = 0;
    int mode = 0;
    SDL_Rect src{0, 0, 0, 0};
    SDL_FRect dst{0, 0, 0, 0};
    SDL_Rect at{0, 0, 0, 0};  // dst as the software renderer rounds it
    SDL_Color color{0, 0, 0, 255};
    float angle = 0;
    SDL_FPoint pivot{0, 0};
    int flip = 0;
    bool operator==(const Cmd& o) const;
    // Equal but for a whole-pixel move by (dx,dy) that leaves its pixels the same, only moved.
    bool moved(const Cmd& o, int dx, int dy) const;
  };

  static Uint8 alpha_byte(float a);
  Ptr<SDL_Texture> make_texture(const Bitmap& bm);
  Ptr<SDL_Texture> make_target(int w, int h);
  void copy(SDL_Texture* tex, std::uint64_t serial, const SDL_Rect& src, float dx, float dy, float dw, float dh,
            float alpha, float angle, float ox, float oy, int mode);
  void emit(Cmd& c);
  SDL_Rect bounds(const Cmd& c) const;
  // The frame pixels an operation sets whatever lies under them, as up to two rectangles.
  int hides(const Cmd& c, SDL_Rect* out) const;
  void exec(const Cmd& c);
  void redraw(const SDL_Rect& where);
  bool hidden_from(std::size_t from, const SDL_Rect& r) const;
  // Pairs this frame's operations with the last one's, allowing for inserted and dropped ones.
  // A move (dx,dy) also pairs operations that moved by it.
  void pair_up(int dx, int dy, std::vector<int>& cur_to_last, std::vector<char>& last_used) const;
  void damage_for(int dx, int dy, Damage& out, long long& area) const;
  // Moves the kept frame by (dx,dy), leaving out the rows that `redrawn` covers in full width.
  void shift_frame(int dx, int dy, const std::vector<SDL_Rect>& redrawn);

  TTF_Font* font(const FontDesc& fd, int px = 0);
  float spacing(const FontDesc& fd, TTF_Font* f) const;
  float measure(TTF_Font* f, std::string_view text);
  TextBlock make_text_block(const TextDraw& t, TTF_Font* f, float sep);
  void evict_texts();

  Ptr<SDL_Surface> dummy_;  // the renderer's own surface; frames go to the targets
  Ptr<SDL_Renderer> ren_;
  Ptr<SDL_Texture> target_[2];
  int cur_ = 0;
  int fw_ = 0, fh_ = 0;
  bool have_frame_ = false, full_redraw_ = false;
  std::vector<Cmd> cmds_, last_cmds_;
  std::vector<SDL_Rect> solid_;  // what each of this frame's operations hides, two apiece
  std::vector<SDL_Rect> reach_;  // the pixels each of this frame's operations may touch
  mutable std::vector<SDL_Rect> scratch_rects_[2];
  std::uint64_t next_serial_ = 1ull << 40;  // text blocks; image serials stay below

  std::vector<Image> images_;
  std::unordered_map<std::string, Ptr<TTF_Font>> fonts_;
  std::unordered_map<const FontDesc*, OpenFont> by_desc_;
  std::unordered_map<std::string, TextBlock> texts_;
  std::size_t text_bytes_ = 0;
  std::string key_, scratch_;
  Ptr<TTF_Font> emoji_;
  bool emoji_tried_ = false;
  // Sprites are drawn on a thread of their own too: the font library is used by one at a time.
  mutable std::recursive_mutex ttf_;
};

std::unique_ptr<Backend> make_headless();
std::unique_ptr<Backend> make_window(const BackendOptions& opts);

}  // namespace eng::sdl
