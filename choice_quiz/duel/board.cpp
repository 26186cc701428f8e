// The board `o_papan_tulis`: the duel room's music and the end of each player's level. The
// typing game shows it too; there its step finds none of the duel's objects and changes nothing.
#include "choice_quiz/duel/board.hpp"

#include <vector>

#include "shell/shell.hpp"

namespace teka::duel {
namespace {

using eng::Game;
using eng::ObjId;

const char* const kSets[2][6] = {{"o_soal_duel_1", "o_jawaban_1", "aaaa", "bbbb", "cccc", "dddd"},
                                 {"o_soal_duel_2", "o_jawaban_2", "aaaa_2", "bbbb_2", "cccc_2", "dddd_2"}};
const char* const kJointShown[] = {"o_kembali_lagi_1", "o_kembali_lagi_2", "o_hasil_besar_1", "o_hasil_besar_2"};
const char* const kStanding[] = {"o_hasil_1", "o_hasil_2"};

class Board : public eng::Instance {
 public:
  void on_create() override {
    game().sound_stop_all();
    set_timer(0, 3);
    G.berakhir_1 = G.berakhir_2 = 0;
    G.benar_1 = G.benar_2 = 0;
  }
  void on_timer(int n) override {
    if (n == 0) game().sound_loop(snd::id(game(), eng::sound<"sdbacks">), 1);
  }
  void on_step() override {
    Game& g = game();
    if (G.berakhir_1 == 6) hide(0);
    if (G.berakhir_2 == 6) hide(1);
    if (G.total_berakhir == 2) {
      for (const char* o : kJointShown) g.set_x(g.object_id(o), 215);
      for (const char* o : kStanding) g.set_x(g.object_id(o), 1000);
      hide(0);
      hide(1);
    }
  }

 private:
  // Acting on an object the room does not hold changes nothing.
  void hide(int player) {
    Game& g = game();
    for (const char* o : kSets[player]) g.deactivate(g.object_id(o));
  }
};

}  // namespace

void register_board(eng::ObjectRegistry& reg) {
  reg.add_type<Board>("o_papan_tulis", object_def("spr_papan_tulis", 20));
}

}  // namespace teka::duel
