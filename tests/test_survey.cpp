// The survey-answer game: the table's form, every level played from the menu, the delayed check
// and its level-end wait, the hints, and the check that falls in the level's last frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "shell/shell.hpp"
#include "survey_answer/survey.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

const teka::ContentTable& table() {
  test::runtime();
  return *teka::survey_table();
}

std::string key_for(char c) { return teka::key_object(c); }

void type(Harness& h, const std::string& word) {
  for (char c : word) {
    ASSERT_TRUE(h.tap(key_for(c))) << c;
    h.step();
  }
}

void start(Harness& h) {
  h.game().set_view(0, std::max(0.0, h.first("o_main_kinrow")->y - 300));
  ASSERT_TRUE(h.tap("o_main_kinrow"));
  h.step(16);
  ASSERT_EQ(h.game().room_name(), "r_kinrow");
}

// Taps the check and waits for its 100-frame delay.
void check(Harness& h) {
  ASSERT_TRUE(h.tap("ook_new"));
  h.step(101);
}

// One hint item: "(k) " then the answer's cells.
struct Item {
  int k = 0;
  std::string cells;  // letters and '_', without the blanks between
};

// Splits a hint line into its two items and the blank run between them; empty on a bad form.
bool parse_line(const std::string& line, Item& a, Item& b, std::size_t& gap) {
  static const std::regex form(R"(^\((\d)\) ((?:[A-Z_] )*[A-Z_])( {1,10})\((\d)\) ((?:[A-Z_] )*[A-Z_])$)");
  std::smatch m;
  if (!std::regex_match(line, m, form)) return false;
  auto cells = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  a = {std::stoi(m[1]), cells(m[2])};
  b = {std::stoi(m[4]), cells(m[5])};
  gap = m[3].length();
  return true;
}

std::vector<std::size_t> hidden(const std::string& cells) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == '_') out.push_back(i + 1);
  return out;
}

}  // namespace

