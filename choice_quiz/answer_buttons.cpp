// A tap on a dark button darkens its sisters and empties the typed answer at once; one frame
// later (a timer, so before the steps of that frame) the button lights and writes its letter.
#include "choice_quiz/answer_buttons.hpp"

#include "shell/shell.hpp"

namespace teka::choice {
namespace {

constexpr int kLetterTimer = 0, kResetTimer = 1;

// The picture frame doubles as the button's state: 0 is dark and open to a tap, anything else is
// taken. The millionaire check writes this frame too, including 2.
class AnswerButton : public eng::Instance {
 public:
  explicit AnswerButton(const AnswerButtonRow* row) : row_(row) {}

  void on_create() override {
    image_index = 0;
    image_speed = 0;
  }
  void on_release() override {
    eng::Game& g = game();
    snd::play(g, eng::sound<"STOMBOL">);
    // A button that is already lit stops here after its sound, so tapping it again does not write
    // its letter twice.
    if (frame() != 0) return;
    for (const std::string& s : row_->sisters) g.set_frame(g.object_id(s), 0);
    row_->typed->clear();
    set_timer(kLetterTimer, 1);
    // Both timers start at the tap, so the light is on from frame 1 to frame 10. This timer leaves
    // the typed letter alone and makes the button ready for another tap.
    if (row_->light_resets) set_timer(kResetTimer, 10);
  }
  void on_timer(int n) override {
    if (n == kLetterTimer) {
      image_index = 1;
      *row_->typed += row_->letter;
    } else if (n == kResetTimer) {
      image_index = 0;
      image_speed = 0;
    }
  }

 private:
  const AnswerButtonRow* row_;
};

std::vector<AnswerButtonRow> make_rows() {
  struct Set {
    const char* names[4];
    const char* sprite;  // "${L}" stands for the letter
    std::string* typed;
    bool resets;
  };
  const Set sets[] = {
      {{"O_A_Millionaire", "O_B_Millionaire", "O_C_Millionaire", "O_D_Millionaire"}, "spr_pilihan_mil_", &G.isi, false},
      {{"aaaa", "bbbb", "cccc", "dddd"}, "spr_pilihan_duel_", &G.isi, true},
      {{"aaaa_2", "bbbb_2", "cccc_2", "dddd_2"}, "spr_pilihan_duel_", &G.isi_2, true},
      {{"aaaau", "bbbbu", "ccccu", "ddddu"}, "spr_pilihan_cermat_", &G.isi, false},
  };
  std::vector<AnswerButtonRow> rows;
  for (const Set& s : sets) {
    for (int i = 0; i < 4; ++i) {
      // For the third set and i = 1 the row is bbbb_2 with letter B, sprite spr_pilihan_duel_B and
      // sisters aaaa_2, cccc_2 and dddd_2.
      AnswerButtonRow r;
      r.name = s.names[i];
      r.letter = static_cast<char>('A' + i);
      r.sprite = std::string(s.sprite) + r.letter;
      for (int j = 0; j < 4; ++j)
        if (j != i) r.sisters.push_back(s.names[j]);
      r.typed = s.typed;
      r.light_resets = s.resets;
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

}  // namespace

const std::vector<AnswerButtonRow>& answer_button_rows() {
  // Registered buttons hold pointers into this vector, so it is built once, on the first call, and
  // must not change afterwards.
  static const std::vector<AnswerButtonRow> rows = make_rows();
  return rows;
}

void register_answer_buttons(eng::ObjectRegistry& reg) {
  for (const AnswerButtonRow& r : answer_button_rows())
    reg.add_type<AnswerButton>(r.name, object_def(r.sprite), &r);
}

eng::Instance* millionaire_button(eng::Game& g, char letter) {
  static const char* const names[] = {"O_A_Millionaire", "O_B_Millionaire", "O_C_Millionaire", "O_D_Millionaire"};
  // Keeps the index below within 0..3: C gives 2, a lowercase letter gives nullptr.
  if (letter < 'A' || letter > 'D') return nullptr;
  return g.first(g.object_id(names[letter - 'A']));
}

}  // namespace teka::choice
