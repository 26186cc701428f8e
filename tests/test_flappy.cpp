// The flappy game: the question table's form (every answer is its expression's value), the
// plane's flight, the gates asked one box at a time, and all four levels flown from the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>
#include <regex>
#include <string>

#include "puzzle_action/flappy/flappy.hpp"
#include "tests/harness.hpp"

using test::Harness;

namespace {

// An exact fraction, for evaluating the questions' expressions.
struct Q {
  long long n = 0, d = 1;
};
Q norm(Q q) {
  if (q.d < 0) q.n = -q.n, q.d = -q.d;
  long long g = std::gcd(q.n < 0 ? -q.n : q.n, q.d);
  if (g > 1) q.n /= g, q.d /= g;
  return q;
}
Q apply(Q a, char op, Q b) {
  switch (op) {
    case '+': return norm({a.n * b.d + b.n * a.d, a.d * b.d});
    case '-': return norm({a.n * b.d - b.n * a.d, a.d * b.d});
    case 'x': return norm({a.n * b.n, a.d * b.d});
    default: return norm({a.n * b.d, a.d * b.n});
  }
}

// Checks one question and returns its value; adds a fault to `why` when its form is off:
// "Hasil dari <expression> adalah ..." with whole numbers, + - x :, at most one "(a/b)".
bool evaluate(const std::string& question, Q& value, std::string& why) {
  static const std::regex form(R"(^[A-Z][a-z]+( [a-z]+)* dari (.+) adalah \.\.\.$)");
  std::smatch m;
  if (!std::regex_match(question, m, form)) return why = "not a sentence of the form \"... dari EXPR adalah ...\"", false;
  static const std::regex token(R"(\(\d+/\d+\)|\d+|[-+x:])");
  std::string expr = m[2];
  std::vector<std::string> toks;
  std::string rest;
  for (std::sregex_iterator it(expr.begin(), expr.end(), token), end; it != end; ++it) {
    toks.push_back(it->str());
    rest += it->str() + " ";
  }
  if (rest.empty() || rest.substr(0, rest.size() - 1) != expr) return why = "stray characters in \"" + expr + "\"", false;
  int fractions = 0;
  std::vector<Q> terms;
  std::vector<char> ops;
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const std::string& t = toks[i];
    bool operand = i % 2 == 0;
    if (operand) {
      if (t[0] == '(') {
        ++fractions;
        auto slash = t.find('/');
        Q f{std::atoll(t.substr(1, slash - 1).c_str()), std::atoll(t.substr(slash + 1).c_str())};
        if (f.d == 0 || f.n >= f.d) return why = "not a simple fraction: " + t, false;
        terms.push_back(norm(f));
      } else if (std::isdigit(static_cast<unsigned char>(t[0]))) {
        terms.push_back({std::atoll(t.c_str()), 1});
      } else {
        return why = "an operator where a number belongs", false;
      }
    } else {
      if (t.size() != 1 || std::string("+-x:").find(t[0]) == std::string::npos) return why = "a number where an operator belongs", false;
      ops.push_back(t[0]);
    }
  }
  if (toks.size() % 2 == 0 || ops.empty()) return why = "not one expression with an operator", false;
  if (fractions > 1) return why = "more than one fraction", false;
  // Times and divided-by first, then plus and minus, left to right.
  std::vector<Q> sum{terms[0]};
  std::vector<char> sum_ops;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (ops[i] == 'x' || ops[i] == ':') {
      if (ops[i] == ':' && terms[i + 1].n == 0) return why = "division by zero", false;
      sum.back() = apply(sum.back(), ops[i], terms[i + 1]);
    } else {
      sum_ops.push_back(ops[i]);
      sum.push_back(terms[i + 1]);
    }
  }
  value = sum[0];
  for (std::size_t i = 0; i < sum_ops.size(); ++i) value = apply(value, sum_ops[i], sum[i + 1]);
  return true;
}

void answer_box(Harness& h, const std::string& text) {
  ASSERT_NE(h.game().dialog(), nullptr);
  h.game().dialog_answer(text);
}

// Jumps until the plane touches gate `n`'s underside and its box opens.
void fly_into_gate(Harness& h) {
  for (int i = 0; i < 80 && !h.game().dialog_open(); ++i) {
    h.press_object("o_lompat");
    h.step(1);
    h.release_object("o_lompat");
    h.step(7);
  }
  ASSERT_TRUE(h.game().dialog_open()) << "no gate asked";
}

// Puts the plane just under the gate, climbing: this frame's move meets the gate.
void hold_under_gate(Harness& h, const char* gate) {
  eng::Instance* p = h.first("o_player");
  eng::RectF g = h.first(gate)->bbox();
  p->y = g.y + g.h + (p->y - p->bbox().y) + 1;
  p->vspeed = -2;
}

void start_level(Harness& h) {
  h.game().set_view(0, std::max(0.0, h.first("o_main_SF")->y - 300));
  ASSERT_TRUE(h.tap("o_main_SF"));
  h.step(16);
}

}  // namespace

