/*
 * Turns the JSON descriptions of sprites, sounds, rooms, fonts and the room order into the tables
 * of AssetDB, refusing a file at its first fault with an AssetError that says where it lies. Small
 * typed readers check each field's presence, type and range, and the parsers for shapes, sprites
 * and rooms are built from them. Each loader gathers its results in locals and adds them to the
 * tables only once the whole text has passed. Every table is a vector with a map from name to
 * position beside it, and the two must change together. AssetDB::load runs the loaders over a
 * folder, reading sprite files on several threads, and ends by checking the names that one kind of
 * asset uses for another.
 */
#include "engine/assets.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <atomic>
#include <exception>
#include <thread>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/synth.hpp"

namespace eng {
namespace {

using json = nlohmann::json;

// Also the default limit of size_value, and the bound for view rectangles, background speeds and
// emoji sizes.
constexpr int kMaxSize = 4096;        // largest sprite or room side
// Applied to each element that numbers() reads, so a single huge coordinate refuses the shape.
constexpr double kMaxCoord = 100000;  // keeps shape geometry finite and sane in floats

// Callers lengthen `where` as they go deeper, so a message reads like: file: sprite "b1": frame 2:
// shape 0: missing "at".
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw AssetError(where + ": " + what); }

std::string q(std::string_view s) { return "\"" + std::string(s) + "\""; }

// nlohmann reports "[json.exception.parse_error.101] parse error at line 3, column 5: ..."; keep the useful part.
std::string json_error_text(const json::exception& e) {
  std::string m = e.what();
  if (auto p = m.find("] "); m.rfind("[json.exception.", 0) == 0 && p != std::string::npos) m = m.substr(p + 2);
  return "JSON " + m;
}

// nlohmann parses iteratively but copies recursively; no asset needs to be anywhere near this deep.
constexpr int kMaxDepth = 64;

// Parses the text and then limits its depth, so that later copies of the document, which recurse,
// cannot exhaust the stack. J is plain json, or ordered_json where the written order of the keys
// counts.
template <class J>
J parse_text(const std::string& text, const std::string& file) {
  J doc;
  try {
    doc = J::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {
    fail(file, json_error_text(e));
  }
  // Walks the tree with a stack of its own rather than by recursion, which would itself fail on
  // the very input it looks for. The root has depth 1 and plain values count as a level too, so a
  // number inside 64 nested arrays sits at depth 65 and is refused.
  std::vector<std::pair<const J*, int>> stack{{&doc, 1}};
  while (!stack.empty()) {
    auto [v, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) fail(file, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (v->is_structured())
      for (const auto& e : *v) stack.emplace_back(&e, depth + 1);
  }
  return doc;
}

template <class J>
std::string type_name(const J& v) { return v.type_name(); }

// Fields starting with "_" are free comments; anything else unknown is most likely a typo.
template <class J>
void check_fields(const J& obj, std::initializer_list<std::string_view> known, const std::string& where) {
  // Works on an object's keys only; nested objects need a call of their own with their own list.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (!k.empty() && k[0] == '_') continue;
    if (std::find(known.begin(), known.end(), k) == known.end()) fail(where, "unknown field " + q(k));
  }
}

// Both limits are inclusive. The key is passed only for the message, so array elements can be
// checked under the name of the field that holds them.
template <class J>
double number_value(const J& v, std::string_view key, const std::string& where, double lo, double hi) {
  if (!v.is_number()) fail(where, "expected a number for " + q(key) + ", got " + type_name(v));
  double d = v.template get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    std::ostringstream o;
    o << q(key) << " must be between " << lo << " and " << hi << ", got " << d;
    fail(where, o.str());
  }
  return d;
}

// Gives nullptr only when the key is absent. A key written with null yields a pointer to that
// null, so the optional readers refuse it as a wrong type instead of taking the default. The
// pointer leads into obj and lasts as long as obj is unchanged.
template <class J>
const J* field(const J& obj, std::string_view key) {
  auto it = obj.find(std::string(key));
  return it == obj.end() ? nullptr : &*it;
}

template <class J>
double num(const J& obj, std::string_view key, const std::string& where, double lo, double hi) {
  const J* v = field(obj, key);
  if (!v) fail(where, "missing " + q(key));
  return number_value(*v, key, where, lo, hi);
}

// The default is returned as it stands, without the range check that a written value gets.
template <class J>
double opt_num(const J& obj, std::string_view key, double def, const std::string& where, double lo, double hi) {
  const J* v = field(obj, key);
  return v ? number_value(*v, key, where, lo, hi) : def;
}

template <class J>
int int_value(const J& v, std::string_view key, const std::string& where, int lo, int hi) {
  if (!v.is_number()) fail(where, "expected an integer for " + q(key) + ", got " + type_name(v));
  double d = v.template get<double>();
  // Tested before the range, so 2.5 is reported as no integer even where it is also out of range;
  // 3.0 passes as 3.
  if (std::isfinite(d) && d != std::floor(d)) fail(where, "expected an integer for " + q(key));
  return static_cast<int>(number_value(v, key, where, lo, hi));
}

// A required whole number from 1 to max. Zero and negative values, and those above max, are caught
// first to give plainer messages; 0.5 gets past both tests and is then refused by int_value as no
// integer.
template <class J>
int size_value(const J& obj, std::string_view key, const std::string& where, int max = kMaxSize) {
  const J* v = field(obj, key);
  if (!v) fail(where, "missing " + q(key));
  if (!v->is_number()) fail(where, "expected a number for " + q(key) + ", got " + type_name(*v));
  double d = v->template get<double>();
  if (!(d > 0)) fail(where, q(key) + " must be positive");
  if (d > max) fail(where, q(key) + " is above " + std::to_string(max));
  return int_value(*v, key, where, 1, max);
}

template <class J>
bool opt_bool(const J& obj, std::string_view key, bool def, const std::string& where) {
  const J* v = field(obj, key);
  if (!v) return def;
  if (!v->is_boolean()) fail(where, "expected true or false for " + q(key) + ", got " + type_name(*v));
  return v->template get<bool>();
}

template <class J>
std::string str_value(const J& v, std::string_view key, const std::string& where) {
  if (!v.is_string()) fail(where, "expected a string for " + q(key) + ", got " + type_name(v));
  return v.template get<std::string>();
}

template <class J>
std::string opt_str(const J& obj, std::string_view key, const std::string& def, const std::string& where) {
  const J* v = field(obj, key);
  return v ? str_value(*v, key, where) : def;
}

// Names are the keys of the lookup maps, so an empty one is refused here for sprites, sounds and
// rooms alike.
template <class J>
std::string name_field(const J& obj, const std::string& where) {
  const J* v = field(obj, "name");
  if (!v) fail(where, "missing \"name\"");
  std::string s = str_value(*v, "name", where);
  if (s.empty()) fail(where, "empty \"name\"");
  return s;
}

// An array of numbers; `count` exact when >0, else at least `min_count` and even when `even`.
std::vector<float> numbers(const json& v, std::string_view key, const std::string& where, std::size_t count,
                           std::size_t min_count = 0, bool even = false) {
  // With count 4 exactly four numbers pass. With count 0, a minimum of 6 and even set, 6 or 8
  // numbers pass while 4 or 7 are refused.
  if (!v.is_array()) fail(where, "expected an array of numbers for " + q(key) + ", got " + type_name(v));
  if (count && v.size() != count) fail(where, q(key) + " needs " + std::to_string(count) + " numbers");
  if (!count && v.size() < min_count)
    fail(where, q(key) + " needs at least " + std::to_string(min_count) + " numbers");
  if (even && v.size() % 2) fail(where, q(key) + " needs an even count of numbers (x,y pairs)");
  std::vector<float> out;
  out.reserve(v.size());
  for (const auto& e : v) out.push_back(static_cast<float>(number_value(e, key, where, -kMaxCoord, kMaxCoord)));
  return out;
}

Color color_value(const json& v, std::string_view key, const std::string& where) {
  std::string s = str_value(v, key, where);
  Color c;
  // The text must be a string first; parse_hex_color then decides whether it is a colour and fills
  // c.
  if (!parse_hex_color(s, c)) fail(where, "bad colour " + q(s) + " for " + q(key) + " (expected #rrggbb or #rrggbbaa)");
  return c;
}

// ---- templates ----------------------------------------------------------------------------------------

json substitute(const json& v, const json& vars, const std::string& where) {
  // Returns a copy of v with each ${key} replaced from vars, going down through arrays and
  // objects. Strings without a placeholder, and values that are not text, come back unchanged.
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.find("${") == std::string::npos) return v;
    // A string that is exactly one placeholder takes the value's own type, so numbers can be templated.
    if (s.size() > 3 && s.rfind("${", 0) == 0 && s.find('}') == s.size() - 1 && s.find("${", 2) == std::string::npos) {
      // With w given as 40, "${w}" becomes the number 40, fit for a width, while "b${w}" takes the
      // path below and becomes the text "b40".
      std::string key = s.substr(2, s.size() - 3);
      auto it = vars.find(key);
      if (it == vars.end()) fail(where, "unknown template key " + q(key));
      return *it;
    }
    // Builds mixed text from left to right: the plain part before each "${", then the value for
    // the key, until no further "${" is found.
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
      std::size_t p = s.find("${", i);
      if (p == std::string::npos) {
        out.append(s, i, std::string::npos);
        break;
      }
      out.append(s, i, p - i);
      std::size_t e = s.find('}', p + 2);
      // A "${" with no closing brace is a fault rather than plain text.
      if (e == std::string::npos) fail(where, "unterminated \"${\" in " + q(s));
      std::string key = s.substr(p + 2, e - p - 2);
      auto it = vars.find(key);
      if (it == vars.end()) fail(where, "unknown template key " + q(key));
      if (it->is_string())
        out += it->get_ref<const std::string&>();
      else if (it->is_number() || it->is_boolean())
        out += it->dump();
      else
        fail(where, "template value " + q(key) + " must be a string or number to appear inside text");
      // Goes on after the brace in the source text, so an inserted value is not searched for
      // placeholders itself.
      i = e + 1;
    }
    return out;
  }
  if (v.is_array()) {
    json out = json::array();
    for (const auto& e : v) out.push_back(substitute(e, vars, where));
    return out;
  }
  if (v.is_object()) {
    json out = json::object();
    // Only the values are replaced; the object's keys are copied as written.
    for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = substitute(it.value(), vars, where);
    return out;
  }
  return v;
}