TEST(SurveyContent, FortyQuestionsWithFourAnswersAndTwoHintsInForm) {
  const teka::ContentTable& t = table();
  ASSERT_EQ(t.size(), 40u);
  static const std::regex question(R"(^[A-Z ,\-?]{24,50}$)");
  static const std::regex word(R"(^[A-Z]{2,11}$)");
  int asks = 0, other_hidden_letter = 0, levels_with_two_double = 0, two_complete = 0;
  std::map<std::string, std::set<int>> levels_of;
  for (int l = 1; l <= 40; ++l) {
    const teka::LevelRow& r = t.rows()[static_cast<std::size_t>(l - 1)];
    std::string where = "level " + std::to_string(l);
    EXPECT_TRUE(std::regex_match(r.question, question)) << where << ": " << r.question;
    asks += !r.question.empty() && r.question.back() == '?';
    std::set<std::string> words;
    for (int k = 1; k <= 4; ++k) {
      const std::string& w = teka::kinrow::answer(l, k);
      EXPECT_TRUE(std::regex_match(w, word)) << where << " answer " << k << ": " << w;
      EXPECT_NE(w, "QOZ");
      words.insert(w);
      levels_of[w].insert(l);
    }
    EXPECT_EQ(words.size(), 4u) << where << ": answers repeat";
    // Hints: two lines, items in order, letters those of the answers.
    std::vector<std::vector<std::size_t>> first(5);
    int doubles = 0, complete = 0;
    for (int stage = 1; stage <= 2; ++stage) {
      const std::string& h = stage == 1 ? r.hint1 : r.hint2;
      EXPECT_GE(h.size(), 51u) << where;
      EXPECT_LE(h.size(), 79u) << where;
      auto hash = h.find('#');
      ASSERT_NE(hash, std::string::npos) << where;
      ASSERT_EQ(h.find('#', hash + 1), std::string::npos) << where;
      std::string lines[2] = {h.substr(0, hash), h.substr(hash + 1)};
      for (int li = 0; li < 2; ++li) {
        EXPECT_GE(lines[li].size(), 21u) << where;
        EXPECT_LE(lines[li].size(), 43u) << where;
        Item a, b;
        std::size_t gap = 0;
        ASSERT_TRUE(parse_line(lines[li], a, b, gap)) << where << " hint " << stage << ": \"" << lines[li] << "\"";
        for (int side = 0; side < 2; ++side) {
          const Item& it = side == 0 ? a : b;
          int k = it.k;
          ASSERT_EQ(k, 2 * li + side + 1) << where;
          const std::string& w = teka::kinrow::answer(l, k);
          ASSERT_EQ(it.cells.size(), w.size()) << where << " item " << k;
          for (std::size_t i = 0; i < w.size(); ++i)
            if (it.cells[i] != '_') {
              EXPECT_EQ(it.cells[i], w[i]) << where << " item " << k;
            }
          auto hid = hidden(it.cells);
          if (stage == 1) {
            first[static_cast<std::size_t>(k)] = hid;
            ASSERT_FALSE(hid.empty()) << where << ": first hint shows answer " << k << " whole";
            if (hid.size() == 2) ++doubles;
            else EXPECT_EQ(hid.size(), 1u) << where;
            if (hid.size() == 1 && hid[0] != 2) {
              EXPECT_TRUE(hid[0] == 3 || hid[0] == 4) << where;
              ++other_hidden_letter;
            }
          } else {
            complete += hid.empty();
            for (std::size_t p : hid)
              EXPECT_TRUE(std::count(first[static_cast<std::size_t>(k)].begin(), first[static_cast<std::size_t>(k)].end(), p))
                  << where << ": the second hint hides more of answer " << k;
          }
        }
      }
    }
    EXPECT_TRUE(doubles == 0 || doubles == 2) << where;
    levels_with_two_double += doubles == 2;
    EXPECT_GE(complete, 1) << where;
    // A paid hint helps with the board; it must not solve it.
    EXPECT_LE(complete, 2) << where << ": the second hint shows " << complete << " answers whole";
    two_complete += complete == 2;
  }
  EXPECT_EQ(asks, 39);
  EXPECT_EQ(other_hidden_letter, 3);
  EXPECT_EQ(levels_with_two_double, 1);
  EXPECT_GE(two_complete, 30) << "most second hints show two answers whole";
  int repeated = 0;
  for (const auto& [w, ls] : levels_of) {
    repeated += ls.size() > 1;
    EXPECT_LE(ls.size(), 4u) << w;
  }
  EXPECT_EQ(repeated, 12);
  // Card k's frame L-1 shows answer k of level L.
  const eng::AssetDB& assets = test::runtime().assets;
  for (int k = 1; k <= 4; ++k) {
    const eng::SpriteDesc* s = assets.sprite("spr_kinrow_card_" + std::to_string(k));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->frames.size(), 40u);
    for (int l = 1; l <= 40; ++l) {
      bool shows = false;
      for (const eng::Shape& sh : s->frames[static_cast<std::size_t>(l - 1)].shapes)
        shows |= sh.kind == eng::Shape::Kind::Text && sh.text == teka::kinrow::answer(l, k);
      EXPECT_TRUE(shows) << "card " << k << " level " << l;
    }
  }
}

TEST(Survey, EveryLevelFromTheMenuToTheEndAndAgain) {
  Harness h;
  table();
  h.boot_to_menu();
  start(h);
  for (int l = 1; l <= 40; ++l) {
    ASSERT_EQ(h.game().room_name(), "r_kinrow") << "level " << l;
    ASSERT_EQ(h.g().skorf, l);
    ASSERT_EQ(h.g().skorjawabanf, 4 * (l - 1));
    EXPECT_EQ(h.first("ojawaban3_kinrow")->image_index, l - 1);
    for (int k = 1; k <= 4; ++k) {
      type(h, teka::kinrow::answer(l, k));
      check(h);
      ASSERT_EQ(h.first("ojawaban" + std::to_string(k) + "_kinrow")->x, 240) << "level " << l << " answer " << k;
      ASSERT_TRUE(h.g().isi.empty());
    }
    ASSERT_TRUE(h.run_until_room("r_extra_kinrow", 200)) << "level " << l;
    EXPECT_EQ(h.score("kinrow.ini"), l + 1.0);
    h.step(3);
  }
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().skorf, 0);
  EXPECT_EQ(h.score("kinrow.ini"), 41);
  h.game().set_view(0, std::max(0.0, h.first("o_main_kinrow")->y - 300));
  ASSERT_TRUE(h.tap("o_main_kinrow"));
  h.step(16);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().highf, 1);
  start(h);
  EXPECT_EQ(h.g().skorf, 1);
}

