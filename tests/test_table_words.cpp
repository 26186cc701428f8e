// One set of rules for the texts of every level table: a question never gives away its answer, a
// paid second hint shows more than the first, every word the player reads is Indonesian (Debian's
// hunspell-id word list, read here at run time) or a name or loan word of content/words_extra.txt,
// and a typed answer that is a number in words also takes its digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <hunspell/hunspell.hxx>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "tests/table_text.hpp"

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool letter(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

// The words of a text: runs of letters, joined by inner hyphens ("anak-anak"). One-letter
// runs are letter names, option letters or the times sign, not words.
std::vector<std::string> words_of(const std::string& s, std::size_t shortest = 2) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    while (!cur.empty() && cur.back() == '-') cur.pop_back();
    if (cur.size() >= shortest) out.push_back(cur);
    cur.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (letter(c)) cur += static_cast<char>(c);
    else if (c == '-' && !cur.empty() && i + 1 < s.size() && letter(static_cast<unsigned char>(s[i + 1]))) cur += '-';
    else flush();
  }
  flush();
  return out;
}

// The clitics Indonesian joins to any word ("bukuku", "warnanya", "siapakah"); the word list
// holds only some of their forms.
const char* const kClitics[] = {"nya", "ku", "mu", "lah", "kah", "pun", "tah"};

class WordList {
 public:
  WordList() {
    const std::filesystem::path d = "/usr/share/hunspell";
    id_ = std::make_unique<Hunspell>((d / "id_ID.aff").c_str(), (d / "id_ID.dic").c_str());
    en_ = std::make_unique<Hunspell>((d / "en_US.aff").c_str(), (d / "en_US.dic").c_str());
    std::ifstream in(std::filesystem::path(TEKA_SOURCE_DIR) / "content" / "words_extra.txt");
    for (std::string line; std::getline(in, line);) {
      line = line.substr(0, line.find('#'));
      std::istringstream ws(line);
      for (std::string w; ws >> w;) extra_.insert(lower(w));
    }
  }
  static bool available() {
    for (const char* f : {"id_ID.dic", "id_ID.aff", "en_US.dic", "en_US.aff"})
      if (!std::filesystem::exists(std::filesystem::path("/usr/share/hunspell") / f)) return false;
    return true;
  }
  bool extra_word(const std::string& w) const { return extra_.count(lower(w)) > 0; }

