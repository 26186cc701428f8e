// Single-use letter tiles BB..ZZ: each types its letter once and stays spent until a tap on an
// unselected clue box sets every instance's frame back to 0.
#include "crossword/crossword.hpp"
#include "shell/shell.hpp"

namespace teka {
namespace {

class LetterTile : public eng::Instance {
 public:
  explicit LetterTile(char letter) : letter_(letter) {}
  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_release() override {
    if (frame() == 0) G.isi += letter_;  // bare, and with no length limit
    image_index = 1;
    snd::play(game(), eng::sound<"STOMBOL">);
  }

 private:
  char letter_;
};

}  // namespace

void register_letter_tiles(eng::ObjectRegistry& reg) {
  for (char c = 'B'; c <= 'Z'; ++c)
    reg.add_type<LetterTile>(std::string(2, c), object_def(std::string("spr_tts_tile_") + c), c);
}

}  // namespace teka