TEST(Survey, TheCheckReadsTheEntryOfItsMomentAndCountsEachAnswerOnce) {
  Harness h;
  table();
  h.boot_to_menu();
  start(h);
  const std::string a1 = teka::kinrow::answer(1, 1), a2 = teka::kinrow::answer(1, 2);
  // Five taps, each within 100 frames of the one before: one check, 100 frames after the last;
  // the entry typed in between counts.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(h.tap("ook_new"));
    h.step(50);
  }
  type(h, a1);
  h.step(49 - static_cast<int>(a1.size()));
  EXPECT_EQ(h.g().skorjawabanf, 0);
  h.step(2);
  EXPECT_EQ(h.g().skorjawabanf, 1);
  // Typed again it is a miss; with a trailing blank too.
  type(h, a1);
  check(h);
  EXPECT_EQ(h.g().skorjawabanf, 1);
  EXPECT_EQ(h.g().isi, a1);
  h.g().isi = a2 + " ";
  check(h);
  EXPECT_EQ(h.g().skorjawabanf, 1);
  // Leaving and coming back hides every card and accepts the first answer again.
  h.back();
  h.step(2);
  ASSERT_EQ(h.game().room_name(), "RMENU");
  start(h);
  EXPECT_EQ(h.g().skorjawabanf, 0);
  EXPECT_LT(h.first("ojawaban1_kinrow")->x, 0);
  h.g().isi = a1;
  check(h);
  EXPECT_EQ(h.g().skorjawabanf, 1);
}

TEST(Survey, TheLastAnswerPaysAndEveryFurtherCheckPaysAgainAndPutsOffTheNextLevel) {
  Harness h;
  table();
  h.boot_to_menu();
  start(h);
  h.g().coins = 0;
  for (int k = 1; k <= 4; ++k) {
    h.g().isi = teka::kinrow::answer(1, k);
    check(h);
  }
  EXPECT_EQ(h.g().coins, 2);
  h.step(10);
  check(h);  // runs 110 frames into the wait: pays again and starts the wait anew
  EXPECT_EQ(h.g().coins, 4);
  h.step(148);
  EXPECT_EQ(h.game().room_name(), "r_kinrow");
  // The back key in the wait keeps the coins but not the level.
  h.back();
  h.step(2);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().coins, 4);
  EXPECT_EQ(h.g().skorf, 1);
  // The twin check pays nothing for a solved level.
  start(h);
  h.game().instance_create(0, 0, "o_ok_cek_mosxx");
  for (int k = 1; k <= 4; ++k) {
    h.g().isi = teka::kinrow::answer(1, k);
    for (eng::Instance* c = h.first("o_ok_cek_mosxx"); c; c = nullptr) c->on_release();
    h.step(101);
  }
  EXPECT_EQ(h.g().skorjawabanf, 4);
  EXPECT_EQ(h.g().coins, 4);
}

TEST(Survey, ACheckInTheFrameTheLevelEndsCountsNothing) {
  Harness h;
  table();
  h.boot_to_menu();
  start(h);
  for (int k = 1; k <= 4; ++k) {
    h.g().isi = teka::kinrow::answer(1, k);
    check(h);
  }
  // The wait's 150 frames run out in the frame the next check runs: 50 frames in, tap the
  // check with the next level's first answer typed.
  h.step(49);
  h.g().isi = teka::kinrow::answer(2, 1);
  ASSERT_TRUE(h.tap("ook_new"));
  ASSERT_TRUE(h.run_until_room("r_extra_kinrow", 200));
  ASSERT_TRUE(h.run_until_room("r_kinrow", 10));
  EXPECT_EQ(h.g().skorf, 2);
  EXPECT_EQ(h.g().skorjawabanf, 4) << "the count must be 4(L-1) on entry";
  EXPECT_EQ(h.first("ojawaban1_kinrow")->image_index, 1);
}

TEST(Survey, HintsCostFourCoinsAndShowTheFirstThenTheSecondLine) {
  Harness h;
  table();
  h.boot_to_menu();
  start(h);
  h.g().coins = 5;
  h.step(60);
  ASSERT_TRUE(h.tap("OPETUNJUK_kinrow"));
  h.step(2);
  EXPECT_EQ(h.g().coins, 1);
  auto texts = h.texts();
  EXPECT_TRUE(std::count(texts.begin(), texts.end(), table().rows()[0].hint1)) << "first hint drawn";
  EXPECT_EQ(h.first("OPETUNJUK_kinrow")->image_index, 1);
  ASSERT_TRUE(h.tap("OPETUNJUK_kinrow"));
  h.step(2);
  EXPECT_EQ(h.g().coins, 0);
  texts = h.texts();
  EXPECT_TRUE(std::count(texts.begin(), texts.end(), table().rows()[0].hint2)) << "second hint drawn";
  EXPECT_EQ(h.first("OPETUNJUK_kinrow")->image_index, 0);
  ASSERT_TRUE(h.tap("OPETUNJUK_kinrow"));
  h.step(2);
  ASSERT_NE(h.game().dialog(), nullptr);
  EXPECT_EQ(h.game().dialog()->text, teka::kRefusal);
}