  bool indonesian(const std::string& w) const {
    if (extra_word(w)) return true;
    // The word list is ISO 8859-1: a word of other letters can only be a listed name.
    if (std::any_of(w.begin(), w.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) return false;
    std::string l = lower(w);
    if (id_->spell(l) || id_->spell(w)) return true;
    for (const char* c : kClitics) {
      std::string s = c;
      if (l.size() > s.size() + 2 && l.compare(l.size() - s.size(), s.size(), s) == 0) {
        std::string base = l.substr(0, l.size() - s.size());
        if (id_->spell(base) || extra_.count(base)) return true;
      }
    }
    return false;
  }
  bool english(const std::string& w) const { return extra_word(w) || en_->spell(lower(w)); }

  // The roots a word may come from: itself, itself without a clitic, and the word list's stems.
  std::set<std::string> roots(const std::string& w) const {
    std::string l = lower(w);
    std::set<std::string> r{l};
    for (const char* c : kClitics) {
      std::string s = c;
      if (l.size() > s.size() + 2 && l.compare(l.size() - s.size(), s.size(), s) == 0) r.insert(l.substr(0, l.size() - s.size()));
    }
    if (std::all_of(l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
      for (const auto& s : id_->stem(l)) r.insert(lower(s));
    return r;
  }

 private:
  std::unique_ptr<Hunspell> id_, en_;
  std::set<std::string> extra_;
};

const WordList& word_list() {
  static WordList w;
  return w;
}

// The value of a number written in Indonesian words ("DUA PULUH TIGA"), if the text is one.
std::optional<long> number_in_words(const std::string& text) {
  static const std::map<std::string, long> units = {{"nol", 0},  {"satu", 1},  {"dua", 2},     {"tiga", 3},
                                                    {"empat", 4}, {"lima", 5},  {"enam", 6},    {"tujuh", 7},
                                                    {"delapan", 8}, {"sembilan", 9}};
  static const std::map<std::string, long> whole = {{"sepuluh", 10}, {"sebelas", 11}, {"seratus", 100}, {"seribu", 1000}};
  auto ws = words_of(text);
  if (ws.empty()) return std::nullopt;
  long total = 0, group = 0, pending = -1;
  for (const auto& raw : ws) {
    std::string w = lower(raw);
    if (auto u = units.find(w); u != units.end()) {
      if (pending >= 0) return std::nullopt;
      pending = u->second;
    } else if (auto h = whole.find(w); h != whole.end()) {
      if (pending >= 0) return std::nullopt;
      if (h->second == 1000) total += 1000;
      else group += h->second;
    } else if (pending < 1) {
      return std::nullopt;  // a multiplier needs a unit before it
    } else if (w == "belas") {
      group += 10 + pending, pending = -1;
    } else if (w == "puluh") {
      group += 10 * pending, pending = -1;
    } else if (w == "ratus") {
      group += 100 * pending, pending = -1;
    } else if (w == "ribu") {
      total += 1000 * (group + pending), group = 0, pending = -1;
    } else {
      return std::nullopt;
    }
  }
  return total + group + std::max(pending, 0L);
}

// ------------------------------------------------------------------ the checks

using Faults = std::vector<std::string>;

// The words and numbers of a text, in lower case.
std::vector<std::string> tokens_of(const std::string& s) {
  std::vector<std::string> out;
  for (const auto& w : words_of(s, 1)) out.push_back(lower(w));
  std::string num;
  for (char c : s + " ") {
    if (std::isdigit(static_cast<unsigned char>(c))) num += c;
    else if (!num.empty()) out.push_back(num), num.clear();
  }
  return out;
}

// A question, clue or recipe that gives away an answer: a one-word answer of four letters or
// more, or a word made from it ("MENGENAI" for KENA, "BUKUNYA" for BUKU); an answer of several
// words when every one of them stands there. A riddle may name one word of a compound answer,
// as "Buah apa yang paling disayang ayah dan ibu?" does for BUAH HATI: the player still has to
// find the rest.
std::string given_away(const tables::RowText& r, const WordList& wl) {
  std::set<std::string> held;
  for (const auto& p : r.prompts)
    for (const auto& t : tokens_of(p)) {
      held.insert(t);
      for (const auto& root : wl.roots(t)) held.insert(root);
    }
  std::vector<std::string> answers = r.answers;
  answers.insert(answers.end(), r.also.begin(), r.also.end());
  for (const auto& a : answers) {
    auto ts = tokens_of(a);
    if (ts.empty()) continue;
    if (ts.size() == 1 && ts[0].size() < 4) continue;
    if (std::all_of(ts.begin(), ts.end(), [&](const std::string& t) { return held.count(t) > 0; }))
      return "the question holds " + a;
  }
  return {};
}

Faults check_holds(const tables::TableText& t, const WordList& wl) {
  Faults f;
  for (const auto& r : t.rows)
    if (auto g = given_away(r, wl); !g.empty()) f.push_back(r.where + ": " + g);
  return f;
}

Faults check_hints(const tables::TableText& t) {
  Faults f;
  for (const auto& r : t.rows)
    if (!r.hint2.empty() && r.hint2 == r.hint1) f.push_back(r.where + ": the second hint is the first again");
  return f;
}

// Every word the player reads: the questions, the stored answers and the other texts. Further
// accepted answers are typed, never shown, and may be an everyday form the list lacks.
Faults check_words(const tables::TableText& t, const WordList& wl) {
  Faults f;
  for (const auto& r : t.rows) {
    std::set<std::string> unknown;
    auto read = [&](const std::string& s, bool english) {
      for (const auto& w : words_of(s))
        if (english ? !wl.english(w) : !wl.indonesian(w)) unknown.insert(w);
    };
    for (const auto& p : r.prompts) read(p, false);
    for (const auto& x : r.texts) read(x, false);
    if (r.answer_words)
      for (const auto& a : r.answers) read(a, r.english);
    if (unknown.empty()) continue;
    std::string list;
    for (const auto& w : unknown) list += " " + w;
    f.push_back(r.where + ": not in the word list:" + list);
  }
  return f;
}

Faults check_digits(const tables::TableText& t) {
  Faults f;
  for (const auto& r : t.rows) {
    if (!r.typed || r.english) continue;
    for (const auto& a : r.answers) {
      auto n = number_in_words(a);
      if (!n) continue;
      std::string digits = std::to_string(*n);
      if (std::find(r.also.begin(), r.also.end(), digits) == r.also.end())
        f.push_back(r.where + ": " + a + " does not also take " + digits);
    }
  }
  return f;
}

std::string listed(const Faults& f) {
  std::string s;
  for (const auto& x : f) s += "  " + x + "\n";
  return s;
}

// ------------------------------------------------------------------ one test per table

const std::vector<tables::TableText>& all_tables() {
  static const std::vector<tables::TableText> t = tables::read_all();
  return t;
}

class TableWords : public testing::TestWithParam<std::size_t> {};

TEST_P(TableWords, KeepsTheSharedRules) {
  ASSERT_TRUE(WordList::available()) << "no hunspell-id / hunspell-en-us: run tools/install-deps.sh";
  const tables::TableText& t = all_tables().at(GetParam());
  ASSERT_FALSE(t.rows.empty()) << t.name;
  const WordList& wl = word_list();
  const std::pair<const char*, Faults> checks[] = {
      {"holds", check_holds(t, wl)},
      {"hints", check_hints(t)},
      {"words", check_words(t, wl)},
      {"digits", check_digits(t)},
  };
  for (const auto& [name, faults] : checks)
    EXPECT_TRUE(faults.empty()) << t.name << " fails \"" << name << "\":\n" << listed(faults);
}

std::string table_name(const testing::TestParamInfo<std::size_t>& info) { return all_tables().at(info.param).name; }

INSTANTIATE_TEST_SUITE_P(All, TableWords, testing::Range<std::size_t>(0, 21), table_name);

TEST(TableWordsRules, AllTwentyOneTablesAreRead) {
  std::set<std::string> names;
  for (const auto& t : all_tables()) names.insert(t.name);
  EXPECT_EQ(names.size(), 21u);
}

// The checks themselves, on rows made to fail them.
TEST(TableWordsRules, ChecksCatchTheirFaults) {
  ASSERT_TRUE(WordList::available()) << "no hunspell-id / hunspell-en-us: run tools/install-deps.sh";
  const WordList& wl = word_list();
  struct Case {
    const char* prompt;
    const char* answer;
    const char* also;
    bool gives_away;
  } cases[] = {
      {"PANAH INI TEPAT MENGENAI SASARAN", "KENA", "", true},  // a made word
      {"Ini bukunya siapa?", "BUKU", "", true},                // a clitic
      {"Alat tulis dari kayu, pensil namanya", "PENSIL", "", true},
      {"Pensil apa yang bisa melukis pelangi?", "PENSIL WARNA", "", false},  // names one word of two
      {"Vitamin apa yang ada di laut?", "VITAMIN C", "", false},
      {"Pensil berwarna-warni dan warna apa saja", "PENSIL WARNA", "", true},
      {"Satu minggu ada berapa hari?", "7 hari", "", false},
      {"Berapa hari dalam 7 hari?", "7 hari", "", true},
      {"Apa warna langit?", "BIRU", "", false},
      {"Kalau ada, kamu pakai apa?", "ADA", "", false},  // three letters may stand in a clue
      {"Lampu dan matahari menerangi", "TERANG", "", true},
      {"Martabak yang manis dan tebal", "KUE", "MARTABAK MANIS", true},  // a further answer too
  };
  for (const Case& c : cases) {
    tables::RowText r;
    r.prompts = {c.prompt};
    r.answers = {c.answer};
    if (*c.also) r.also = {c.also};
    EXPECT_EQ(!given_away(r, wl).empty(), c.gives_away) << c.prompt << " / " << c.answer;
  }
  for (const char* w : {"kucing", "KUCINGNYA", "mengeong", "anak-anak", "siapakah"}) EXPECT_TRUE(wl.indonesian(w)) << w;
  for (const char* w : {"kucign", "Pinguin", "speedometer", "Laba_laba"}) EXPECT_FALSE(wl.indonesian(w)) << w;
  EXPECT_TRUE(wl.english("butterfly"));
  EXPECT_FALSE(wl.english("kupu"));

  struct Number {
    const char* text;
    std::optional<long> value;
  } numbers[] = {{"SEMBILAN", 9},           {"DUA PULUH TIGA", 23},   {"SEBELAS", 11},        {"TUJUH BELAS", 17},
                 {"SERATUS LIMA", 105},     {"DUA RIBU DUA PULUH", 2020}, {"SERIBU", 1000}, {"NOL", 0},
                 {"SATU DUA", std::nullopt}, {"PULUH", std::nullopt}, {"TUJUH EKOR", std::nullopt}, {"DUA BELAS", 12}};
  for (const Number& n : numbers) EXPECT_EQ(number_in_words(n.text), n.value) << n.text;

  tables::TableText t{"t", {}};
  tables::RowText bare, ok;
  bare.where = "row 1";
  bare.answers = {"EMPAT"};
  bare.typed = true;
  bare.hint1 = bare.hint2 = "E M P A T";
  ok = bare;
  ok.where = "row 2";
  ok.also = {"4"};
  ok.hint1 = "E _ P A T";
  t.rows = {bare, ok};
  EXPECT_EQ(check_digits(t), Faults{"row 1: EMPAT does not also take 4"});
  EXPECT_EQ(check_hints(t), Faults{"row 1: the second hint is the first again"});
  t.rows[0].prompts = {"Kucign itu lucu"};
  EXPECT_EQ(check_words(t, wl), Faults{"row 1: not in the word list: Kucign"});
}

}  // namespace
