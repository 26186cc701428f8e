// The choice quizzes' texts fit their places: every question within its panel, every choice
// within its bar, the poll and the friend's line beside the ladder.
#include <gtest/gtest.h>

#include "choice_quiz/tables.hpp"
#include "engine/textlayout.hpp"
#include "tests/harness.hpp"

namespace {

float width(const char* font, std::string_view s) {
  return test::headless_backend().text_width(*test::runtime().assets.font(font), s);
}

std::size_t lines(const char* font, const std::string& text, float wrap) {
  return eng::layout_lines(text, wrap, [&](std::string_view s) { return width(font, s); }).size();
}

const teka::ContentTable& table(teka::choice::QuizTable& t) {
  test::runtime();  // loads the tables
  EXPECT_NE(t.table, nullptr);
  return *t.table;
}

}  // namespace

TEST(QuizTextFit, Millionaire) {
  const auto& t = table(teka::choice::millionaire_table());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& r = t.rows()[i];
    SCOPED_TRACE("question " + std::to_string(i + 1));
    // The number and four lines of question stand inside the panel (top 30, bottom 198).
    EXPECT_LE(lines("ffdrov_besar", r.question, 250), 5u) << r.question;
    for (const char* k : {"a", "b", "c", "d"}) EXPECT_LE(width("fftts", r.extra.at(k)), 290) << r.extra.at(k);
    for (auto& l : eng::split_hash_lines(r.extra.at("poll"))) EXPECT_LE(width("FCOMIC", l) * 0.8, 250) << l;
    // Centred on x 130, the friend's line keeps 8 px from the screen's left edge.
    for (auto& l : eng::split_hash_lines(r.extra.at("friend"))) EXPECT_LE(width("fftts", l), 244) << l;
  }
}

TEST(QuizTextFit, QuizBowl) {
  const auto& t = table(teka::choice::cermat_table());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& r = t.rows()[i];
    SCOPED_TRACE("question " + std::to_string(i + 1));
    // The number and three lines of question stand above the chosen letter in the panel.
    EXPECT_LE(lines("ffdrov_besar", r.question, 320), 4u) << r.question;
    for (const char* k : {"a", "b", "c", "d"}) EXPECT_LE(width("ffdrov_besar", r.extra.at(k)), 236) << r.extra.at(k);  // clear of the letter badge
  }
}

TEST(QuizTextFit, TrueFalse) {
  const auto& t = table(teka::choice::benarsalah_table());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& r = t.rows()[i];
    // The prefix line and five lines of statement stand inside the panel (top 130, bottom 362).
    EXPECT_LE(lines("ffdrov_big", "Benar atau salah,#" + r.question, 320), 6u) << r.question;
  }
}
