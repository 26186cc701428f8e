// The engine's small pure parts: score files, UTF-8 text, line layout, input scripts, log lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/ini.hpp"
#include "engine/log.hpp"
#include "engine/script.hpp"
#include "engine/textlayout.hpp"
#include "engine/utf8.hpp"
#include "tests/harness.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// Binary mode keeps "\r\n", NUL and other raw bytes exactly as the test spells them.
void write_text(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// A file that can't be opened also gives "", so a test that expects an empty file must first
// assert that it was created.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A directory iterator promises no order, so the names are sorted before they are compared with a
// fixed list.
std::vector<std::string> dir_names(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// ---------------------------------------------------------------- ini

TEST(Ini, WrittenValuesReadBackExactly) {
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  // Values that lose digits or fall over in a careless text conversion: 0.1 and 1/3 have no exact
  // binary form, DBL_MAX and denorm_min are the ends of the range, and the last literal, 2^53 + 1,
  // already rounds to 2^53 as a double.
  const double values[] = {0.1,
                           1e-7,
                           -3,
                           21,
                           1e15,
                           0,
                           123456.789,
                           1.0 / 3,
                           DBL_MAX,
                           -DBL_MAX,
                           std::numeric_limits<double>::denorm_min(),
                           -1e-300,
                           9007199254740993.0};
  for (std::size_t i = 0; i < std::size(values); ++i)
    ASSERT_TRUE(eng::ini::write_real(f, "vals", "k" + std::to_string(i), values[i])) << i;
  // Every key survives the later writes, bit for bit.
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The optional form is needed because 0 is one of the values: read_real returns 0 for a
    // missing key too, which would hide a lost write.
    auto v = eng::ini::read_real_opt(f, "vals", "k" + std::to_string(i));
    ASSERT_TRUE(v.has_value()) << i;
    EXPECT_EQ(*v, values[i]) << i;
  }
  // Overwriting a key changes only that key.
  ASSERT_TRUE(eng::ini::write_real(f, "vals", "k3", 22));
  // k3 held 21 before; k2 and k0 must still hold the table's -3 and 0.1.
  EXPECT_EQ(eng::ini::read_real(f, "vals", "k3"), 22);
  EXPECT_EQ(eng::ini::read_real(f, "vals", "k2"), -3);
  EXPECT_EQ(eng::ini::read_real(f, "vals", "k0"), 0.1);
}

TEST(Ini, WrittenTextIsPlainAndShort) {
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  ASSERT_TRUE(eng::ini::write_real(f, "skor", "level", 21));
  ASSERT_TRUE(eng::ini::write_real(f, "skor", "waktu", 0.1));
  ASSERT_TRUE(eng::ini::write_real(f, "skor", "nol", -0.0));
  // Pins the exact bytes: one header for the section, keys in the order they were written, no
  // decimal point on whole numbers, the short form of 0.1, and no sign on negative zero.
  EXPECT_EQ(read_text(f), "[skor]\nlevel=21\nwaktu=0.1\nnol=0\n");
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The text is a std::string because some cases contain NUL bytes. PrintTo makes a
// failure show the name instead of up to a megabyte of raw text.
struct IniReadCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  double want;
  friend void PrintTo(const IniReadCase& c, std::ostream* os) { *os << c.name; }
};

class IniRead : public ::testing::TestWithParam<IniReadCase> {};

TEST_P(IniRead, ToleratesGarbage) {
  const auto& c = GetParam();
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  write_text(f, c.text);
  // A want of 0 stands for "nothing usable": read_real gives 0 for a missing section, a missing
  // key and a refused number alike.
  EXPECT_EQ(eng::ini::read_real(f, c.section, c.key), c.want);
}

// Since 37 is odd, i * 37 + 11 modulo 256 visits each byte value once in 256 steps, so 512 steps
// give each value twice, newlines, brackets, "=" and NUL included. The result is the same on each
// run.
std::string binary_bytes() {
  std::string s;
  for (int i = 0; i < 512; ++i) s += static_cast<char>((i * 37 + 11) & 0xFF);
  return s;
}

// Strings with a NUL inside pass their length (9 and 10), or they would end at the NUL; the digit
// after it is spelled \x32 because "\02" would be a single octal escape. The 60 KiB lines still
// leave the file readable, while a file of over a megabyte gives 0 even with k=3 near its start. A
// number counts only if the whole value is a finite decimal: 5abc, 0x10, nan and 1e309 all give 0,
// while one matching pair of quotes is taken off first.
INSTANTIATE_TEST_SUITE_P(
    Ini, IniRead,
    ::testing::Values(
        IniReadCase{"empty_file", "", "s", "k", 0}, IniReadCase{"plain", "[s]\nk=5\n", "s", "k", 5},
        IniReadCase{"blanks_around", "  [ s ]  \n  k  =  5.5  \n", "s", "k", 5.5},
        IniReadCase{"no_newline_at_end", "[s]\nk=7", "s", "k", 7},
        IniReadCase{"binary_only", binary_bytes(), "s", "k", 0},
        IniReadCase{"binary_then_good", std::string("\0\xff\xfe[\x01]=\x02\n", 9) + binary_bytes() + "\n[s]\nk=8\n",
                    "s", "k", 8},
        IniReadCase{"nul_in_value", std::string("[s]\nk=1\0\x32\n", 10), "s", "k", 0},
        IniReadCase{"long_line_then_good", "[s]\n" + std::string(60 * 1024, 'x') + "\nk=9\n", "s", "k", 9},
        IniReadCase{"megabyte_value", "[s]\nk=" + std::string(1 << 20, '1') + "\n", "s", "k", 0},
        IniReadCase{"long_key", "[s]\n" + std::string(60 * 1024, 'k') + "=1\nk=2\n", "s", "k", 2},
        IniReadCase{"over_64_KiB", "[s]\nk=3\n" + std::string(1 << 20, ';') + "\n", "s", "k", 0},
        IniReadCase{"nan", "[s]\nk=nan\n", "s", "k", 0}, IniReadCase{"NaN_capital", "[s]\nk=NaN\n", "s", "k", 0},
        IniReadCase{"inf", "[s]\nk=inf\n", "s", "k", 0},
        IniReadCase{"minus_infinity", "[s]\nk=-infinity\n", "s", "k", 0},
        IniReadCase{"overflow", "[s]\nk=1e309\n", "s", "k", 0},
        IniReadCase{"trailing_junk", "[s]\nk=5abc\n", "s", "k", 0}, IniReadCase{"hex", "[s]\nk=0x10\n", "s", "k", 0},
        IniReadCase{"plus_sign", "[s]\nk=+4\n", "s", "k", 4}, IniReadCase{"empty_value", "[s]\nk=\n", "s", "k", 0},
        IniReadCase{"missing_section", "[t]\nk=5\n", "s", "k", 0},
        IniReadCase{"missing_key", "[s]\nj=5\n", "s", "k", 0},
        IniReadCase{"key_before_any_section", "k=5\n[s]\n", "s", "k", 0},
        IniReadCase{"same_key_other_section", "[a]\nk=1\n[s]\nk=2\n", "s", "k", 2},
        IniReadCase{"section_reopened", "[s]\nj=1\n[a]\nk=3\n[s]\nk=4\n", "s", "k", 4},
        IniReadCase{"unclosed_section_header", "[s\nk=5\n", "s", "k", 0},
        IniReadCase{"bom", "\xEF\xBB\xBF[s]\nk=6\n", "s", "k", 6},
        IniReadCase{"crlf", "[s]\r\nj=1\r\nk=6.25\r\n", "s", "k", 6.25},
        IniReadCase{"duplicate_key_first_wins", "[s]\nk=1\nk=2\n", "s", "k", 1},
        IniReadCase{"double_quoted", "[s]\nk=\"42\"\n", "s", "k", 42},
        IniReadCase{"single_quoted", "[s]\nk='-1.5'\n", "s", "k", -1.5},
        IniReadCase{"blanks_inside_quotes", "[s]\nk=\" 3 \"\n", "s", "k", 3},
        IniReadCase{"one_quote", "[s]\nk=\"42\n", "s", "k", 0},
        IniReadCase{"comment_lines", "; note\n# note\n[s]\n;k=1\nk=2\n", "s", "k", 2}),
    [](const ::testing::TestParamInfo<IniReadCase>& i) { return std::string(i.param.name); });

TEST(Ini, MissingFileReadsZeroAndIsNotCreated) {
  test::TempDir tmp;
  fs::path f = tmp.path / "none.ini";
  EXPECT_EQ(eng::ini::read_real(f, "s", "k"), 0);
  // The optional form tells a missing value from a stored 0, which the plain read can't.
  EXPECT_FALSE(eng::ini::read_real_opt(f, "s", "k").has_value());
  // A read must have no side effect on the disk.
  EXPECT_FALSE(fs::exists(f));
}

TEST(Ini, WriteKeepsOtherSectionsAndKeys) {
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  // The starting file mixes a byte order mark, CRLF and LF line ends, a line that is neither
  // header nor key, and a quoted value; a rewrite has to carry the readable entries through all of
  // it.
  write_text(f, "\xEF\xBB\xBF[a]\r\nx=1\r\n\x01garbage\n[b]\ny=2\nz=\"3\"\n[c]\nw=4\n");
  ASSERT_TRUE(eng::ini::write_real(f, "b", "y", 20));
  // Section d doesn't exist yet, so this write has to add the header along with the key.
  ASSERT_TRUE(eng::ini::write_real(f, "d", "new", 5));
  EXPECT_EQ(eng::ini::read_real(f, "a", "x"), 1);
  EXPECT_EQ(eng::ini::read_real(f, "b", "y"), 20);
  EXPECT_EQ(eng::ini::read_real(f, "b", "z"), 3);
  EXPECT_EQ(eng::ini::read_real(f, "c", "w"), 4);
  EXPECT_EQ(eng::ini::read_real(f, "d", "new"), 5);
}

TEST(Ini, WriteOverDuplicateKeysLeavesOneValue) {
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  write_text(f, "[s]\nk=1\nk=2\n");
  ASSERT_TRUE(eng::ini::write_real(f, "s", "k", 3));
  EXPECT_EQ(eng::ini::read_real(f, "s", "k"), 3);
  // Reading back 3 isn't enough: the first duplicate wins on a read, so a leftover k=2 would go
  // unnoticed. The exact text shows that the second line is gone.
  EXPECT_EQ(read_text(f), "[s]\nk=3\n");
}

TEST(Ini, WriteLeavesNoTemporaryFileBehind) {
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  // Several writes in a row, because each one goes through a temporary file in the same folder
  // before the rename.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(eng::ini::write_real(f, "s", "k", i));
  EXPECT_EQ(dir_names(tmp.path), std::vector<std::string>{"s.ini"});
}

TEST(Ini, WriteThatCannotHappenReturnsFalseAndLeavesNothing) {
  test::TempDir tmp;
  write_text(tmp.path / "plain_file", "x");
  fs::create_directories(tmp.path / "a_folder.ini");
  // Root can write into read-only folders, so these fail for reasons no user can override.
  EXPECT_FALSE(eng::ini::write_real(tmp.path / "missing_folder" / "s.ini", "s", "k", 1));
  // The parent here is a regular file, so no file can be opened below it.
  EXPECT_FALSE(eng::ini::write_real(tmp.path / "plain_file" / "s.ini", "s", "k", 1));
  // The rename onto a folder fails after the temporary file was written: it must be removed.
  EXPECT_FALSE(eng::ini::write_real(tmp.path / "a_folder.ini", "s", "k", 1));
  // The listing also shows that the missing folder was not created on the way to the failure.
  EXPECT_EQ(dir_names(tmp.path), (std::vector<std::string>{"a_folder.ini", "plain_file"}));
  // A temporary file moved into the folder, instead of replacing it, would show up here.
  EXPECT_TRUE(fs::is_empty(tmp.path / "a_folder.ini"));
}

TEST(Ini, CreateEmptyKeepsAnExistingFile) {
  test::TempDir tmp;
  fs::path f = tmp.path / "s.ini";
  // Asserted, because read_text can't tell an empty file from a missing one.
  ASSERT_TRUE(eng::ini::create_empty(f));
  EXPECT_EQ(read_text(f), "");
  ASSERT_TRUE(eng::ini::write_real(f, "s", "k", 2));
  // True means that the file is there afterwards, not that it was just created; the value written
  // above must survive the call.
  EXPECT_TRUE(eng::ini::create_empty(f));
  EXPECT_EQ(eng::ini::read_real(f, "s", "k"), 2);
  // The parent folder is not created on demand, so this fails as write_real does.
  EXPECT_FALSE(eng::ini::create_empty(tmp.path / "missing" / "s.ini"));
}

// ---------------------------------------------------------------- utf8

namespace {
const std::string kMixed = "A\xC3\xA9\xE2\x80\x93\xF0\x9F\x98\x80";  // "Aé–😀": 1, 2, 3 and 4 bytes
}

TEST(Utf8, CountsAndCutsByCharacter) {
  using namespace eng::utf8;
  // All the offsets below rest on this size: the four characters start at bytes 0, 1, 3 and 6, and
  // the text ends at 10.
  ASSERT_EQ(kMixed.size(), 10u);
  EXPECT_EQ(length(kMixed), 4u);
  EXPECT_EQ(char_at(kMixed, 0), "A");
  EXPECT_EQ(char_at(kMixed, 1), "\xC3\xA9");
  EXPECT_EQ(char_at(kMixed, 2), "\xE2\x80\x93");
  EXPECT_EQ(char_at(kMixed, 3), "\xF0\x9F\x98\x80");
  // An index at the end gives an empty string, not an error.
  EXPECT_EQ(char_at(kMixed, 4), "");
  // Start and count are both in characters: skipping one and taking two gives bytes 1 to 5.
  EXPECT_EQ(substr(kMixed, 1, 2), "\xC3\xA9\xE2\x80\x93");
  EXPECT_EQ(substr(kMixed, 2), "\xE2\x80\x93\xF0\x9F\x98\x80");
  // A count that runs past the end is cut to what is left.
  EXPECT_EQ(substr(kMixed, 3, 100), "\xF0\x9F\x98\x80");
  EXPECT_EQ(substr(kMixed, 4, 1), "");
  EXPECT_EQ(substr(kMixed, 0, 0), "");
  // Character 3 starts after 1 + 2 + 3 = 6 bytes.
  EXPECT_EQ(offset(kMixed, 3), 6u);
  // An index beyond the last character is held at the size in bytes, so the result still works as
  // an end position.
  EXPECT_EQ(offset(kMixed, 9), kMixed.size());
  EXPECT_TRUE(valid(kMixed));
}

TEST(Utf8, PopBackRemovesWholeCharacters) {
  std::string s = kMixed;
  // Five pops for four characters: the last one meets an empty string and must leave it empty.
  const std::string after[] = {"A\xC3\xA9\xE2\x80\x93", "A\xC3\xA9", "A", "", ""};
  for (const auto& want : after) {
    eng::utf8::pop_back(s);
    EXPECT_EQ(s, want);
  }
}

// length is the expected count when each byte that belongs to no valid sequence counts as one
// character. In "valid_around_invalid" the two-byte é, the byte FE and the second é make 3.
struct Utf8Invalid {
  const char* name;
  std::string text;
  std::size_t length;
  friend void PrintTo(const Utf8Invalid& c, std::ostream* os) { *os << c.name; }
};

class Utf8InvalidBytes : public ::testing::TestWithParam<Utf8Invalid> {};

TEST_P(Utf8InvalidBytes, CountOneEach) {
  const auto& c = GetParam();
  EXPECT_EQ(eng::utf8::length(c.text), c.length);
  EXPECT_FALSE(eng::utf8::valid(c.text));
  // Decoding agrees with the count, and taking characters one by one gives back every byte.
  EXPECT_EQ(eng::utf8::decode(c.text).size(), c.length);
  std::string joined;
  // char_at has to return the raw byte for an invalid position; a replacement character here would
  // change the joined text.
  for (std::size_t i = 0; i < c.length; ++i) joined += eng::utf8::char_at(c.text, i);
  EXPECT_EQ(joined, c.text);
  // Popping one character at a time empties it in exactly `length` steps.
  std::string s = c.text;
  for (std::size_t i = 0; i < c.length; ++i) {
    // Popping an empty string does nothing, so without this check a pop that took too many bytes
    // would go unnoticed.
    ASSERT_FALSE(s.empty());
    eng::utf8::pop_back(s);
  }
  EXPECT_EQ(s, "");
}

// Some literals are split in two because a hex escape swallows every hex digit after it: "\xFFB"
// would be one escape. The less obvious cases are C0 AF, a two-byte spelling of "/"; ED A0 80, the
// surrogate U+D800; and F4 90 80 80, which would be U+110000, one above the last code point.
INSTANTIATE_TEST_SUITE_P(Utf8, Utf8InvalidBytes,
                         ::testing::Values(Utf8Invalid{"lone_ff",
                                                       "A\xFF"
                                                       "B",
                                                       3},
                                           Utf8Invalid{"lone_continuation", "\x80\x80", 2},
                                           Utf8Invalid{"cut_two_byte", "A\xC3", 2},
                                           Utf8Invalid{"cut_emoji", "A\xF0\x9F\x98", 4},
                                           Utf8Invalid{"cut_dash_then_char",
                                                       "\xE2\x80"
                                                       "A",
                                                       3},
                                           Utf8Invalid{"overlong_slash", "\xC0\xAF", 2},
                                           Utf8Invalid{"surrogate", "\xED\xA0\x80", 3},
                                           Utf8Invalid{"above_max", "\xF4\x90\x80\x80", 4},
                                           Utf8Invalid{"valid_around_invalid", "\xC3\xA9\xFE\xC3\xA9", 3}),
                         [](const ::testing::TestParamInfo<Utf8Invalid>& i) { return std::string(i.param.name); });

TEST(Utf8, DecodeEncodeRoundTripAndReplacement) {
  auto cps = eng::utf8::decode(kMixed);
  EXPECT_EQ(cps, (std::vector<char32_t>{U'A', U'\u00E9', U'\u2013', U'\U0001F600'}));
  EXPECT_EQ(eng::utf8::encode(cps), kMixed);
  // An invalid byte decodes to U+FFFD, so the decoded form no longer tells which byte it was. The
  // exact round trip above holds for valid text.
  EXPECT_EQ(eng::utf8::decode("a\xFF"), (std::vector<char32_t>{U'a', U'\uFFFD'}));
  EXPECT_EQ(eng::utf8::length(""), 0u);
  std::string empty;
  eng::utf8::pop_back(empty);
  EXPECT_EQ(empty, "");
}

// ---------------------------------------------------------------- text layout

TEST(TextLayout, HashBreaksAndEscapedHash) {
  using V = std::vector<std::string>;
  EXPECT_EQ(eng::split_hash_lines("satu#dua"), (V{"satu", "dua"}));
  // The C++ literal holds one backslash: "\#" in the text is a plain "#" and breaks nothing.
  EXPECT_EQ(eng::split_hash_lines("C\\#"), (V{"C#"}));
  // The first "#" is escaped and stays as text; the second one breaks the line.
  EXPECT_EQ(eng::split_hash_lines("a\\##b"), (V{"a#", "b"}));
  // Each break separates two lines, even empty ones, so one "#" alone gives two.
  EXPECT_EQ(eng::split_hash_lines("#"), (V{"", ""}));
  EXPECT_EQ(eng::split_hash_lines("a#"), (V{"a", ""}));
  // Empty text is still one empty line, not an empty list.
  EXPECT_EQ(eng::split_hash_lines(""), (V{""}));
  // A backslash before anything but "#" is ordinary text and is kept.
  EXPECT_EQ(eng::split_hash_lines("a\\b"), (V{"a\\b"}));
  // A real line end also breaks, and CRLF counts as one break with no "\r" left on the line.
  EXPECT_EQ(eng::split_hash_lines("a\r\nb"), (V{"a", "b"}));
}

// wrap is the width limit in pixels; zero or a negative value turns wrapping off.
struct WrapCase {
  const char* name;
  const char* text;
  float wrap;
  std::vector<std::string> lines;
  friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class TextLayoutWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextLayoutWrap, BreaksAtWords) {
  const auto& c = GetParam();
  // 10 px per character, counted by character so "é" is as wide as "e".
  auto width = [](std::string_view s) { return 10.0f * static_cast<float>(eng::utf8::length(s)); };
  // The measuring function is passed in, so no font is needed and the limits can be worked out by
  // hand: "aaa bbb" is 7 characters, 70 px, which fits a limit of 70 but not 69.
  EXPECT_EQ(eng::layout_lines(c.text, c.wrap, width), c.lines);
}

// A word wider than the limit is never split: "panjangsekali" measures 130 px against 50 and gets
// a line to itself. With "aaa bbb ..." the dots alone would go to the next line, so "bbb" moves
// down with them; in "aaaaaaa ?" the only word before the mark would leave an empty line behind,
// so the mark stands alone after all.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextLayoutWrap,
    ::testing::Values(WrapCase{"no_wrap_width", "aaa bbb ccc", -1, {"aaa bbb ccc"}},
                      WrapCase{"zero_width_means_no_wrap", "aaa bbb ccc", 0, {"aaa bbb ccc"}},
                      WrapCase{"fits_exactly", "aaa bbb", 70, {"aaa bbb"}},
                      WrapCase{"two_per_line", "aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
                      WrapCase{"one_per_line", "aaa bbb ccc", 69, {"aaa", "bbb", "ccc"}},
                      WrapCase{"multibyte_words",
                               "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9 \xC3\xA9",
                               50,
                               {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9 \xC3\xA9"}},
                      WrapCase{"long_word_alone", "a panjangsekali b", 50, {"a", "panjangsekali", "b"}},
                      WrapCase{"long_word_first", "panjangsekali b c", 50, {"panjangsekali", "b c"}},
                      WrapCase{"hash_then_wrap", "aaa bbb#ccc ddd eee", 70, {"aaa bbb", "ccc ddd", "eee"}},
                      WrapCase{"escaped_hash_is_text", "a\\#b c", 30, {"a#b", "c"}},
                      WrapCase{"empty_paragraphs_kept", "a##b", 50, {"a", "", "b"}},
                      // A closing mark never starts a line alone: the word before it comes along.
                      WrapCase{"closing_dots_take_a_word", "aaa bbb ...", 70, {"aaa", "bbb ..."}},
                      WrapCase{"closing_mark_after_one_word", "aaaaaaa ?", 70, {"aaaaaaa", "?"}}),
    [](const ::testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- input scripts

TEST(Script, ParsesEveryVerb) {
  // The lines mix CRLF and LF, leading blanks and trailing comments, and the earliest frame comes
  // last so that the sort has work to do.
  const std::string text =
      "# a replay\n"
      "\n"
      "10 press 100 200\r\n"
      "10 release 100.5 -2   # lifted\n"
      "  12   move 1 2\n"
      "15 back\n"
      "16 tap o_tombol # the button\n"
      "17 answer  Budi  Santoso # ikut\n"
      "18 dismiss\n"
      "19 answer\n"
      "5 tap o_awal\n";
  auto ev = eng::parse_script(text, "demo.txt");
  // Eleven lines less the comment and the blank one. It is an assert because the indexes below
  // would run past a shorter list.
  ASSERT_EQ(ev.size(), 9u);
  using K = eng::ScriptEvent::Kind;
  // Sorted by frame; file order within a frame.
  EXPECT_EQ(ev[0].frame, 5);
  EXPECT_EQ(ev[0].kind, K::Tap);
  EXPECT_EQ(ev[0].arg, "o_awal");
  EXPECT_EQ(ev[0].line, 11);
  // Press and release share frame 10, and only their order in the file keeps the press first.
  EXPECT_EQ(ev[1].kind, K::Press);
  EXPECT_EQ(ev[1].frame, 10);
  EXPECT_FLOAT_EQ(ev[1].x, 100);
  EXPECT_FLOAT_EQ(ev[1].y, 200);
  EXPECT_EQ(ev[1].line, 3);
  EXPECT_EQ(ev[2].kind, K::Release);
  EXPECT_FLOAT_EQ(ev[2].x, 100.5f);
  EXPECT_FLOAT_EQ(ev[2].y, -2);
  EXPECT_EQ(ev[3].kind, K::Move);
  EXPECT_EQ(ev[3].frame, 12);
  EXPECT_EQ(ev[4].kind, K::Back);
  EXPECT_EQ(ev[5].kind, K::Tap);
  // For a tap the "#" starts a comment, and the blank before it is dropped as well.
  EXPECT_EQ(ev[5].arg, "o_tombol");
  EXPECT_EQ(ev[6].kind, K::Answer);
  // An answer runs to the end of the line, "#" and inner blanks included.
  EXPECT_EQ(ev[6].arg, "Budi  Santoso # ikut");
  EXPECT_EQ(ev[7].kind, K::Dismiss);
  EXPECT_EQ(ev[8].kind, K::Answer);
  // An answer without text is valid and means an empty reply, while a tap without an object is
  // refused.
  EXPECT_EQ(ev[8].arg, "");
  EXPECT_EQ(ev[8].line, 10);
}

TEST(Script, KeyIsDownAndUpAFrameLaterAndWheelCarriesItsDistance) {
  // Five lines give seven events, since each "key" line becomes a KeyDown in its own frame and a
  // KeyUp in the next: A goes down at 10 and up at 11, ENTER down at 11 and up at 12.
  auto ev = eng::parse_script("10 key A\n11 key ENTER # check\n11 wheel -80.5\n12 keyup SPACE\n12 keydown 7\n", "k.txt");
  using K = eng::ScriptEvent::Kind;
  struct Want {
    std::int64_t frame;
    K kind;
    const char* arg;
  };
  // Within a frame the events follow the lines they come from, so A's KeyUp at frame 11 precedes
  // ENTER's KeyDown, and ENTER's KeyUp precedes the explicit SPACE one at frame 12.
  const Want want[] = {{10, K::KeyDown, "A"},    {11, K::KeyUp, "A"},    {11, K::KeyDown, "ENTER"}, {11, K::Wheel, ""},
                       {12, K::KeyUp, "ENTER"}, {12, K::KeyUp, "SPACE"}, {12, K::KeyDown, "7"}};
  ASSERT_EQ(ev.size(), std::size(want));
  for (std::size_t i = 0; i < ev.size(); ++i) {
    EXPECT_EQ(ev[i].frame, want[i].frame) << i;
    EXPECT_EQ(ev[i].kind, want[i].kind) << i;
    EXPECT_EQ(ev[i].arg, want[i].arg) << i;
  }
  // The wheel's distance travels in y, sign and fraction kept, and its arg stays empty.
  EXPECT_FLOAT_EQ(ev[3].y, -80.5f);
}

struct BadLine {
  const char* name;
  const char* line;
  friend void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }
};

class ScriptMalformed : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptMalformed, NamesFileAndLine) {
  // Two good lines first, so the fault is on line 3.
  std::string text = "1 press 1 1\n# note\n" + std::string(GetParam().line) + "\n4 back\n";
  // The call must throw ScriptError: returning normally reaches FAIL, and an exception of another
  // type isn't caught here, so it fails the test too.
  try {
    eng::parse_script(text, "replay.txt");
    FAIL() << "accepted: " << GetParam().line;
  } catch (const eng::ScriptError& e) {
    EXPECT_THAT(e.what(), HasSubstr("replay.txt:3:"));
  }
}

// Verbs and key names are case-sensitive, and each verb takes an exact number of arguments. The
// frame must be a whole number from 0 up that fits its 64-bit type, which twenty nines don't.
// Coordinates must be finite and within a limit: 1e7 is an ordinary float but is still refused.
INSTANTIATE_TEST_SUITE_P(
    Script, ScriptMalformed,
    ::testing::Values(BadLine{"word_frame", "abc press 1 2"}, BadLine{"negative_frame", "-1 back"},
                      BadLine{"fractional_frame", "1.5 back"}, BadLine{"huge_frame", "99999999999999999999 back"},
                      BadLine{"glued_verb", "10press 1 2"}, BadLine{"no_verb", "10"},
                      BadLine{"unknown_verb", "10 jump"}, BadLine{"verb_case", "10 PRESS 1 2"},
                      BadLine{"one_coordinate", "10 press 1"}, BadLine{"three_coordinates", "10 release 1 2 3"},
                      BadLine{"word_coordinate", "10 move x 2"}, BadLine{"nan_coordinate", "10 press nan 2"},
                      BadLine{"inf_coordinate", "10 press 1 inf"}, BadLine{"far_coordinate", "10 press 1e7 2"},
                      BadLine{"back_with_argument", "10 back now"}, BadLine{"dismiss_with_argument", "10 dismiss 1"},
                      BadLine{"tap_without_object", "10 tap"}, BadLine{"tap_two_objects", "10 tap a b"},
                      BadLine{"key_without_name", "10 key"}, BadLine{"unknown_key", "10 keydown F1"},
                      BadLine{"lower_case_key", "10 key a"}, BadLine{"two_keys", "10 keyup A B"},
                      BadLine{"wheel_without_distance", "10 wheel"}, BadLine{"word_distance", "10 wheel up"}),
    [](const ::testing::TestParamInfo<BadLine>& i) { return std::string(i.param.name); });

TEST(Script, MissingFileIsAScriptError) {
  test::TempDir tmp;
  // A file that can't be read raises the same type as a malformed line, so a caller has one
  // exception to handle.
  EXPECT_THROW(eng::load_script((tmp.path / "none.txt").string()), eng::ScriptError);
  // The counterpart: a file in the same folder loads, so the throw above comes from the missing
  // file and not from the path.
  write_text(tmp.path / "ok.txt", "3 back\n");
  auto ev = eng::load_script((tmp.path / "ok.txt").string());
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].frame, 3);
}

// ---------------------------------------------------------------- log lines

TEST(EngineLogEntry, EscapesAndParsesBack) {
  eng::LogEntry e;
  e.frame = 42;
  e.event = "dialog";
  e.name = "n\"a\\m/e";
  // Holds what JSON requires to be escaped (quotes, backslash, control characters) next to
  // multi-byte UTF-8 that has to come through unchanged.
  e.text = std::string("baris\nkedua\t\"kutip\" \\ \x01\x1f caf\xC3\xA9 \xF0\x9F\x98\x80\r");
  std::string line = e.to_json();
  // An entry must stay on one line, or a reader that splits the log by lines would see two broken
  // halves.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // A separate JSON library reads the line back, so a mistake in the escaping can't be cancelled
  // out by the same mistake in the reading.
  auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["frame"], 42);
  EXPECT_EQ(j["event"], "dialog");
  EXPECT_EQ(j["name"], e.name);
  EXPECT_EQ(j["text"], e.text);
  // The value key appears only when has_value is set; a default 0 must not look like a written
  // one.
  EXPECT_FALSE(j.contains("value"));
}