// ---- sprites -------------------------------------------------------------------------------------------

struct KindInfo {
  const char* key;
  Shape::Kind kind;
  std::initializer_list<std::string_view> fields;
};

// Each row ties the field that selects a kind to the fields allowed beside it. A new field must be
// added to its row here as well as read in parse_shape, or check_fields refuses it as unknown.
const KindInfo kKinds[] = {
    {"rect", Shape::Kind::Rect, {"rect", "r", "fill", "fill2", "gradient", "outline", "outline_w"}},
    {"ellipse", Shape::Kind::Ellipse, {"ellipse", "fill", "fill2", "gradient", "outline", "outline_w"}},
    {"polygon", Shape::Kind::Polygon, {"polygon", "fill", "outline", "outline_w"}},
    {"line", Shape::Kind::Line, {"line", "outline", "outline_w"}},
    {"text", Shape::Kind::Text,
     {"text", "at", "font", "size", "fill", "align", "shadow", "shadow_color", "rotation", "outline", "outline_w"}},
    {"emoji", Shape::Kind::Emoji, {"emoji", "at", "size", "rotation"}},
};

// The field that names the kind also holds its geometry or text: {"rect": [0, 0, 20, 10], "fill":
// "#ff0000"} is a rectangle 20 wide and 10 high. The switch reads what is special to the kind, and
// the colour fields after it are handled in common.
Shape parse_shape(const json& s, const std::string& where) {
  if (!s.is_object()) fail(where, "expected a shape object, got " + type_name(s));
  const KindInfo* info = nullptr;
  // Goes through all the kinds instead of stopping at the first match, so that a shape with both
  // "rect" and "line" is refused.
  for (const auto& k : kKinds) {
    if (!s.contains(k.key)) continue;
    if (info) fail(where, std::string("more than one shape kind (") + info->key + " and " + k.key + ")");
    info = &k;
  }
  if (!info) fail(where, "unknown shape kind (expected rect, ellipse, polygon, line, text or emoji)");
  // From here on a field that does not belong to the kind cannot occur; "fill2" on a text, for
  // instance, has been refused, so the common part below need not ask about the kind.
  check_fields(s, info->fields, where);

  Shape sh;
  sh.kind = info->kind;
  const json& geom = s[info->key];
  switch (sh.kind) {
    case Shape::Kind::Rect:
    case Shape::Kind::Ellipse: {
      auto b = numbers(geom, info->key, where, 4);
      // A width or height of zero is allowed.
      if (b[2] < 0 || b[3] < 0) fail(where, q(info->key) + " has a negative size");
      sh.x = b[0], sh.y = b[1], sh.w = b[2], sh.h = b[3];
      // Ellipses share this branch, but "r" is not among their fields, so their radius is 0.
      sh.radius = static_cast<float>(opt_num(s, "r", 0, where, 0, kMaxCoord));
      break;
    }
    case Shape::Kind::Polygon:
      // At least six numbers, which makes three corners.
      sh.points = numbers(geom, "polygon", where, 0, 6, true);
      break;
    case Shape::Kind::Line: {
      // Two points or more. The box below comes from the first two alone: 10, 20, 30, 50 gives x
      // 10, y 20, w 20, h 30. Width and height turn negative when the line runs left or up.
      sh.points = numbers(geom, "line", where, 0, 4, true);
      sh.x = sh.points[0], sh.y = sh.points[1];
      sh.w = sh.points[2] - sh.x, sh.h = sh.points[3] - sh.y;
      break;
    }
    case Shape::Kind::Text:
    case Shape::Kind::Emoji: {
      sh.text = str_value(geom, info->key, where);
      // A text may be empty, an emoji may not.
      if (sh.kind == Shape::Kind::Emoji && sh.text.empty()) fail(where, "empty \"emoji\"");
      const json* at = field(s, "at");
      if (!at) fail(where, "missing \"at\"");
      auto p = numbers(*at, "at", where, 2);
      sh.x = p[0], sh.y = p[1];
      sh.rotation = static_cast<float>(opt_num(s, "rotation", 0, where, -36000, 36000));
      if (sh.kind == Shape::Kind::Emoji) {
        sh.size = static_cast<float>(opt_num(s, "size", 48, where, 1, kMaxSize));
        // Leaves early because the font, alignment and shadow below belong to texts only.
        break;
      }
      sh.size = static_cast<float>(opt_num(s, "size", 0, where, 0, 1024));
      // An empty name means that no font was given, and check_references passes over it; any other
      // name must turn up in fonts.json.
      sh.font = opt_str(s, "font", "", where);
      std::string al = opt_str(s, "align", "center", where);
      if (al == "left")
        sh.align = HAlign::Left;
      else if (al == "center" || al == "centre")
        sh.align = HAlign::Center;
      else if (al == "right")
        sh.align = HAlign::Right;
      else
        fail(where, "bad \"align\" " + q(al) + " (expected left, center or right)");
      sh.shadow = static_cast<float>(opt_num(s, "shadow", 0, where, -1000, 1000));
      if (const json* sc = field(s, "shadow_color")) sh.shadow_color = color_value(*sc, "shadow_color", where);
      // Texts start out opaque black. This has to come before the common "fill" step, which then
      // overwrites it when a colour is given.
      sh.has_fill = true;
      sh.fill = Color{0, 0, 0, 255};
      break;
    }
  }

  if (const json* f = field(s, "fill")) {
    sh.has_fill = true;
    sh.fill = color_value(*f, "fill", where);
  }
  // The order of these steps counts: "fill2" turns the gradient on, and the direction read next is
  // accepted only if it did. Without a direction gradient_horizontal keeps its default.
  if (const json* f2 = field(s, "fill2")) {
    if (!s.contains("fill")) fail(where, "\"fill2\" needs \"fill\"");
    sh.gradient = true;
    sh.fill2 = color_value(*f2, "fill2", where);
  }
  if (const json* g = field(s, "gradient")) {
    std::string dir = str_value(*g, "gradient", where);
    if (dir == "h")
      sh.gradient_horizontal = true;
    else if (dir != "v")
      fail(where, "bad \"gradient\" " + q(dir) + " (expected \"v\" or \"h\")");
    if (!sh.gradient) fail(where, "\"gradient\" needs \"fill2\"");
  }
  if (const json* o = field(s, "outline")) {
    sh.outline = color_value(*o, "outline", where);
    // The default width is 2 for a line and 1 for the outline of other kinds.
    sh.outline_w = static_cast<float>(opt_num(s, "outline_w", sh.kind == Shape::Kind::Line ? 2 : 1, where, 0, 1000));
  } else if (s.contains("outline_w")) {
    fail(where, "\"outline_w\" needs \"outline\"");
  } else if (sh.kind == Shape::Kind::Line) {
    // A line takes its colour from the outline alone, so here the field is required; for the other
    // kinds its absence is accepted.
    fail(where, "missing \"outline\" (the line colour)");
  }
  return sh;
}

