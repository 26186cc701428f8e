#include "app/games.hpp"

#include <algorithm>
#include <cmath>

#include "choice_quiz/duel/duel.hpp"
#include "choice_quiz/tables.hpp"
#include "crossword/puzzles.hpp"
#include "engine/utf8.hpp"
#include "puzzle_action/cocok/cocok.hpp"
#include "puzzle_action/flappy/flappy.hpp"
#include "puzzle_action/puzzle/puzzle.hpp"
#include "puzzle_action/susun/susun_kata.hpp"
#include "puzzle_action/write/write.hpp"
#include "shell/state.hpp"
#include "survey_answer/survey.hpp"
#include "typed_answer/games.hpp"

namespace teka {

bool Fingers::interrupted(const std::string& room) {
  eng::Game& g = game();
  return g.ended() || g.dialog_open() || g.room_name() != room;
}

std::string key_object(char c) {
  if (c == ' ') return "o_spasi";
  if (c >= '0' && c <= '9') return std::string("o_") + c;
  if (c == 'A') return "AA_new";
  if (c == 'X') return "X_X_new";
  return std::string("X") + c + "_new";
}

namespace {

// ------------------------------------------------------------------ helpers of the plays

int rows_of(const ContentTable* t) { return t ? static_cast<int>(t->size()) : -1; }

// Steps while the room stays `room`, at most `max` frames; true when it was left.
bool leave(Fingers& f, const std::string& room, int max) {
  for (int i = 0; i < max && !f.game().ended() && f.game().room_name() == room; ++i) f.step();
  return f.game().room_name() != room;
}

// Steps until one of `rooms` (or the menu) is entered, at most `max` frames.
void arrive(Fingers& f, const std::vector<std::string>& rooms, int max) {
  for (int i = 0; i < max && !f.game().ended(); ++i) {
    const std::string& r = f.game().room_name();
    if (r == "RMENU" || std::find(rooms.begin(), rooms.end(), r) != rooms.end()) return;
    f.step();
  }
}

// Empties the typed answer with `eraser` (when given) and types `text` on the answer keyboard.
bool type_keys(Fingers& f, const std::string& text, const std::string& room, const char* eraser = nullptr) {
  if (eraser)
    for (std::size_t n = eng::utf8::length(G.isi); n > 0; --n)
      if (f.interrupted(room) || !f.tap(eraser)) return false;
  for (char c : text)
    if (f.interrupted(room) || !f.tap(key_object(c))) return false;
  return !f.interrupted(room);
}

std::string maybe_short(Fingers& f, std::string s) {
  if (!s.empty() && f.near_miss()) s.pop_back();
  return s;
}

// Typed-answer games: the answer on the keyboard, the check, then the relay.
void play_typed(Fingers& f, const TypedGame& g) {
  const std::string room = g.play_room;
  std::string answer = *g.answer;
  if (answer.empty()) return;
  if (!type_keys(f, maybe_short(f, answer), room) || !f.tap(g.check_obj)) return;
  if (leave(f, room, 400)) arrive(f, {room}, 20);
}

// The crossword: every clue box whose word is not on the grid yet, selected, typed on the
// crossword keys and checked; then the move on to the next puzzle.
void play_crossword(Fingers& f) {
  const std::string room = f.game().room_name();
  const double k = G.skor;
  for (int n = 1; n <= tts::kBoxes; ++n) {
    const tts::Box* box = tts::box(k, n);
    if (!box) return;
    eng::Game& g = f.game();
    eng::Instance* found = g.first(g.object_id(tts::image_name(static_cast<int>(k), n)));
    if (found && found->x == box->x() && found->y == box->y()) continue;
    if (f.interrupted(room) || !f.tap("O_KOTAK_" + std::to_string(n))) return;
    f.step(2);
    for (char c : maybe_short(f, box->word))
      if (f.interrupted(room) || !f.tap(tts::key_name(c))) return;
    if (f.interrupted(room) || !f.tap("ook")) return;
    f.step(11);
  }
  leave(f, room, 200);
}

// The survey: each answer card not yet turned up, its answer typed and checked.
void play_survey(Fingers& f) {
  const std::string room = "r_kinrow";
  const double level = G.skorf;
  if (level < 1 || level > kinrow::kLevels || level != std::floor(level)) return;
  for (int k = 1; k <= 4; ++k) {
    eng::Instance* card = f.game().first(f.game().object_id("ojawaban" + std::to_string(k) + "_kinrow"));
    if (!card || card->x == 240) continue;
    if (!type_keys(f, maybe_short(f, kinrow::answer(static_cast<int>(level), k)), room, "o_penghapus_write") ||
        !f.tap("ook_new"))
      return;
    f.step(101);
  }
  if (leave(f, room, 300)) arrive(f, {room}, 20);
}

const LevelRow* quiz_row(const choice::QuizTable& t, double level) { return choice::row_at(t, level); }

// A choice quiz: the right answer's button, its light a frame later, the check; then the relay.
void play_choice(Fingers& f, const std::string& room, const std::string& button, const char* check, int judge_max,
                 int relay_max) {
  if (!f.tap(button)) return;
  f.step(1);
  if (f.interrupted(room) || !f.tap(check)) return;
  if (leave(f, room, judge_max)) arrive(f, {room}, relay_max);
}

void play_millionaire(Fingers& f) {
  if (const LevelRow* row = quiz_row(choice::millionaire_table(), G.soalm))
    play_choice(f, "r_millionaire", "O_" + row->answer + "_Millionaire", "o_cek_gandam", 200, 20);
}

void play_cermat(Fingers& f) {
  if (const LevelRow* row = quiz_row(choice::cermat_table(), G.soalc))
    play_choice(f, "r_cermat", std::string(4, static_cast<char>(row->answer[0] - 'A' + 'a')) + "u", "o_cek_cermat",
                100, 40);
}

void play_benarsalah(Fingers& f) {
  const std::string room = "r_benar_salah";
  const LevelRow* row = quiz_row(choice::benarsalah_table(), G.skorBS);
  if (!row) return;
  if (!f.tap(row->answer == "B" ? "o_tomb_benar" : "o_tomb_salah")) return;
  if (leave(f, room, 100)) arrive(f, {room}, 40);
}

// The duel: both players answer every question of the level right, then the continue button.
void play_duel(Fingers& f) {
  const std::string room = duel::kPlayRoom;
  static const char* const kButtons[2][4] = {{"aaaa", "bbbb", "cccc", "dddd"}, {"aaaa_2", "bbbb_2", "cccc_2", "dddd_2"}};
  for (int n = 0; n < 2 * duel::kPerLevel; ++n) {
    const int p = n % 2 == 0 ? 2 : 1;
    const double q = p == 1 ? G.soal_1 : G.soal_2;
    const LevelRow* row = duel::table(p) ? duel::table(p)->row(q) : nullptr;
    if (!row || row->answer.empty()) continue;  // this player is done
    if (f.interrupted(room) || !f.tap(kButtons[p - 1][row->answer[0] - 'A'])) return;
    f.step(10);
  }
  f.step(1);
  if (f.interrupted(room) || !f.tap("o_lanjut_duel")) return;
  if (leave(f, room, 5)) arrive(f, {room}, 30);
  f.step(4);
}

void play_susun(Fingers& f) {
  const std::string room = susun::kPlayRoom;
  if (!f.tap("o_ulangi")) return;
  for (char l : maybe_short(f, G.jawabansk))
    if (f.interrupted(room) || !f.tap(std::string("o_rxyz_") + l)) return;
  if (leave(f, room, 5)) arrive(f, {room}, 30);
}

// Cards: both cards of each pair still on the board, one pair after the other.
void play_cards(Fingers& f) {
  const std::string room = f.game().room_name();
  f.step(1);
  for (const auto& p : cocok::pairs()) {
    std::string a = std::string("o_") + p.key + "_a", b = std::string("o_") + p.key + "_b";
    eng::Instance* card = f.game().first(f.game().object_id(a));
    if (!card || card->y >= cocok::kOffBoard) continue;
    if (f.interrupted(room) || !f.tap(a) || f.interrupted(room) || !f.tap(b)) return;
    f.step(4);
  }
  leave(f, room, 60);
}

void play_typing(Fingers& f) {
  const std::string room = typing::kPlayRoom;
  if (f.tap("o_mulai_mengetik")) f.step(typing::kKeysAfter + 1);
  const std::string phrase = G.jawabanw;
  if (phrase.empty() || !type_keys(f, maybe_short(f, phrase), room)) return;
  if (leave(f, room, 40)) arrive(f, {room}, typing::kRelayFrames + 5);
}

// The picture puzzle: every part dragged onto its slot, then yes to "Lanjut ?".
void play_puzzle(Fingers& f) {
  namespace pz = puzzle;
  const std::string room = pz::kRoom;
  eng::Game& g = f.game();
  const double picture = G.skorPZ;
  auto centre = [&g](int slot, float& x, float& y) {  // on the screen
    x = g.to_view_x(pz::kBoardX + (slot % pz::kGrid) * pz::kPart + pz::kPart / 2);
    y = g.to_view_y(pz::kBoardY + (slot / pz::kGrid) * pz::kPart + pz::kPart / 2);
  };
  f.step(1);
  for (int s = 0; s < pz::kTiles; ++s) {
    std::vector<pz::Tile*> tiles;
    g.for_each_as<pz::Tile>(g.object_id("obj_puzzle"), [&](pz::Tile& t) { tiles.push_back(&t); });
    if (tiles.size() != static_cast<std::size_t>(pz::kTiles)) return;
    std::sort(tiles.begin(), tiles.end(), [](pz::Tile* a, pz::Tile* b) { return a->cur_index < b->cur_index; });
    if (tiles[static_cast<std::size_t>(s)]->goal_index == s) continue;
    auto from = std::find_if(tiles.begin(), tiles.end(), [&](pz::Tile* t) { return t->goal_index == s; });
    if (from == tiles.end() || f.interrupted(room)) return;
    // Slots only from here: a frame may end the room and its tiles.
    const int to_slot = (*from)->cur_index;
    std::vector<int> marked;
    for (pz::Tile* t : tiles)
      if (t->selected) marked.push_back(t->cur_index);
    // A mark left by a stray tap would swap another pair too: a tap on it clears it first.
    float x0, y0, x1, y1;
    for (int m : marked) {
      if (f.interrupted(room)) return;
      centre(m, x0, y0);
      f.press_at(x0, y0);
      f.release_at(x0, y0);
    }
    if (f.interrupted(room)) return;
    centre(s, x0, y0);
    centre(to_slot, x1, y1);
    f.press_at(x0, y0);
    f.move_to(x1, y1);
    f.release_at(x1, y1);
  }
  for (int i = 0; i < 30 && !g.dialog_open() && !g.ended(); ++i) f.step();
  if (!g.dialog_open()) return;
  f.answer_dialog("ya");
  for (int i = 0; i < 5 && G.skorPZ == picture; ++i) f.step();
}

// The flappy game: into each question gate, its answer from the table; then up to the finish.
void play_flappy(Fingers& f) {
  const std::string room = f.game().room_name();
  const ContentTable* table = flappy_table();
  if (!table) return;
  eng::Game& g = f.game();
  int gates = 0;
  for (int i = 0; i < 1500 && !g.ended() && g.room_name() == room; ++i) {
    if (const eng::Dialog* d = g.dialog()) {
      if (d->kind != eng::Dialog::Kind::TextInput) return;
      std::string answer;
      for (const auto& row : table->rows())
        if (row.question == d->text) answer = row.answer;
      f.answer_dialog(maybe_short(f, answer));
      gates += !answer.empty();
      continue;
    }
    eng::Instance* p = g.first(g.object_id("o_player"));
    eng::Instance* fin = g.first(g.object_id("o_finish"));
    std::string button = "o_lompat";
    bool open = g.first(g.object_id("o_pertanyaan")) == nullptr && g.first(g.object_id("o_pertanyaan2")) == nullptr &&
                g.first(g.object_id("o_pertanyaan3")) == nullptr;
    if (open && p && fin) {
      eng::RectF fb = fin->bbox();
      double cx = fb.x + fb.w / 2;
      if (p->y <= fb.y + fb.h + 30) button = cx < p->x - 8 ? "o_kiri" : cx > p->x + 8 ? "o_kanan" : "o_lompat";
    }
    eng::Instance* b = g.first(g.object_id(button));
    if (!b) return;
    eng::RectF bb = b->bbox();
    float x = g.to_view_x(bb.x + bb.w / 2), y = g.to_view_y(bb.y + bb.h / 2);
    f.press_at(x, y);
    f.release_at(x, y);
    f.step(open ? 2 : 6);
  }
  (void)gates;
}

// Find-the-difference: the three spots of the room.
void play_dif(Fingers& f) {
  const std::string room = f.game().room_name();
  for (const char* spot : {"o_dif_benar_1", "o_dif_benar_2", "o_dif_benar_3"}) {
    if (f.interrupted(room) || !f.tap(spot)) return;
    f.step(1);
  }
  leave(f, room, 40);
}

std::vector<std::string> numbered(const std::string& first, const std::string& stem, int from, int to) {
  std::vector<std::string> v;
  if (!first.empty()) v.push_back(first);
  for (int i = from; i <= to; ++i) v.push_back(stem + std::to_string(i));
  return v;
}

KeeperRow keeper(const char* name, const char* file, double* level, double* saved, int wrap = 0, bool hold = false,
                 bool zero_klik = false, std::function<void()> extra = {}) {
  return KeeperRow{name, file, level, saved, wrap, hold, zero_klik, std::move(extra)};
}

TableNeed table(const std::string& file, int rows, std::function<const ContentTable*()> t) {
  return TableNeed{file, rows, [t] { return rows_of(t()); }};
}

// Score files and keepers of the typed-answer games, by key.
struct TypedKeeper {
  const char* key;
  const char* title;
  const char* keeper;
  const char* file;
  bool hold;
};
constexpr TypedKeeper kTypedKeepers[] = {
    {"vorn", "Tebak Siapa Aku", "oglobalskor_vorn", "dolm.ini", true},
    {"TK", "Tebak Kata", "oglobalskor_TK", "tekata.ini", true},
    {"gambar", "Tebak Gambar", "oglobalskor_gambar", "gambar.ini", true},
    {"TL", "Tebak Lucu", "oglobalskor_TL", "telucu.ini", true},
    {"anime", "Kuis Anime", "oglobalskor_anime", "anime.ini", false},
    {"inggris", "Bahasa Inggris", "oglobalskor_inggris", "inggris.ini", false},
    {"mos", "Teka-Teki MOS", "oglobalskor_mos", "mos.ini", true},
    {"kode", "Tebak Kode", "oglobalskor_kode", "kode.ini", true},
    {"hitung", "Hitung Gambar", "oglobalskor_hitung", "hitung.ini", true},
    {"drov", "Salah Dengar", "oglobalskor_drov", "drov.ini", false},
    {"masakan", "Tebak Masakan", "oglobalskor_masakan", "mskn.ini", false},
};

constexpr const char* kEraser = "o_penghapus_write";  // the answer keyboard's delete key

GameRow typed_row(const TypedKeeper& k) {
  const TypedGame* t = typed_game(k.key);
  GameRow r;
  r.key = k.key;
  r.title = k.title;
  r.tile = t->tile_obj;
  r.keeper = keeper(k.keeper, k.file, t->level, t->saved, 0, k.hold);
  if (r.key == "masakan")
    r.keeper.reset_extra = [] {
      G.jawabanms.clear();
      G.ms = 0;
    };
  r.levels = t->last;
  r.rooms = {t->play_room};
  r.tables = {TableNeed{t->content_file, t->last, [t] { return rows_of(t->table); }}};
  r.play = [t](Fingers& f) { play_typed(f, *t); };
  r.done_score = t->last + 1;
  r.enter = t->check_obj;
  r.erase = kEraser;
  return r;
}

std::vector<GameRow> make_games() {
  std::vector<GameRow> v;
  for (const TypedKeeper& k : kTypedKeepers) v.push_back(typed_row(k));
  auto add = [&](GameRow r) { v.push_back(std::move(r)); };
  GameRow r;

  r = {};
  r.key = "tts"; r.title = "Teka-Teki Silang"; r.tile = "o_main_tts";
  r.keeper = keeper("oglobalskor", "xyz.ini", &G.skor, &G.high, 0, true, false, [] {
    G.skorjawaban = 0;
    G.soal.clear();
  });
  r.levels = tts::kPuzzles; r.rooms = numbered("", "soal", 1, tts::kPuzzles);
  r.play = play_crossword; r.play_chance = 0.1; r.done_score = tts::kPuzzles + 1;
  // Its own keys; a digit picks the clue box of that number.
  r.key_of = [](char c) {
    if (c >= 'A' && c <= 'Z') return tts::key_name(c);
    if (c >= '1' && c < '1' + tts::kBoxes) return "O_KOTAK_" + std::string(1, c);
    return std::string();
  };
  r.enter = "ook"; r.erase = "Openghapus";
  add(r);

  r = {};
  r.key = "kinrow"; r.title = "Survei Berkata"; r.tile = "o_main_kinrow";
  r.keeper = keeper("oglobalskor_kinrow", "kinrow.ini", &G.skorf, &G.highf, 0, true, false, [] { G.skorjawabanf = 0; });
  r.levels = kinrow::kLevels; r.rooms = {"r_kinrow"};
  r.tables = {table("kinrow.json", kinrow::kLevels, survey_table)};
  r.play = play_survey; r.play_chance = 0.08; r.done_score = kinrow::kLevels + 1;
  r.enter = "ook_new"; r.erase = kEraser;
  add(r);

  // The choice quizzes and the duel start over after their last level.
  r = {};
  r.key = "millionaire"; r.title = "Kuis Jutawan"; r.tile = "o_main_millionaire";
  r.keeper = keeper("oglobalskor_millionaire", "millionaire.ini", &G.soalm, &G.highm, 40, false, true, [] {
    G.b = 0;
    G.skorjawabanm = 0;
  });
  r.levels = 40; r.rooms = {"r_millionaire"};
  r.tables = {table("millionaire.json", 40, [] { return choice::millionaire_table().table; })};
  r.play = play_millionaire; r.play_chance = 0.1; r.done_score = 1;
  r.enter = "o_cek_gandam";
  r.choices = {{'A', "O_A_Millionaire"}, {'B', "O_B_Millionaire"}, {'C', "O_C_Millionaire"}, {'D', "O_D_Millionaire"}};
  add(r);

  r = {};
  r.key = "cermat"; r.title = "Cerdas Cermat"; r.tile = "o_main_cermat";
  r.keeper = keeper("oglobalskor_cermat", "cermat.ini", &G.soalc, &G.highc, 40, false, false, [] { G.nyawac = 0; });
  r.levels = 40; r.rooms = {"r_cermat"};
  r.tables = {table("cermat.json", 40, [] { return choice::cermat_table().table; })};
  r.play = play_cermat; r.play_chance = 0.1; r.done_score = 1;
  r.enter = "o_cek_cermat";
  r.choices = {{'A', "aaaau"}, {'B', "bbbbu"}, {'C', "ccccu"}, {'D', "ddddu"}};
  add(r);

  r = {};
  r.key = "besalah"; r.title = "Benar atau Salah"; r.tile = "o_main_besalah";
  r.keeper = keeper("o_globalskor_benarsalah", "benarsalah.ini", &G.skorBS, &G.highBS, 40, false, false,
                    [] { G.nyawaBS = 0; });
  r.levels = 40; r.rooms = {"r_benar_salah"};
  r.tables = {table("benarsalah.json", 40, [] { return choice::benarsalah_table().table; })};
  r.play = play_benarsalah; r.play_chance = 0.1; r.done_score = 1;
  r.choices = {{'B', "o_tomb_benar"}, {'S', "o_tomb_salah"}};  // Benar, Salah
  add(r);

  r = {};
  r.key = "duel"; r.title = "Duel Otak"; r.tile = "o_main_duotak";
  r.keeper = keeper("oglobalskor_Duel_otak", "duotak.ini", &G.buka, &G.high_buka, duel::kLevels, false, false, [] {
    G.benar_1 = G.benar_2 = G.nyawa_1 = G.nyawa_2 = 0;
    G.soal_1 = G.soal_2 = G.berakhir_1 = G.berakhir_2 = G.total_berakhir = 0;
  });
  r.levels = duel::kLevels; r.rooms = {duel::kPlayRoom};
  r.tables = {table(duel::content_file(1), duel::kQuestions, [] { return duel::table(1); }),
              table(duel::content_file(2), duel::kQuestions, [] { return duel::table(2); })};
  r.play = play_duel; r.play_chance = 0.05; r.ends_in_menu = false; r.done_score = 1;
  r.choices = {{'A', "aaaa"}, {'B', "bbbb"}, {'C', "cccc"}, {'D', "dddd"}};
  add(r);

  r = {};
  r.key = "susun"; r.title = "Susun Kata"; r.tile = "o_main_kata";
  r.keeper = keeper("oglobalskor_skata", "susun.ini", &G.skorsk, &G.highsk, 0, true, false, [] {
    G.klik_kata = 0;
    G.jawabansk.clear();
  });
  r.levels = susun::kLevels; r.rooms = {susun::kPlayRoom};
  r.tables = {table(susun::kContentFile, susun::kLevels, susun::table)};
  r.play = play_susun; r.done_score = susun::kLevels + 1;
  for (char c : std::string("ABCDEF")) r.choices.emplace_back(c, std::string("o_rxyz_") + c);  // its lettered pieces
  add(r);

  r = {};
  r.key = "cocok"; r.title = "Cocokkan Kartu"; r.tile = "o_main_cocok";
  r.keeper = keeper("oglobalskor_cocok", "cck.ini", &G.skorcck, &G.highcck, 0, false, false, [] {
    G.klikcck = 0;
    G.cck = 0;
    G.jawabancck.clear();
  });
  r.rooms = cocok::rooms(); r.levels = static_cast<int>(r.rooms.size());
  r.play = play_cards; r.play_chance = 0.1; r.done_score = r.levels + 1;
  add(r);

  r = {};
  r.key = "write"; r.title = "Ayo Mengetik"; r.tile = "o_main_write";
  r.keeper = keeper("oglobalskor_write", "write.ini", &G.skorw, &G.highw);
  r.levels = typing::kPhrases; r.rooms = {typing::kPlayRoom};
  r.tables = {table(typing::kContentFile, typing::kPhrases, typing::table)};
  r.play = play_typing; r.play_chance = 0.1; r.done_score = typing::kPhrases;  // the saved phrase stops at the last
  r.enter = "o_mulai_mengetik"; r.erase = kEraser;
  add(r);

  r = {};
  r.key = "puzzle"; r.title = "Puzzle Gambar"; r.tile = "obj_main";
  r.keeper = keeper("oglobalskor_puzzle", "puzzle.ini", &G.skorPZ, &G.highp);
  r.levels = puzzle::kPictures; r.first_level = 0; r.rooms = {puzzle::kRoom};
  r.play = play_puzzle; r.play_chance = 0.03; r.ends_in_menu = false; r.done_score = puzzle::kPictures - 1;
  add(r);

  r = {};
  r.key = "flappy"; r.title = "Pesawat Pintar"; r.tile = "o_main_SF";
  r.keeper = keeper("oglobalskor_smart_flappy", "flappy.ini", &G.skorSF, &G.highSF);
  r.levels = 4; r.rooms = numbered("", "room", 45, 48);
  r.tables = {table("flappy.json", 12, flappy_table)};  // three gates a level
  r.play = play_flappy; r.play_chance = 0.2; r.done_score = 5;  // the plane sinks
  r.arrows = {"o_kiri", "o_lompat", "o_kanan"};
  add(r);

  r = {};
  r.key = "dif"; r.title = "Cari Perbedaan"; r.tile = "o_main_dif";
  r.keeper = keeper("oglobalskor_dif", "dif.ini", &G.skordif, &G.highdif, 0, false, false, [] {
    G.klikdif = 0;
    G.dif = 0;
    G.jawabandif.clear();
  });
  r.levels = 10; r.rooms = numbered("r_dif", "r_dif", 2, 10);
  r.play = play_dif; r.play_chance = 0.35; r.done_score = 11;  // three wrong taps lose the room
  add(r);
  return v;
}

}  // namespace

const std::vector<GameRow>& games() {
  static const std::vector<GameRow> rows = make_games();
  return rows;
}

const GameRow* game_by_key(const std::string& key) {
  for (const GameRow& r : games())
    if (r.key == key) return &r;
  return nullptr;
}

const GameRow* game_in_room(const std::string& room) {
  for (const GameRow& r : games())
    if (std::find(r.rooms.begin(), r.rooms.end(), room) != r.rooms.end()) return &r;
  return nullptr;
}

const std::vector<KeeperRow>& keeper_rows() {
  static const std::vector<KeeperRow> rows = [] {
    std::vector<KeeperRow> v{keeper("oglobalskor_coin", "coins.ini", &G.coins, &G.high_coins)};
    for (const GameRow& g : games()) v.push_back(g.keeper);
    return v;
  }();
  return rows;
}

}  // namespace teka