TEST(SurveyContent, FurtherFormsAreWordsOfCapitalsThatNoOtherCardOfTheLevelHolds) {
  table();
  static const std::regex form(R"(^[A-Z]+( [A-Z]+)*$)");
  int cards = 0;
  for (int l = 1; l <= 40; ++l) {
    std::set<std::string> seen;
    for (int k = 1; k <= 4; ++k) seen.insert(teka::kinrow::answer(l, k));
    for (int k = 1; k <= 4; ++k) {
      cards += !teka::kinrow::also(l, k).empty();
      for (const std::string& f : teka::kinrow::also(l, k)) {
        EXPECT_TRUE(std::regex_match(f, form)) << "level " << l << ": " << f;
        EXPECT_TRUE(seen.insert(f).second) << "level " << l << ": " << f << " stands twice";
      }
    }
  }
  EXPECT_GE(cards, 1);
}

TEST(SurveyContent, TheLoaderRefusesABrokenFurtherForm) {
  table();
  test::TempDir dir;
  auto fault_of = [&](const std::string& also) -> std::string {
    nlohmann::json rows = nlohmann::json::array();
    rows.push_back({{"question", "APA YANG DIPAKAI SAAT HUJAN?"}, {"answer", "PAYUNG"}, {"answer2", "MANTEL"},
                    {"answer3", "SANDAL"}, {"answer4", "JAKET"}, {"hint1", "a"}, {"hint2", "b"}, {"also2", also}});
    std::ofstream(dir.path / "kinrow.json") << nlohmann::json{{"rows", rows}}.dump();
    try {
      teka::load_survey_content(dir.path);
    } catch (const teka::ContentError& e) {
      return e.what();
    }
    return "";
  };
  for (const char* bad : {"", "JAS  HUJAN", " JAS HUJAN", "JAS HUJAN|", "jas hujan", "JAS-HUJAN", "J"})
    EXPECT_NE(fault_of(bad).find("row 1: field \"also2\""), std::string::npos) << "\"" << bad << "\"";
  // The table in play is still the game's own.
  EXPECT_EQ(teka::survey_table()->size(), 40u);
  EXPECT_FALSE(teka::kinrow::also(22, 2).empty());
}

// Every card with further forms, found by typing one of them on the keyboard: the card turns
// up, its own word then counts no more, and the level's last card pays.
TEST(Survey, AFurtherFormTypedOnTheKeyboardTurnsUpItsCardAndPays) {
  table();
  int played = 0;
  for (int l = 1; l <= 40; ++l) {
    bool any = false;
    for (int k = 1; k <= 4; ++k) any |= !teka::kinrow::also(l, k).empty();
    if (!any) continue;
    Harness h;
    h.boot_to_menu();
    h.g().highf = l;
    start(h);
    ASSERT_EQ(h.g().skorf, l);
    h.g().coins = 0;
    for (int k = 1; k <= 4; ++k) {
      const auto& also = teka::kinrow::also(l, k);
      const std::string word = also.empty() ? teka::kinrow::answer(l, k) : also[(l + k) % also.size()];
      type(h, word);
      check(h);
      std::string where = "level " + std::to_string(l) + " card " + std::to_string(k) + ": " + word;
      ASSERT_EQ(h.first("ojawaban" + std::to_string(k) + "_kinrow")->x, 240) << where;
      EXPECT_EQ(h.g().skorjawabanf, 4 * (l - 1) + k) << where;
      if (also.empty() || k == 4) continue;  // a check after the last card pays again, as every one does
      h.g().isi = teka::kinrow::answer(l, k);
      check(h);
      EXPECT_EQ(h.g().skorjawabanf, 4 * (l - 1) + k) << where << ": the card's own word counted again";
      h.g().isi.clear();
    }
    EXPECT_EQ(h.g().coins, 2) << "level " << l;
    ++played;
  }
  EXPECT_GE(played, 1);
}
