/*
 * Turns a script's text into a list of timed input events ordered by frame. load_script() reads
 * the file with a bound on each line and hands the text to parse_script(), which splits every line
 * into a frame number, a verb and the verb's arguments. The first malformed line ends the whole
 * parse with a ScriptError naming the source and line, so a caller never gets a partial list.
 */
#include "engine/script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/backend.hpp"
#include "engine/utf8.hpp"

namespace eng {
namespace {

// The whole word must be a number: "12x" fails because parsing stops before its end, and a value
// too large for 64 bits fails through the error code.
bool parse_int(const std::string& s, std::int64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// from_chars also accepts "inf" and "nan", hence the finite test. `out` is left alone on failure.
bool parse_coord(const std::string& s, float& out) {
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
  out = static_cast<float>(v);
  return true;
}

constexpr std::size_t kMaxLine = 4096;  // bytes; a longer line is malformed

// "NAME:LINE: why: "text"", quoting at most the line's first 80 characters, so that the error
// stays one short line however long or binary the line is.
ScriptError bad_line(const std::string& name, int lineno, const std::string& why, std::string_view raw) {
  std::string_view head = raw.substr(0, utf8::offset(raw, 80));
  std::string quoted;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, and so
  // replaced as if they were control characters.
  for (char c : head) quoted += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (head.size() < raw.size()) quoted += "...";
  return ScriptError(name + ":" + std::to_string(lineno) + ": " + why + ": \"" + quoted + "\"");
}

}  // namespace

std::vector<ScriptEvent> parse_script(const std::string& text, const std::string& name) {
  std::vector<ScriptEvent> out;
  std::istringstream in(text);
  std::string raw;
  int lineno = 0;
  auto fail = [&](const std::string& why) { throw bad_line(name, lineno, why, raw); };
  while (std::getline(in, raw)) {
    ++lineno;
    // Dropped before the length check, so CRLF files get the same limit; trim() below would also
    // leave it at the end of an answer.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.size() > kMaxLine) fail("line longer than 4096 bytes");
    std::string line = raw;
    // A comment starts at "#" except inside an answer's text, which runs to the line's end.
    std::istringstream ls(line);
    std::string frame_s, verb;
    if (!(ls >> frame_s)) continue;
    if (frame_s[0] == '#') continue;
    ScriptEvent ev;
    ev.line = lineno;
    if (!parse_int(frame_s, ev.frame) || ev.frame < 0) fail("bad frame number");
    if (!(ls >> verb)) fail("missing event");
    std::string rest;
    // Takes the remainder unsplit, since an answer needs its inner blanks; the other verbs split
    // it into words below.
    std::getline(ls, rest);
    auto strip_comment = [](std::string s) {
      auto h = s.find('#');
      if (h != std::string::npos) s.erase(h);
      return s;
    };
    auto trim = [](std::string s) {
      std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    std::istringstream args(strip_comment(rest));
    std::vector<std::string> words;
    for (std::string w; args >> w;) words.push_back(w);
    if (verb == "press" || verb == "release" || verb == "move") {
      ev.kind = verb == "press" ? ScriptEvent::Kind::Press
                : verb == "release" ? ScriptEvent::Kind::Release : ScriptEvent::Kind::Move;
      if (words.size() != 2) fail("expected X Y");
      if (!parse_coord(words[0], ev.x) || !parse_coord(words[1], ev.y)) fail("bad coordinate");
    } else if (verb == "back" || verb == "dismiss") {
      ev.kind = verb == "back" ? ScriptEvent::Kind::Back : ScriptEvent::Kind::Dismiss;
      if (!words.empty()) fail("unexpected argument");
    } else if (verb == "tap") {
      ev.kind = ScriptEvent::Kind::Tap;
      if (words.size() != 1) fail("expected one object name");
      ev.arg = words[0];
    } else if (verb == "answer") {
      ev.kind = ScriptEvent::Kind::Answer;
      ev.arg = trim(rest);  // the text may hold "#" and blanks
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      ev.kind = verb == "keyup" ? ScriptEvent::Kind::KeyUp : ScriptEvent::Kind::KeyDown;
      if (words.size() != 1) fail("expected one key name");
      if (!is_key_name(words[0])) fail("unknown key \"" + words[0] + "\"");
      ev.arg = words[0];
      if (verb == "key") {
        ScriptEvent up = ev;
        up.kind = ScriptEvent::Kind::KeyUp;
        up.frame = ev.frame + 1;
        // The release goes in before its press, and the sort puts them right by frame. With "5
        // key" and then "6 key" for the same key, frame 6 gets the first line's release ahead of
        // the second line's press.
        out.push_back(std::move(up));
      }
    } else if (verb == "wheel") {
      ev.kind = ScriptEvent::Kind::Wheel;
      if (words.size() != 1) fail("expected DY");
      if (!parse_coord(words[0], ev.y)) fail("bad distance");
    } else {
      fail("unknown event \"" + verb + "\"");
    }
    out.push_back(std::move(ev));
  }
  // Lines may come in any frame order; stability keeps events of one frame in the order they were
  // added.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return out;
}

std::vector<ScriptEvent> load_script(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(path + ": cannot read the script file");
  // Line by line, each cut at its limit: a file with no line end (/dev/zero) stops at its first
  // line instead of filling memory.
  std::string text;
  // A line of 4096 bytes plus CR just fits. One of 4097 bytes without a CR fits too, and is
  // refused by parse_script().
  std::vector<char> buf(kMaxLine + 2);  // the line, a CR and getline's terminating NUL
  for (int lineno = 1;; ++lineno) {
    in.getline(buf.data(), static_cast<std::streamsize>(buf.size()));
    std::size_t n = static_cast<std::size_t>(in.gcount());
    // getline sets failbit without eofbit when the buffer fills before a line end.
    if (in.fail() && !in.eof())
      throw bad_line(path, lineno, "line longer than 4096 bytes", std::string_view(buf.data(), n));
    if (in.eof()) {
      // The last line has no line end to drop; if the file ended with one, n is 0 here.
      text.append(buf.data(), n);
      break;
    }
    text.append(buf.data(), n - 1);  // without the line end getline took
    text += '\n';
  }
  if (in.bad()) throw ScriptError(path + ": cannot read the script file");
  return parse_script(text, path);
}

}  // namespace eng