// Keeps the order of the array and puts each shape's index, counted from 0, into the messages.
std::vector<Shape> parse_shapes(const json& v, const std::string& where) {
  if (!v.is_array()) fail(where, "expected an array of shapes, got " + type_name(v));
  std::vector<Shape> out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(parse_shape(v[i], where + ": shape " + std::to_string(i)));
  return out;
}

// Messages use fallback_where, which gives a position such as "sprite #3", until the name is
// known, and the name after that.
SpriteDesc parse_sprite(const json& d, const std::string& file, const std::string& fallback_where) {
  if (!d.is_object()) fail(fallback_where, "expected a sprite object, got " + type_name(d));
  std::string name = name_field(d, fallback_where);
  std::string where = file + ": sprite " + q(name);
  check_fields(d, {"name", "w", "h", "origin", "bbox", "frames", "base", "shapes"}, where);

  SpriteDesc s;
  s.name = name;
  s.file = file;
  s.w = size_value(d, "w", where);
  s.h = size_value(d, "h", where);
  if (const json* o = field(d, "origin")) {
    auto p = numbers(*o, "origin", where, 2);
    s.ox = p[0], s.oy = p[1];
  }
  // Without a "bbox" the box covers the whole sprite; a written one replaces it and needs a real
  // area.
  s.bbox = RectF{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
  if (const json* b = field(d, "bbox")) {
    auto p = numbers(*b, "bbox", where, 4);
    if (p[2] <= 0 || p[3] <= 0) fail(where, "\"bbox\" needs a positive width and height");
    s.bbox = RectF{p[0], p[1], p[2], p[3]};
  }

  std::vector<Shape> base;
  if (const json* b = field(d, "base")) base = parse_shapes(*b, where + ": base");

  // Own shapes per frame (a "like" copies the earlier frame's own shapes); the base goes under each.
  std::vector<std::vector<Shape>> own;
  const json* frames = field(d, "frames");
  const json* shapes = field(d, "shapes");
  // "shapes" is the short form for a sprite of one frame, "frames" the long one. Even an empty
  // "shapes" array makes one frame, whereas an empty "frames" is refused.
  if (frames && shapes) fail(where, "has both \"frames\" and \"shapes\"");
  if (shapes) {
    own.push_back(parse_shapes(*shapes, where));
  } else if (frames) {
    if (!frames->is_array()) fail(where, "expected an array for \"frames\", got " + type_name(*frames));
    if (frames->empty()) fail(where, "\"frames\" is empty");
    for (std::size_t i = 0; i < frames->size(); ++i) {
      const json& f = (*frames)[i];
      std::string fw = where + ": frame " + std::to_string(i);
      // A bare array is a frame's own shapes; the object form is needed only for "like".
      if (f.is_array()) {
        own.push_back(parse_shapes(f, fw));
        continue;
      }
      if (!f.is_object()) fail(fw, "expected a frame object or an array of shapes, got " + type_name(f));
      check_fields(f, {"shapes", "like"}, fw);
      std::vector<Shape> list;
      if (const json* like = field(f, "like")) {
        int k = int_value(*like, "like", fw, 0, kMaxSize);
        // Each pass through the loop adds exactly one entry to own, so k below i is sure to exist,
        // and no frame can copy itself or a later one.
        if (k >= static_cast<int>(i)) fail(fw, "\"like\" must name an earlier frame");
        list = own[static_cast<std::size_t>(k)];
      }
      if (const json* fs = field(f, "shapes")) {
        auto more = parse_shapes(*fs, fw);
        // Added after the copied ones: if frame 0 holds shapes a and b, then {"like": 0, "shapes":
        // [c]} gives a, b, c.
        list.insert(list.end(), more.begin(), more.end());
      }
      own.push_back(std::move(list));
    }
  } else if (base.empty()) {
    fail(where, "missing \"frames\"");
  } else {
    // A sprite with only a "base" gets one frame with no shapes of its own, which the loop below
    // fills with the base.
    own.emplace_back();
  }
  // The base is joined on only now, after every "like" has been resolved. Joined earlier, it would
  // be copied along with a frame's shapes and appear twice.
  for (auto& o : own) {
    SpriteFrame fr;
    fr.shapes.reserve(base.size() + o.size());
    fr.shapes = base;
    fr.shapes.insert(fr.shapes.end(), o.begin(), o.end());
    s.frames.push_back(std::move(fr));
  }
  return s;
}

// The descriptions in a sprites or sounds file: an array, or {"<key>": [...]}.
const json& description_list(const json& doc, const char* key, const std::string& file) {
  // The result refers into doc, so doc must outlive its use.
  if (doc.is_array()) return doc;
  if (doc.is_object()) {
    check_fields(doc, {key}, file);
    auto it = doc.find(key);
    if (it == doc.end()) fail(file, std::string("missing \"") + key + "\"");
    if (!it->is_array()) fail(file, std::string("expected an array for \"") + key + "\", got " + type_name(*it));
    return *it;
  }
  fail(file, std::string("expected an array of descriptions or {\"") + key + "\": [...]}, got " + type_name(doc));
}

// Reads the file byte for byte. An empty file is no fault here: it gives an empty text, which the
// JSON parser then refuses with the file's name.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw AssetError(p.string() + ": cannot read file");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw AssetError(p.string() + ": cannot read file");
  return ss.str();
}