TEST(EngineLogEntry, FieldsPresentByEvent) {
  eng::LogEntry room;
  room.frame = 3;
  room.event = "room";
  room.name = "r1";
  // The whole string is compared, which fixes the key order and the spacing and shows that the
  // unset text is left out of a room entry.
  EXPECT_EQ(room.to_json(), "{\"frame\": 3, \"event\": \"room\", \"name\": \"r1\"}");

  eng::LogEntry msg;
  msg.event = "message";  // an empty message still says so
  // Unlike the room entry, a message keeps its empty text; it is the empty name that is left out.
  // The frame defaults to 0 and is still written.
  EXPECT_EQ(msg.to_json(), "{\"frame\": 0, \"event\": \"message\", \"text\": \"\"}");

  eng::LogEntry w;
  w.frame = 9;
  w.event = "write";
  w.name = "coins.ini";
  w.has_value = true;
  w.value = 0.1;
  auto j = nlohmann::json::parse(w.to_json());
  // Exact equality: the number has to be written with enough digits to read back as the same
  // double.
  EXPECT_EQ(j["value"].get<double>(), 0.1);
  EXPECT_EQ(j["name"], "coins.ini");
  EXPECT_FALSE(j.contains("text"));
}

TEST(IniTemps, StaleTemporaryFilesAreRemovedAndOthersKept) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("teka-temps-" + std::to_string(::getpid()));
  // Process ids are reused, so a folder left by an earlier run is cleared first; its files would
  // upset the count below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Only the first two names have the full pattern: a leading dot, ".tmp", digits, an underscore,
  // digits. ".x.tmp12" lacks the second number and ".y.tmpab_1" has letters where the first
  // belongs, so both must stay.
  for (const char* name : {".dolm.ini.tmp123_0", ".coins.ini.tmp9_41", ".hidden", "dolm.ini", ".x.tmp12", ".y.tmpab_1"})
    std::ofstream(dir / name) << "x";
  // The return value is the number of files removed.
  EXPECT_EQ(eng::ini::remove_stale_temps(dir), 2);
  for (const char* kept : {".hidden", "dolm.ini", ".x.tmp12", ".y.tmpab_1"}) EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
  EXPECT_FALSE(std::filesystem::exists(dir / ".dolm.ini.tmp123_0"));
  std::filesystem::remove_all(dir);
}
