// Lays the layout check's screenshots out as one contact sheet: one row per game, its states left
// to right in the order they were played (the files' times), each under its name.
// Usage: teka-contact-sheet SHOTS_DIR OUT.png [SCALE] [GAME...]   (SCALE 0.1..1, default 0.5)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/raster.hpp"
#include "tools/sheet.hpp"

namespace fs = std::filesystem;

namespace {

// Pixels left at the sheet's edges and between pictures; rows stand two gaps apart.
constexpr int kGap = 10;

struct Shot {
  fs::path path;
  fs::file_time_type time;
  std::string state;
};

// Converting to RGBA32 gives four bytes per pixel in a fixed order whatever the PNG's own format,
// which is what the copy below counts on. On failure the function returns false and leaves the
// output bitmap as it was.
bool load_png(const fs::path& p, eng::Bitmap& out) {
  SDL_Surface* loaded = IMG_Load(p.string().c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  out = eng::Bitmap(s->w, s->h);
  // Copied row by row because a surface's pitch may be larger than width * 4.
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, s->w * 4,
                out.at(0, y));
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SHOTS_DIR OUT.png [SCALE] [GAME...]\n", argv[0]);
    // Exit code 2 means bad arguments, 1 that the sheet could not be made.
    return 2;
  }
  const fs::path dir = argv[1];
  const std::string out = argv[2];
  float scale = 0.5f;
  int first_game = 3;
  if (argc > 3) {
    const std::string a = argv[3];
    auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), scale);
    if (ec == std::errc() && end == a.data() + a.size()) {
      first_game = 4;
      if (scale < 0.1f || scale > 1.0f) {
        std::fprintf(stderr, "SCALE must lie in 0.1..1\n");
        return 2;
      }
    }
  }
  // Empty when no game is named, and then every game is kept.
  std::vector<std::string> only(argv + first_game, argv + argc);

  // Games by their first shot's time, states by their own.
  std::map<std::string, std::vector<Shot>> games;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".png") continue;
    // The first dash ends the game's name, so a state may contain dashes but a game may not.
    const auto dash = name.find('-');
    if (dash == std::string::npos) continue;
    const std::string game = name.substr(0, dash);
    if (!only.empty() && std::find(only.begin(), only.end(), game) == only.end()) continue;
    // The 5 is the dash plus ".png". For "quiz-level_2.png" the size is 16 and the dash sits at 4,
    // so 16 - 4 - 5 = 7 characters remain: "level_2", shown as "level 2".
    std::string state = name.substr(dash + 1, name.size() - dash - 5);
    std::replace(state.begin(), state.end(), '_', ' ');
    games[game].push_back({e.path(), e.last_write_time(), state});
  }
  // A filter that matches no shot ends here too, so past this point each game has at least one
  // shot and front() below is valid.
  if (ec || games.empty()) {
    std::fprintf(stderr, "no GAME-STATE.png shots in %s\n", dir.string().c_str());
    return 1;
  }
  // A map stays in key order, so the games move to a vector that can be sorted by time.
  std::vector<std::pair<std::string, std::vector<Shot>>> rows(games.begin(), games.end());
  // This must come before the sort of the rows, which takes front() as a game's earliest shot.
  for (auto& [g, shots] : rows)
    std::sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.time < b.time; });
  // Stable, so games whose first shots have equal times stay in name order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.second.front().time < b.second.front().time; });

  return sheet::run([&] {
    sheet::Canvas canvas;
    eng::Backend* backend = canvas.backend.get();
    const eng::FontDesc* font = canvas.font;
    const float label_h = canvas.label_h;

    struct Placed {
      eng::ImageId img;
      int x, y, w, h;
    };
    // Positions are collected first and drawn later, because the frame needs the sheet's final
    // size.
    std::vector<Placed> placed;
    std::vector<sheet::Label> labels;
    int y = kGap, sheet_w = 0;
    for (const auto& [game, shots] : rows) {
      labels.push_back({game, kGap, y, eng::Color{255, 214, 90, 255}});
      y += static_cast<int>(label_h) + 4;
      int x = kGap, row_h = 0;
      for (const Shot& s : shots) {
        eng::Bitmap bm;
        if (!load_png(s.path, bm)) {
          std::fprintf(stderr, "cannot read %s\n", s.path.string().c_str());
          return 1;
        }
        // The cast rounds down, so a tiny picture could shrink to nothing without the minimum of
        // 1.
        const int w = std::max(1, static_cast<int>(bm.w * scale)), h = std::max(1, static_cast<int>(bm.h * scale));
        placed.push_back({backend->upload(eng::resize(bm, w, h)), x, y + static_cast<int>(label_h) + 2, w, h});
        // Long state names are cut to their picture's width.
        std::string label = s.state;
        while (label.size() > 1 && backend->text_width(*font, label) > static_cast<float>(w)) {
          label.pop_back();
          while (!label.empty() && (static_cast<unsigned char>(label.back()) & 0xC0) == 0x80) label.pop_back();
          if (backend->text_width(*font, label + "...") <= static_cast<float>(w)) {
            label += "...";
            break;
          }
        }
        labels.push_back({label, x, y, eng::Color{225, 225, 235, 255}});
        x += w + kGap;
        row_h = std::max(row_h, h + static_cast<int>(label_h) + 2);
      }
      // x already includes the gap after the last picture, which becomes the right margin: two
      // pictures 240 wide take x from 10 to 260 to 510.
      sheet_w = std::max(sheet_w, x);
      y += row_h + 2 * kGap;
    }

    backend->begin_frame(sheet_w, y, true);
    backend->clear(eng::Color{40, 40, 48, 255});
    for (const Placed& p : placed) {
      const float w = static_cast<float>(p.w), h = static_cast<float>(p.h);
      // One pixel larger on each side and drawn before the picture, so only a thin border stays
      // visible.
      backend->fill_rect(static_cast<float>(p.x - 1), static_cast<float>(p.y - 1), w + 2, h + 2,
                         eng::Color{110, 110, 120, 255}, 1.0f);
      backend->draw_image(p.img, 0, 0, w, h, static_cast<float>(p.x), static_cast<float>(p.y), w, h, 1.0f);
    }
    if (!canvas.finish(labels, out)) return 1;
    std::printf("%s: %zu games, %zu shots, %dx%d\n", out.c_str(), rows.size(), placed.size(), sheet_w, y);
    return 0;
  });
}