TEST(FlappyContent, TwelveQuestionsWhoseAnswersAreTheirValues) {
  Harness h;
  const teka::ContentTable* t = teka::flappy_table();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->size(), 12u);
  for (std::size_t i = 0; i < t->size(); ++i) {
    const teka::LevelRow& r = t->rows()[i];
    std::string why;
    Q v;
    ASSERT_TRUE(evaluate(r.question, v, why)) << "row " << i + 1 << ": " << why;
    EXPECT_EQ(v.d, 1) << "row " << i + 1 << ": the value is not whole";
    EXPECT_TRUE(std::regex_match(r.answer, std::regex(R"(0|[1-9]\d{0,2})"))) << "row " << i + 1 << ": " << r.answer;
    EXPECT_EQ(std::to_string(v.n), r.answer) << "row " << i + 1 << ": " << r.question;
  }
  // The checker itself: precedence and the fraction.
  std::string why;
  Q v;
  ASSERT_TRUE(evaluate("Hasil dari 2 + 3 x 4 adalah ...", v, why));
  EXPECT_EQ(v.n, 14);
  ASSERT_TRUE(evaluate("Hasil dari (1/2) x 10 - 1 adalah ...", v, why));
  EXPECT_EQ(v.n, 4);
  EXPECT_FALSE(evaluate("Hasil dari (1/2) x (1/4) adalah ...", v, why));
  EXPECT_FALSE(evaluate("Hasil dari 2 + 3 adalah?", v, why));
}

TEST(Flappy, TheFallIsSlowAndAJumpClimbsAboutTwentyPixels) {
  Harness h;
  h.boot_to_menu();
  start_level(h);
  ASSERT_EQ(h.game().room_name(), "room45");
  eng::Instance* p = h.first("o_player");
  ASSERT_NE(p, nullptr);
  double y0 = p->y;
  h.press_object("o_lompat");
  h.step(1);
  h.release_object("o_lompat");
  double top = p->y, fastest = 0;
  for (int i = 0; i < 60; ++i) {
    h.step(1);
    top = std::min(top, p->y);
    fastest = std::max(fastest, p->vspeed);
  }
  EXPECT_NEAR(y0 - top, 20, 3);
  EXPECT_LE(fastest, 1.1 + 1e-9);
  // Back on the ground it rests at the fixed point.
  for (int i = 0; i < 120; ++i) h.step(1);
  EXPECT_EQ(p->x, 240);
  EXPECT_NEAR(p->y, 592, 0.2);
}

TEST(Flappy, AGateAsksOneBoxAtATimeAndOnlyItsRightAnswerOpensIt) {
  Harness h;
  h.boot_to_menu();
  start_level(h);
  fly_into_gate(h);
  EXPECT_EQ(h.game().dialog()->text, teka::flappy_table()->rows()[0].question);
  EXPECT_EQ(h.game().dialog()->input, "");
  EXPECT_EQ(h.game().dialog()->placeholder, "jawab");
  // Touching again while the box is open asks nothing more (the box takes the taps, so the
  // plane is pushed against the gate by hand).
  for (int i = 0; i < 30; ++i) {
    hold_under_gate(h, "o_pertanyaan");
    h.step(1);
  }
  auto asked = [&] {
    int n = 0;
    for (const auto& e : h.log("dialog")) n += e.text == teka::flappy_table()->rows()[0].question;
    return n;
  };
  EXPECT_EQ(asked(), 1) << "a second box was asked while one was open";
  answer_box(h, "13 ");  // an extra blank is a wrong answer
  h.step(2);
  EXPECT_EQ(h.count("o_pertanyaan"), 1);
  h.step(40);        // the plane sinks away from the gate
  fly_into_gate(h);  // touching it again asks again
  answer_box(h, "13");
  h.step(1);
  EXPECT_EQ(h.count("o_pertanyaan"), 0);
  EXPECT_EQ(h.count("o_pertanyaan2"), 1);
  EXPECT_EQ(h.count("o_pertanyaan3"), 1);
}

TEST(Flappy, EveryLevelFromTheMenuToTheEndAndAgain) {
  Harness h;
  h.boot_to_menu();
  start_level(h);
  const teka::ContentTable* t = teka::flappy_table();
  for (int level = 1; level <= 4; ++level) {
    ASSERT_EQ(h.game().room_name(), "room" + std::to_string(44 + level));
    double coins = h.g().coins;
    for (int gate = 1; gate <= 3; ++gate) {
      fly_into_gate(h);
      answer_box(h, t->rows()[static_cast<std::size_t>((level - 1) * 3 + gate - 1)].answer);
      h.step(1);
    }
    // Past the gates: climb to the finish's height and steer under it.
    eng::Instance* p = h.first("o_player");
    eng::Instance* f = h.first("o_finish");
    ASSERT_NE(f, nullptr);
    const std::string room = h.game().room_name();
    for (int i = 0; i < 600 && h.game().room_name() == room; ++i) {
      double cx = f->bbox().x + f->bbox().w / 2;
      std::string button = p->y > f->bbox().y + f->bbox().h + 30 ? "o_lompat" : cx < p->x - 8 ? "o_kiri" : cx > p->x + 8 ? "o_kanan" : "o_lompat";
      h.press_object(button);
      h.step(1);
      h.release_object(button);
      h.step(3);
    }
    ASSERT_NE(h.game().room_name(), room) << "level " << level << " not finished";
    EXPECT_EQ(h.g().coins, std::min(20.0, coins + 2));
    EXPECT_EQ(h.score("flappy.ini"), level + 1.0);
  }
  EXPECT_EQ(h.game().room_name(), "r_akhir_flappy");
  ASSERT_TRUE(h.run_until_room("RMENU", 200));
  // All done: the first tap starts over and stays, the second opens the first level.
  start_level(h);
  EXPECT_EQ(h.game().room_name(), "RMENU");
  EXPECT_EQ(h.g().highSF, 0);
  EXPECT_EQ(h.g().skorSF, 0);
  start_level(h);
  EXPECT_EQ(h.game().room_name(), "room45");
}