std::vector<std::filesystem::path> json_files(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // A folder that does not exist counts as one without files, so a set of assets may leave out
  // sounds, for example.
  if (!std::filesystem::is_directory(dir, ec)) return out;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Kept apart from ec, which steers the loop and the throw after it: an entry whose type cannot
    // be read is passed over without ending the listing.
    std::error_code fec;
    if (it->path().extension() == ".json" && it->is_regular_file(fec)) out.push_back(it->path());
  }
  if (ec) throw AssetError(dir.string() + ": cannot list folder: " + ec.message());
  // The order of a directory listing is unspecified; sorting makes sprite, sound and room indices,
  // and the first fault reported, the same on each run.
  std::sort(out.begin(), out.end());
  return out;
}

// The pointer leads into the vector and stops being valid when the vector grows or is replaced, so
// it should not be kept across a load or an add.
template <class T>
const T* lookup(const std::vector<T>& v, const std::unordered_map<std::string, int>& ix, const std::string& name) {
  auto it = ix.find(name);
  return it == ix.end() ? nullptr : &v[static_cast<std::size_t>(it->second)];
}

int index_of(const std::unordered_map<std::string, int>& ix, const std::string& name) {
  auto it = ix.find(name);
  return it == ix.end() ? -1 : it->second;
}

}  // namespace

