/*
 * Describes each typed-answer game as one row of settings and ties it to its content table. The
 * rows are built once, on first use, and hold pointers to the live level, saved and answer values
 * in G, so reading through a row sees the current state. Loading content fills a separate list of
 * tables and points each row at its own; until then, or when a game's file is absent, the row
 * works without a table. Answers are checked against the live answer first and the table second.
 */
#include "typed_answer/games.hpp"

#include <filesystem>

#include "shell/state.hpp"

namespace teka {
namespace {

// Builds the rows in a fixed order, reusing one scratch row. Only addresses of G's fields are
// taken here, not their values.
std::vector<TypedGame> make_rows() {
  std::vector<TypedGame> v;
  auto add = [&](TypedGame g) { v.push_back(std::move(g)); };
  // Colours are packed with red in the lowest byte: 8421376 is 0x808000, which is teal in that
  // order but would be olive with red on top.
  const int white = 16777215, green = 32768, teal = 8421376, black = 0;

  TypedGame g;
  g = {};
  g.key = "vorn"; g.content_file = "dolm.json"; g.last = 120;
  g.level = &G.skora; g.saved = &G.higha; g.answer = &G.jawabana;
  g.play_room = "r_dolm"; g.relay_room = "r_extra_dolm";
  g.content_obj = "o_soal_dan_jawaban_vorn";
  g.answer_font = eng::font<"ffjawab">; g.answer_color = white; g.answer_y = 435;
  g.question_font = eng::font<"ffdrov_besar">; g.question_color = green; g.question_y = 118; g.wrap = 310;
  g.check_obj = "o_cek_vorn"; g.check = Check::B; g.mark_x = 230; g.right_sound = eng::sound<"SDBENAR">; g.wrong_sound = eng::sound<"SDSALAHXX">;
  g.relay_obj = "o_lanjut_vorn";
  g.hint_obj = "o_petunjuk_vorn"; g.hint = HintMode::TwoStage; g.hint_y = 373; g.arrow_x = 161;
  g.tile_obj = "o_main_vorn"; g.reset = 1;
  add(g);

  // Clearing the scratch row before each game puts every field back to its default. Without it a
  // setting left out below, such as wrong_sound here, would carry over from the game before.
  g = {};
  g.key = "TK"; g.content_file = "tekata.json"; g.last = 112;
  g.level = &G.skortk; g.saved = &G.hightk; g.answer = &G.jawabantk;
  g.play_room = "r_tekata"; g.relay_room = "r_extra_tekata";
  g.content_obj = "o_soal_dan_jawaban_TK";
  g.answer_font = eng::font<"ffdrov_big">; g.answer_y = 421;
  g.question_font = eng::font<"ffdrov_big">; g.question_color = green; g.question_y = 109; g.wrap = 330;
  g.check_obj = "o_ok_cek_tekata"; g.check = Check::A; g.mark_x = 225; g.right_sound = eng::sound<"SDBENAR">;
  g.hint_obj = "o_petunjuk_tk"; g.hint_y = 370; g.arrow_x = 171;
  g.tile_obj = "o_tebak_kata"; g.reset = 0;
  add(g);

  g = {};
  g.key = "gambar"; g.content_file = "gambar.json"; g.last = 89;
  g.level = &G.skorg; g.saved = &G.highg; g.answer = &G.jawabang;
  g.play_room = "r_gambar"; g.relay_room = "r_extra_gambar";
  // A picture stands in for the question text, so the loader does not ask this game's rows for a
  // question, and no question font or position is set.
  g.content_obj = "o_jawaban_tegambar"; g.question = Question::Picture;
  g.picture_obj = "o_tebak_gambar"; g.picture_sprite = "spr_tebak_gambar";
  g.answer_font = eng::font<"ffdrov_besar">; g.answer_y = 525;
  g.check_obj = "o_ok_cek_tegambar"; g.check = Check::A; g.mark_x = 225; g.right_sound = eng::sound<"SDBENAR">;
  g.hint_obj = "o_petunjuk_tgr"; g.hint_y = 486; g.hint_font = eng::font<"ffdrov">; g.arrow_x = 161;
  g.tile_obj = "o_main_tgr"; g.reset = 1;
  add(g);

  g = {};
  g.key = "TL"; g.content_file = "lucu.json"; g.last = 52;
  g.level = &G.soalTL; g.saved = &G.hightTL; g.answer = &G.jawabanTL;
  g.play_room = "r_lucu"; g.relay_room = "r_extra_lucu";
  g.content_obj = "o_soal_dan_jawaban_TL";
  g.answer_font = eng::font<"ffdrov_big">; g.answer_y = 435;
  g.question_font = eng::font<"ffdrov_big">; g.question_color = green; g.question_y = 122; g.wrap = 330;
  g.check_obj = "o_ok_cek_TL"; g.check = Check::B; g.mark_x = 230; g.right_sound = eng::sound<"SDBENAR">; g.wrong_sound = eng::sound<"SDSALAHXX">;
  g.hint_obj = "o_petunjuk_TL"; g.hint_y = 355; g.hint_font = eng::font<"ffdrov">; g.arrow_x = 163;
  g.tile_obj = "o_main_lucu"; g.reset = 1;
  add(g);

  g = {};
  g.key = "anime"; g.content_file = "anime.json"; g.last = 90;
  g.level = &G.skorAN; g.saved = &G.highAN; g.answer = &G.jawabanAN;
  g.play_room = "r_anime"; g.relay_room = "r_extra_anime";
  g.content_obj = "o_soal_jawaban_anime";
  g.answer_font = eng::font<"ffdrov_besar">; g.answer_y = 408;
  g.question_font = eng::font<"ffdrov_besar">; g.question_color = green; g.question_y = 108; g.wrap = 330;
  // No sounds are named for this game, so both keep their defaults.
  g.check_obj = "o_cek_anime"; g.check = Check::B; g.mark_x = 215;
  // In this hint mode the loader does not require hint1 and hint2, so the content file may leave
  // them out.
  g.hint_obj = "o_petunjuk_anime"; g.hint = HintMode::Answer; g.hint_x = 215; g.hint_y = 348; g.hint_font = eng::font<"ffdrov">;
  g.arrow_x = 163; g.hint_frame_reset = true;
  g.tile_obj = "o_main_teanime"; g.solved_above = true; g.reset = 1;
  add(g);

  g = {};
  g.key = "inggris"; g.content_file = "inggris.json"; g.last = 120;
  g.level = &G.skoring; g.saved = &G.highing; g.answer = &G.jawabaning;
  g.play_room = "r_inggris"; g.relay_room = "r_extra_inggris";
  g.content_obj = "o_soal_jawaban_inggris";
  g.answer_font = eng::font<"ffdrov_big">; g.answer_y = 430;
  g.question_font = eng::font<"ffdrov_besar">; g.question_color = green; g.question_y = 122; g.wrap = 320;
  g.check_obj = "o_cek_inggris"; g.check = Check::B; g.mark_x = 215; g.right_sound = eng::sound<"SDBENAR">;
  g.hint_obj = "o_petunjuk_inggris"; g.hint = HintMode::Answer; g.hint_x = 215; g.hint_y = 372; g.arrow_x = 163;
  g.hint_click = false; g.hint_frame_reset = true;
  g.tile_obj = "o_main_inggris"; g.solved_above = true; g.reset = 1;
  add(g);

  g = {};
  g.key = "mos"; g.content_file = "mos.json"; g.last = 30;
  g.level = &G.skorz; g.saved = &G.highz; g.answer = &G.jawabanz;
  g.play_room = "r_mos"; g.relay_room = "r_extra_mos";
  g.content_obj = "o_soal_dan_jawaban_mos";
  g.answer_font = eng::font<"ffdrov_big">; g.answer_y = 405;
  g.question_font = eng::font<"ffdrov_big">; g.question_color = green; g.question_y = 116; g.wrap = 330;
  g.check_obj = "o_ok_cek_mos"; g.check = Check::A; g.mark_x = 225; g.right_sound = eng::sound<"SDBENAR">;
  g.relay_obj = "o_lanjut_mos";
  g.hint_obj = "o_petunjuk_mos_ospek"; g.hint_y = 360; g.arrow_x = 160;
  g.tile_obj = "o_tebakan_mos"; g.reset = 1;
  add(g);

  g = {};
  g.key = "kode"; g.content_file = "kode.json"; g.last = 42;
  g.level = &G.skork; g.saved = &G.highk; g.answer = &G.jawabank;
  g.play_room = "r_kode"; g.relay_room = "r_extra_kode";
  g.content_obj = "OS1_kode"; g.question = Question::Own;
  // The loader asks for a question by itself only in Typewriter mode. This game has its own mode,
  // so the field has to be listed here to be required.
  g.extra_fields = {"question"};
  // The one row that sets answer_w, and it leaves answer_y at its default.
  g.answer_font = eng::font<"ffkode">; g.answer_color = black; g.answer_w = 318;
  g.question_font = eng::font<"ffcomic">; g.question_color = white; g.question_y = 68; g.wrap = 360;
  g.check_obj = "ook_kode"; g.check = Check::Own; g.right_sound = eng::sound<"SDBENAR">; g.wrong_sound = eng::sound<"SDSALAHXX">;
  g.relay_obj = "o_lanjut_kode";
  g.hint_obj = "o_petunjuk_kode_keras"; g.hint = HintMode::CodeTable; g.hint_x = 225; g.hint_y = 575; g.arrow_x = 100;
  g.hint_click = false; g.hint_banner = true;
  g.tile_obj = "o_main_kode"; g.reset = 1;
  add(g);

  g = {};
  g.key = "hitung"; g.content_file = "hitung.json"; g.last = 24;
  g.level = &G.skorh; g.saved = &G.highh; g.answer = &G.jawabanh;
  g.play_room = "r_hitung"; g.relay_room = "r_extra_hitung";
  g.content_obj = "o_jawban_hitgambar"; g.question = Question::Picture; g.clear_answer_first = true;
  g.picture_obj = "o_hitung_gambar"; g.picture_sprite = "spr_hitung_gambar"; g.picture_scale = 0.9;
  g.answer_font = eng::font<"ffdrov_besar">; g.answer_y = 487;
  g.check_obj = "o_ok_cek_hitgambar"; g.check = Check::B; g.mark_x = 230; g.right_sound = eng::sound<"SDBENAR">; g.wrong_sound = eng::sound<"SDSALAHXX">;
  g.relay_obj = "o_lanjut_hitung";
  g.hint_obj = "o_petunjuk_hitgambar"; g.hint_y = 448; g.arrow_x = 163;
  g.tile_obj = "o_main_hitung"; g.reset = 1;
  add(g);

  g = {};
  g.key = "drov"; g.content_file = "drov.json"; g.last = 20;
  g.level = &G.skorKK; g.saved = &G.highKK; g.answer = &G.jawabanKK;
  g.play_room = "room49"; g.relay_room = "r_extra_drov";
  g.content_obj = "o_bicara_soal_drov_5_bertanya"; g.question = Question::FixedTypewriter;
  // These have no member of their own in a level row; the parser files them under their names in
  // extra. Renaming one here means renaming it in the content file too, or loading fails with a
  // missing field.
  g.extra_fields = {"word1", "word2", "word3"};
  // The same text serves every level, so the rows need no question of their own.
  g.fixed_text = "Jadi, Apa yang sebenarnya#dikatakan oleh Budi?";
  g.answer_font = eng::font<"ffdrov_big">; g.answer_y = 435;
  g.question_font = eng::font<"ffdrov_besar">; g.question_color = teal; g.question_x = 230; g.question_y = 330; g.wrap = 370;
  g.check_obj = "o_cek_drov"; g.check = Check::B; g.mark_x = 230; g.right_sound = eng::sound<"SDBENAR">; g.wrong_sound = eng::sound<"SDSALAHXX">;
  g.relay_obj = "o_lanjut_drov";
  // An arrow_x of -1 goes together with hide_arrow, here and in the masakan row.
  g.hint_obj = "o_petunjuk_drov"; g.hint = HintMode::Answer; g.hint_x = 100; g.hint_y = 400; g.arrow_x = -1;
  g.hint_frame_reset = true; g.hide_arrow = true;
  g.tile_obj = "o_main_drov"; g.reset = 0;
  add(g);

  g = {};
  g.key = "masakan"; g.content_file = "masakan.json"; g.last = 24;
  g.level = &G.skorms; g.saved = &G.highms; g.answer = &G.jawabanms;
  g.play_room = "r_masakan"; g.relay_room = "r_extra_masakan";
  g.content_obj = "o_soal_jawaban_masakan"; g.question = Question::FixedTypewriter;
  g.fixed_text = "Tebak nama masakan ini#ya..";
  // Required in every row and kept in extra, like the word fields of the drov game.
  g.extra_fields = {"recipe"};
  g.answer_font = eng::font<"ffdrov_besar">; g.answer_y = 440;
  g.question_font = eng::font<"FCOMIC">; g.question_color = black; g.question_x = 391; g.question_y = 154; g.wrap = 140;
  g.check_obj = "o_cek_masakan"; g.check = Check::Own; g.right_sound = eng::sound<"SDBENAR">; g.wrong_sound = eng::sound<"SDSALAHXX">;
  g.relay_obj = "o_lanjut_masakan";
  g.hint_obj = "o_petunjuk_masakan"; g.hint = HintMode::Answer; g.hint_x = 285; g.hint_y = 398; g.hint_font = eng::font<"FCOMIC">;
  g.arrow_x = -1; g.hint_click = false; g.hint_frame_reset = true; g.hide_arrow = true;
  g.hint_banner = true; g.hint_interstitial = true;
  g.tile_obj = "o_main_masakan"; g.solved_above = true; g.reset = 1;
  add(g);
  return v;
}

// Owns the loaded tables for the whole run. The game rows point straight at its elements, so
// anything that moves or drops them leaves those pointers stale.
std::vector<ContentTable>& tables() {
  static std::vector<ContentTable> t;
  return t;
}

}  // namespace

// Hands out the one shared list by reference, which is how the table pointers set during loading
// reach every later caller. Adding or removing rows would break pointers given out by typed_game.
std::vector<TypedGame>& typed_games() {
  static std::vector<TypedGame> rows = make_rows();
  return rows;
}

// Compares keys exactly, including case: "TK" is found, "tk" gives nullptr.
const TypedGame* typed_game(const std::string& key) {
  for (auto& g : typed_games())
    if (g.key == key) return &g;
  return nullptr;
}

// The live answer is enough by itself, so this works for a game without a table. Alternatives
// count only while the level's row still stores that same live answer. If the counter has moved to
// level 5 but the answer is still that of level 4, the alternatives of row 5 are not accepted.
bool answer_right(const TypedGame& g, const std::string& typed) {
  if (typed == *g.answer) return true;
  const LevelRow* r = g.table ? g.table->row(*g.level) : nullptr;
  return r && r->answer == *g.answer && r->accepts(typed);
}

// Reads the content file of each game from dir. A malformed or unreadable file throws ContentError
// out of here, while an absent one is passed over.
void load_typed_content(const std::filesystem::path& dir) {
  auto& t = tables();
  t.clear();
  // Room for one table per game up front keeps push_back from reallocating. Otherwise a later load
  // would move the earlier tables and leave the pointers already stored in the rows dangling.
  t.reserve(typed_games().size());
  for (auto& g : typed_games()) {
    // Cleared before the file is looked for, so a game skipped below ends with nullptr rather than
    // a pointer to a table dropped by the clear above.
    g.table = nullptr;
    std::filesystem::path p = dir / g.content_file;
    std::error_code ec;
    // With an error code the test does not throw; a path that cannot be examined counts as absent.
    if (!std::filesystem::exists(p, ec)) continue;
    std::vector<std::string> required = {"answer"};
    // What a row must hold depends on the game's settings. A TwoStage game in Typewriter mode
    // needs answer, hint1, hint2 and question; an Answer game in FixedTypewriter mode needs the
    // answer and its extra fields.
    if (g.hint != HintMode::Answer) {
      required.push_back("hint1");
      required.push_back("hint2");
    }
    if (g.question == Question::Typewriter) required.push_back("question");
    for (const auto& f : g.extra_fields) required.push_back(f);
    t.push_back(ContentTable::load(p, required));
    g.table = &t.back();
  }
}

}  // namespace teka