// The box of a gate: cancelled (the back key) while the plane still touches the gate, it stays
// closed until the plane has left the gate and touched it anew; "jawab" only stands in the empty
// box, so keys typed on a desktop are the whole answer.
TEST(Flappy, AGateAsksOncePerTouchAndJawabIsNoPartOfTheAnswer) {
  Harness h;
  h.boot_to_menu();
  start_level(h);
  fly_into_gate(h);
  int boxes = static_cast<int>(h.log("dialog").size());
  h.back();
  for (int i = 0; i < 15; ++i) {
    hold_under_gate(h, "o_pertanyaan");
    h.step(1);
  }
  EXPECT_FALSE(h.game().dialog_open()) << "asked again while still touching";
  EXPECT_EQ(static_cast<int>(h.log("dialog").size()), boxes);
  h.step(40);
  fly_into_gate(h);
  EXPECT_EQ(static_cast<int>(h.log("dialog").size()), boxes + 1);
  const std::string& answer = teka::flappy_table()->rows()[0].answer;
  for (char c : answer) {
    eng::InputEvent e;
    e.kind = eng::InputEvent::Kind::Text;
    e.text = std::string(1, c);
    h.game().push_input(e);
  }
  eng::InputEvent enter;
  enter.kind = eng::InputEvent::Kind::Enter;
  h.game().push_input(enter);
  h.step(2);
  EXPECT_FALSE(h.game().dialog_open());
  EXPECT_EQ(h.g().pertanyaan, answer);
  EXPECT_EQ(h.count("o_pertanyaan"), 0);
  // Confirmed untouched, the box gives an empty answer, not its placeholder.
  h.step(40);
  fly_into_gate(h);
  h.game().push_input(enter);
  h.step(2);
  EXPECT_EQ(h.g().pertanyaan2, "");
}

// Fifty seconds of jumps with the gates open and the finish out of reach: the plane stays on
// screen, its box never above the room's top.
TEST(Flappy, JumpsNeverCarryThePlanePastTheTop) {
  Harness h;
  h.boot_to_menu();
  start_level(h);
  const teka::ContentTable* t = teka::flappy_table();
  h.g().pertanyaan = t->rows()[0].answer;
  h.g().pertanyaan2 = t->rows()[1].answer;
  h.g().pertanyaan3 = t->rows()[2].answer;
  h.step();
  ASSERT_EQ(h.count("o_pertanyaan3"), 0);
  eng::Instance* p = h.first("o_player");
  eng::RectF finish = h.first("o_finish")->bbox();
  p->x = finish.x > 240 ? 40 : 440;
  double highest = p->bbox().y;
  for (int f = 0; f < 50 * 30; f += 4) {
    h.press_object("o_lompat");
    h.step(1);
    h.release_object("o_lompat");
    for (int i = 0; i < 3; ++i) {
      h.step(1);
      highest = std::min(highest, static_cast<double>(p->bbox().y));
    }
  }
  ASSERT_EQ(h.game().room_name(), "room45");
  EXPECT_GE(highest, 0);
  EXPECT_LT(highest, 5) << "the jumps reach the top";
}

// A side hop into a closed gate is undone like a move: hopping under gate 1 never gets the plane
// into it, let alone through it.
TEST(Flappy, SideHopsDoNotPassAClosedGate) {
  Harness h;
  h.boot_to_menu();
  start_level(h);
  eng::Instance* p = h.first("o_player");
  eng::RectF gate = h.first("o_pertanyaan")->bbox();
  hold_under_gate(h, "o_pertanyaan");
  p->vspeed = 0;
  for (int i = 0; i < 40; ++i) {
    if (h.game().dialog_open()) h.game().dialog_dismiss();
    const char* side = i % 2 ? "o_kiri" : "o_kanan";
    h.press_object(side);
    h.step(1);
    h.release_object(side);
    h.step(1);
    ASSERT_GE(p->bbox().y, gate.y + gate.h) << "inside the gate after hop " << i;
  }
  EXPECT_EQ(h.count("o_pertanyaan"), 1);
  EXPECT_GE(h.log("dialog").size(), 1u) << "the hop into the gate touches it";
}