// ---- loaders ---------------------------------------------------------------------------------------------

// The sprites a file describes, checked on their own; pure, so files can be read side by side.
static std::vector<SpriteDesc> parse_sprite_file(const std::string& text, const std::string& file) {
  json doc = parse_text<json>(text, file);
  std::vector<SpriteDesc> added;
  try {
    const json& list = description_list(doc, "sprites", file);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& d = list[i];
      std::string where = file + ": sprite #" + std::to_string(i);
      // An "each" entry is a template that yields one sprite per object in the list: the name
      // "b${n}" with {"n": 1} and {"n": 2} gives b1 and b2. An empty list gives none, and the
      // template then goes unchecked.
      if (d.is_object() && d.contains("each")) {
        const json& each = d["each"];
        if (d.contains("name") && d["name"].is_string()) where = file + ": sprite " + q(d["name"].get<std::string>());
        if (!each.is_array()) fail(where, "expected an array for \"each\", got " + type_name(each));
        json tmpl = d;
        // Must go before parsing, as parse_sprite knows no field "each" and would refuse the
        // result.
        tmpl.erase("each");
        for (std::size_t k = 0; k < each.size(); ++k) {
          std::string ew = where + ": each " + std::to_string(k);
          if (!each[k].is_object()) fail(ew, "expected an object of template values, got " + type_name(each[k]));
          // Values are put in first and the finished object is checked like one written by hand,
          // so a template must make a valid sprite with each set of values.
          added.push_back(parse_sprite(substitute(tmpl, each[k], ew), file, ew));
        }
      } else {
        added.push_back(parse_sprite(d, file, where));
      }
    }
  } catch (const json::exception& e) {  // a guard: the checks above should leave nothing for nlohmann to reject
    fail(file, json_error_text(e));
  }
  return added;
}

void AssetDB::add_sprites_json(const std::string& text, const std::string& file) {
  add_sprites(parse_sprite_file(text, file), file);
}

void AssetDB::add_sprites(std::vector<SpriteDesc> added, const std::string& file) {
  // Names are compared both with the sprites already held and, through seen, with the others of
  // this call, which sprite() cannot find yet. All are checked before the first is added, so a
  // duplicate leaves the tables as they were.
  std::unordered_map<std::string, int> seen;
  for (std::size_t i = 0; i < added.size(); ++i) {
    const auto& s = added[i];
    if (const SpriteDesc* old = sprite(s.name))
      fail(file, "duplicate sprite " + q(s.name) + " (also in " + old->file + ")");
    if (!seen.emplace(s.name, static_cast<int>(i)).second) fail(file, "duplicate sprite " + q(s.name));
  }
  for (auto& s : added) {
    // The index is the size before the push, which is the position the sprite is about to take.
    sprite_ix_[s.name] = static_cast<int>(sprites_.size());
    sprites_.push_back(std::move(s));
  }
}

void AssetDB::add_sounds_json(const std::string& text, const std::string& file) {
  json doc = parse_text<json>(text, file);
  std::vector<SoundDesc> added;
  std::set<std::string> seen;
  try {
    const json& list = description_list(doc, "sounds", file);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& d = list[i];
      std::string where = file + ": sound #" + std::to_string(i);
      if (!d.is_object()) fail(where, "expected a sound object, got " + type_name(d));
      SoundDesc s;
      s.name = name_field(d, where);
      s.file = file;
      where = file + ": sound " + q(s.name);
      // sound() finds those of earlier files and seen those of this one, since nothing is added
      // until the loop has finished.
      if (sound(s.name)) fail(where, "duplicate sound (also in " + sound(s.name)->file + ")");
      if (!seen.insert(s.name).second) fail(where, "duplicate sound");
      try {
        s.duration = sound_duration(d);
      } catch (const AssetError& e) {
        // The reason from sound_duration is thrown again with the file and the sound's name put in
        // front.
        fail(where, e.what());
      }
      // A copy of the description, because doc ends with this function; copies of the SoundDesc
      // share it.
      s.spec = std::make_shared<json>(d);
      added.push_back(std::move(s));
    }
  } catch (const json::exception& e) {
    fail(file, json_error_text(e));
  }
  for (auto& s : added) {
    sound_ix_[s.name] = static_cast<int>(sounds_.size());
    sounds_.push_back(std::move(s));
  }
}

