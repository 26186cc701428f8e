#pragma once
// What the review sheets (teka-sprite-sheet, teka-contact-sheet) share: a headless backend over
// the game's assets, and the last step of a sheet: its labels drawn, the PNG written.
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "engine/backend.hpp"

namespace sheet {

struct Label {
  std::string text;
  int x, y;
  eng::Color color{235, 235, 245, 255};
};

struct Canvas {
  eng::AssetDB assets;
  std::unique_ptr<eng::Backend> backend;
  const eng::FontDesc* font = nullptr;  // the labels'
  float label_h = 0;

  Canvas() {
    assets.load(std::string(TEKA_SOURCE_DIR) + "/assets");
    eng::BackendOptions opts;
    opts.headless = true;
    backend = eng::make_backend(opts);
    backend->init_assets(assets);
    font = assets.font("default");
    if (!font) throw std::runtime_error("assets name no default font");
    label_h = backend->line_height(*font);
  }

  // Draws the labels over the frame begun, ends it and writes it to `out`; false (said) if it
  // cannot be written.
  bool finish(const std::vector<Label>& labels, const std::string& out) {
    for (const Label& l : labels) {
      eng::TextDraw t;
      t.font = font;
      t.text = l.text;
      t.x = static_cast<float>(l.x);
      t.y = static_cast<float>(l.y);
      t.color = l.color;
      backend->draw_text(t);
    }
    backend->end_frame();
    if (backend->save_png(out)) return true;
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return false;
  }
};

// A sheet tool's body: its exit status, or 1 with the message of whatever it threw.
template <class Body>
int run(Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace sheet
