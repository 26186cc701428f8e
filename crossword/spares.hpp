#pragma once
// Three objects of the crossword's set that no room holds (a skip object, a hint display with a
// 240-entry table of its own, a skip button), and the display's table (content/tts_spare.json).
#include <filesystem>
#include <string>

#include "engine/game.hpp"

namespace teka {

struct SpareHint {
  std::string text1, text2;
};

// Entry `skor` (1..240); nullptr for any other counter.
const SpareHint* spare_hint(double skor);
// Throws ContentError naming the file and the entry.
void load_spare_hints(const std::filesystem::path& file);

// o_lewati2: when its timer 1 runs out with `a` above 1 and a puzzle counter N of 1 to 40, goes
// to the next room with the counter at N + 1 and the found-answer count at 4 × N.
class SkipObject : public eng::Instance {
 public:
  double a = 0;
  void on_create() override;
  void on_timer(int n) override;
};

// OPETUNJUK_new_new: draws entry `skor`'s first text from stage 1, both from stage 2.
class SpareHintDisplay : public eng::Instance {
 public:
  double a = 0;
  void on_create() override;
  void on_release() override;
  void on_draw() override;
};

// olewati: a release shows frame 0.
class SkipButton : public eng::Instance {
 public:
  double a = 0;
  void on_create() override;
  void on_release() override;
};

}  // namespace teka