// One file describes one room. The names of sprites it mentions are only stored here and are
// checked in check_references, once everything is loaded.
void AssetDB::add_room_json(const std::string& text, const std::string& file) {
  json d = parse_text<json>(text, file);
  RoomDesc r;
  try {
    if (!d.is_object()) fail(file, "expected a room object, got " + type_name(d));
    r.name = name_field(d, file);
    r.file = file;
    std::string where = file + ": room " + q(r.name);
    if (const RoomDesc* old = room(r.name)) fail(where, "duplicate room (also in " + old->file + ")");
    check_fields(d, {"name", "width", "height", "speed", "view", "background", "instances", "code", "pictures", "keep_screen"}, where);
    r.width = size_value(d, "width", where);
    r.height = size_value(d, "height", where);
    // Without the field the speed keeps the default of RoomDesc.
    if (const json* sp = field(d, "speed")) r.speed = int_value(*sp, "speed", where, 1, 240);
    // The view is the whole room unless one is given. A written view is checked number by number
    // but not against the room, so it may start at a negative position or reach past the edge.
    r.view_x = 0, r.view_y = 0, r.view_w = r.width, r.view_h = r.height;
    if (const json* v = field(d, "view")) {
      if (!v->is_array() || v->size() != 4) fail(where, "\"view\" needs [x, y, w, h]");
      r.view_x = int_value((*v)[0], "view", where, -kMaxSize, kMaxSize);
      r.view_y = int_value((*v)[1], "view", where, -kMaxSize, kMaxSize);
      r.view_w = int_value((*v)[2], "view", where, 1, kMaxSize);
      r.view_h = int_value((*v)[3], "view", where, 1, kMaxSize);
    }
    if (const json* bg = field(d, "background")) {
      std::string bw = where + ": background";
      if (!bg->is_object()) fail(bw, "expected an object, got " + type_name(*bg));
      check_fields(*bg, {"color", "sprite", "tiled", "stretch", "hspeed", "vspeed"}, bw);
      if (const json* c = field(*bg, "color")) r.background.color = color_value(*c, "color", bw);
      r.background.sprite = opt_str(*bg, "sprite", "", bw);
      r.background.tiled = opt_bool(*bg, "tiled", false, bw);
      r.background.stretch = opt_bool(*bg, "stretch", false, bw);
      // Refused here so that no room reaches the rest of the program with both set.
      if (r.background.tiled && r.background.stretch) fail(bw, "cannot be both \"tiled\" and \"stretch\"");
      r.background.hspeed = static_cast<float>(opt_num(*bg, "hspeed", 0, bw, -kMaxSize, kMaxSize));
      r.background.vspeed = static_cast<float>(opt_num(*bg, "vspeed", 0, bw, -kMaxSize, kMaxSize));
    }
    if (const json* ins = field(d, "instances")) {
      if (!ins->is_array()) fail(where, "expected an array for \"instances\", got " + type_name(*ins));
      for (std::size_t i = 0; i < ins->size(); ++i) {
        const json& in = (*ins)[i];
        std::string iw = where + ": instance " + std::to_string(i);
        RoomInstanceDesc ri;
        // ["o", 10, 20] and {"object": "o", "x": 10, "y": 20} describe the same instance; the
        // short form takes exactly three values.
        if (in.is_array()) {
          if (in.size() != 3) fail(iw, "expected [object, x, y]");
          ri.object = str_value(in[0], "object", iw);
          ri.x = static_cast<float>(number_value(in[1], "x", iw, -kMaxCoord, kMaxCoord));
          ri.y = static_cast<float>(number_value(in[2], "y", iw, -kMaxCoord, kMaxCoord));
        } else if (in.is_object()) {
          check_fields(in, {"object", "x", "y"}, iw);
          const json* o = field(in, "object");
          if (!o) fail(iw, "missing \"object\"");
          ri.object = str_value(*o, "object", iw);
          ri.x = static_cast<float>(num(in, "x", iw, -kMaxCoord, kMaxCoord));
          ri.y = static_cast<float>(num(in, "y", iw, -kMaxCoord, kMaxCoord));
        } else {
          fail(iw, "expected {\"object\", \"x\", \"y\"} or [object, x, y], got " + type_name(in));
        }
        // Only emptiness is tested; whether the object type exists is not known here.
        if (ri.object.empty()) fail(iw, "empty object name");
        r.instances.push_back(std::move(ri));
      }
    }
    r.code = opt_str(d, "code", "", where);
    if (const json* p = field(d, "pictures")) {
      if (!p->is_array()) fail(where, "\"pictures\" must be a list of sprite names");
      for (const json& n : *p) r.pictures.push_back(str_value(n, "pictures", where));
    }
    r.keep_screen = opt_bool(d, "keep_screen", false, where);
  } catch (const json::exception& e) {
    fail(file, json_error_text(e));
  }
  // Reached only after all the checks, so a faulty file leaves no trace in the tables.
  room_ix_[r.name] = static_cast<int>(rooms_.size());
  rooms_.push_back(std::move(r));
}

// Replaces the whole set of fonts, unlike the loaders above, which add to what is there.
void AssetDB::set_fonts_json(const std::string& text, const std::string& file) {
  // Ordered, so "the first font" is the first one written.
  nlohmann::ordered_json doc = parse_text<nlohmann::ordered_json>(text, file);
  std::vector<FontDesc> fonts;
  try {
    if (!doc.is_object()) fail(file, "expected an object of fonts, got " + type_name(doc));
    // Relative font paths start from the folder of the fonts file, not from the directory the
    // program was started in.
    std::filesystem::path base = std::filesystem::path(file).parent_path();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      FontDesc f;
      f.name = it.key();
      std::string where = file + ": font " + q(f.name);
      if (f.name.empty()) fail(file, "empty font name");
      const auto& d = it.value();
      if (!d.is_object()) fail(where, "expected an object, got " + type_name(d));
      check_fields(d, {"file", "size", "line_spacing", "bold"}, where);
      auto fv = d.find("file");
      if (fv == d.end()) fail(where, "missing \"file\"");
      std::vector<std::string> candidates;
      if (fv->is_string()) {
        candidates.push_back(fv->get<std::string>());
      } else if (fv->is_array() && !fv->empty()) {
        // The list gives alternatives in order of preference, and the first that exists as a
        // regular file is taken.
        for (const auto& c : *fv) candidates.push_back(str_value(c, "file", where));
      } else {
        fail(where, "expected a path or a list of paths for \"file\"");
      }
      for (const auto& c : candidates) {
        if (c.empty()) continue;
        std::filesystem::path p(c);
        if (p.is_relative()) p = base / p;
        std::error_code ec;
        // With an error code given, a path that cannot be examined counts as absent instead of
        // throwing, and the next candidate is tried.
        if (std::filesystem::is_regular_file(p, ec)) {
          f.file = p.string();
          break;
        }
      }
      if (f.file.empty()) {
        std::string list;
        for (const auto& c : candidates) list += (list.empty() ? "" : ", ") + c;
        fail(where, "no font file found (tried " + list + ")");
      }
      // Fonts have a lower limit than sprites: 1024 in place of 4096.
      f.size = size_value(d, "size", where, 1024);
      if (auto ls = d.find("line_spacing"); ls != d.end()) f.line_spacing = int_value(*ls, "line_spacing", where, 0, 1024);
      f.bold = opt_bool(d, "bold", false, where);
      fonts.push_back(std::move(f));
    }
  } catch (const json::exception& e) {
    fail(file, json_error_text(e));
  }
  fonts_ = std::move(fonts);
  // The old positions belong to the list just replaced, so the map is rebuilt from nothing.
  font_ix_.clear();
  for (std::size_t i = 0; i < fonts_.size(); ++i) font_ix_[fonts_[i].name] = static_cast<int>(i);
}

// Checks only the list itself, for names that are empty or given twice; whether each room exists
// is left to check_references. The file name is kept for the messages there.
void AssetDB::set_room_order_json(const std::string& text, const std::string& file) {
  json doc = parse_text<json>(text, file);
  if (!doc.is_array()) fail(file, std::string("expected an array of room names, got ") + type_name(doc));
  std::vector<std::string> order;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    std::string where = file + ": entry " + std::to_string(i);
    std::string n = str_value(doc[i], "room", where);
    if (n.empty()) fail(where, "empty room name");
    if (!seen.insert(n).second) fail(file, "room " + q(n) + " is listed twice");
    order.push_back(std::move(n));
  }
  room_order_ = std::move(order);
  room_order_file_ = file;
}

// Starts from an empty database, so pointers and indices from an earlier load no longer hold. A
// throw part way can leave some tables filled; the contents are complete only when this returns.
void AssetDB::load(const std::filesystem::path& assets_dir) {
  *this = AssetDB{};
  dir_ = assets_dir;
  std::error_code ec;
  if (!std::filesystem::is_directory(assets_dir, ec)) throw AssetError(assets_dir.string() + ": assets folder not found");
  // Sprite descriptions are most of the text: the files are parsed on a few threads, the largest
  // first (one file takes a quarter of the whole), and taken in file order, so the first fault
  // reported is the one a reading in order meets. A few at a time: a parsed document takes many
  // times the memory of its text.
  const auto files = json_files(assets_dir / "sprites");
  // Sorts positions rather than paths, so each result can go back to its file's own place: sizes
  // 10, 500, 40 give the working order 1, 2, 0.
  std::vector<std::size_t> by_size(files.size());
  std::vector<std::uintmax_t> sizes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    by_size[i] = i;
    sizes[i] = std::filesystem::file_size(files[i], ec);
    // On failure file_size returns the largest possible value, which would put the file first.
    // With 0 it comes last, and read_file reports the fault if it cannot be read either.
    if (ec) sizes[i] = 0;
  }
  std::stable_sort(by_size.begin(), by_size.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  // Both vectors have their full size before the threads start, and each thread writes only to the
  // places of files it has taken, so no lock is needed. They must not be resized while threads
  // run.
  std::vector<std::vector<SpriteDesc>> parsed(files.size());
  std::vector<std::exception_ptr> failed(files.size());
  std::atomic<std::size_t> next{0};
  auto parse_next = [&] {
    // fetch_add gives each k to just one thread; a thread ends when the number it draws is past
    // the last file.
    for (std::size_t k; (k = next.fetch_add(1)) < files.size();) {
      const std::size_t i = by_size[k];
      try {
        parsed[i] = parse_sprite_file(read_file(files[i]), files[i].string());
      } catch (...) {
        // An exception that left the thread's function would end the program, so it is stored by
        // file and thrown again below by the calling thread.
        failed[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  // Covers an exception that leaves this function while threads run, such as a failure to start
  // one: destroying a thread not yet joined ends the program. Being declared after the vectors and
  // the counter the threads use, it is destroyed before them.
  struct Join {
    std::vector<std::thread>& threads;
    ~Join() {
      for (std::thread& t : threads) t.join();
    }
  } join{pool};
  // At most four threads, fewer with fewer files and none when there are no sprites.
  for (std::size_t t = 0; t < std::min<std::size_t>(4, files.size()); ++t) pool.emplace_back(parse_next);
  // Meanwhile the sounds and rooms, which are checked only against their own kind; a fault among
  // them is reported after any the sprites hold, as a reading in order meets it.
  AssetDB rest;
  std::exception_ptr rest_failed;
  try {
    // All sounds are read before any room, each kind in path order, and the first fault ends both
    // loops.
    for (const auto& p : json_files(assets_dir / "sounds")) rest.add_sounds_json(read_file(p), p.string());
    for (const auto& p : json_files(assets_dir / "rooms")) rest.add_room_json(read_file(p), p.string());
  } catch (...) {
    rest_failed = std::current_exception();
  }
  // Nothing may read parsed or failed before this point; joining makes the threads' writes visible
  // here. The pool is then cleared so that Join finds nothing left to join.
  for (std::thread& t : pool) t.join();
  pool.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Parse faults and duplicate names come out in file order together: a duplicate in the second
    // file is reported before broken JSON in the third.
    if (failed[i]) std::rethrow_exception(failed[i]);
    add_sprites(std::move(parsed[i]), files[i].string());
  }
  if (rest_failed) std::rethrow_exception(rest_failed);
  // Each table moves with its map, since the stored indices are positions in that very vector.
  sounds_ = std::move(rest.sounds_);
  sound_ix_ = std::move(rest.sound_ix_);
  rooms_ = std::move(rest.rooms_);
  room_ix_ = std::move(rest.room_ix_);
  auto fonts = assets_dir / "fonts.json";
  auto order = assets_dir / "room_order.json";
  // Both files are looked for before either is read, so a missing one is reported ahead of a fault
  // inside the other.
  if (!std::filesystem::exists(fonts, ec)) throw AssetError(fonts.string() + ": missing file");
  if (!std::filesystem::exists(order, ec)) throw AssetError(order.string() + ": missing file");
  set_fonts_json(read_file(fonts), fonts.string());
  set_room_order_json(read_file(order), order.string());
  // Has to come last, as it needs the sprites, rooms, fonts and order all in place.
  check_references();
}

// Changes nothing and throws at the first name that leads nowhere, so code that runs after a load
// can rely on the references checked here.
void AssetDB::check_references() const {
  for (const auto& r : rooms_)
    if (!r.background.sprite.empty() && !sprite(r.background.sprite))
      throw AssetError(r.file + ": room " + q(r.name) + ": background sprite " + q(r.background.sprite) +
                       " is not described in any sprite file");
  for (const auto& r : rooms_)
    for (const std::string& p : r.pictures)
      if (!sprite(p))
        throw AssetError(r.file + ": room " + q(r.name) + ": picture " + q(p) + " is not described in any sprite file");
  // A sprite's font is named inside its text shapes, so every frame is searched. A shape from
  // "base" is part of each frame and is reported under the first.
  for (const auto& s : sprites_)
    for (std::size_t f = 0; f < s.frames.size(); ++f)
      for (const auto& sh : s.frames[f].shapes)
        if (sh.kind == Shape::Kind::Text && !sh.font.empty() && !font(sh.font))
          throw AssetError(s.file + ": sprite " + q(s.name) + ": frame " + std::to_string(f) + ": font " +
                           q(sh.font) + " is not in fonts.json");
  // Falls back to the usual path when no order has been set, so the messages still name a file.
  const std::string order_file = room_order_file_.empty() ? (dir_ / "room_order.json").string() : room_order_file_;
  for (const auto& n : room_order_)
    if (!room(n)) throw AssetError(order_file + ": room " + q(n) + " is not described in any room file");
  // The reverse of the check above. As the order holds no name twice, passing both means that it
  // lists each room exactly once.
  for (const auto& r : rooms_)
    if (std::find(room_order_.begin(), room_order_.end(), r.name) == room_order_.end())
      throw AssetError(order_file + ": room " + q(r.name) + " (" + r.file + ") is missing from the order");
}

// ---- lookups ---------------------------------------------------------------------------------------------

const SpriteDesc* AssetDB::sprite(const std::string& name) const { return lookup(sprites_, sprite_ix_, name); }
// Like the lookups beside it, gives nullptr for an unknown name; the checks for duplicates and
// references in this file rely on that.
const FontDesc* AssetDB::font(const std::string& name) const { return lookup(fonts_, font_ix_, name); }
const SoundDesc* AssetDB::sound(const std::string& name) const { return lookup(sounds_, sound_ix_, name); }
const RoomDesc* AssetDB::room(const std::string& name) const { return lookup(rooms_, room_ix_, name); }
// Gives -1 for an unknown name; otherwise the position, counted in the order the sprites were
// added.
int AssetDB::sprite_index(const std::string& name) const { return index_of(sprite_ix_, name); }
int AssetDB::sound_index(const std::string& name) const { return index_of(sound_ix_, name); }
int AssetDB::room_index(const std::string& name) const { return index_of(room_ix_, name); }

}  // namespace eng
