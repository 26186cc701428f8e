/*
 * Turns a JSON sound description into 16-bit mono samples. Parsing is finished first: parse_song
 * checks the top level, parse_track reads one track, and parse_notes turns note text into start
 * times, lengths in seconds and frequencies in Hz, so rendering needs no tempo or pitch names.
 * render_track then adds one track at a time into a shared float mix, which synthesize scales,
 * clips and rounds. Malformed input leaves through fail as an AssetError, prefixed with the place
 * where one is known. sound_duration runs the same parser and stops there, so it rejects the same
 * descriptions.
 */
#include "engine/synth.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string_view>

// A sound is a few tracks of notes played by simple oscillators through an envelope, an optional
// sweeping filter and echo taps, mixed and soft-clipped. The format is described in assets/README.md.

namespace eng {
namespace {

using json = nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
// Caps a single text duration, a track's summed notes and the finished sound, which bounds the
// sample buffer: 120 s at the highest rate of 192000 is 23,040,000 samples.
constexpr double kMaxSeconds = 120;
constexpr std::size_t kMaxNotes = 20000;
constexpr std::size_t kMaxTracks = 16;
// Shortest attack and release: anything quicker clicks.
constexpr double kMinAttack = 0.001, kMinRelease = 0.005;

// Being noreturn, it lets callers treat a failed check as the end of that path, without a return
// or a dummy value after it.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw AssetError(where.empty() ? what : where + ": " + what);
}

std::string q(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Rejects misspelt fields instead of silently using their defaults. A key that starts with "_" is
// skipped, which leaves room for remarks inside the JSON.
void check_fields(const json& obj, std::initializer_list<std::string_view> known, const std::string& where) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    const std::string& k = it.key();
    if (!k.empty() && k[0] == '_') continue;
    if (std::find(known.begin(), known.end(), k) == known.end()) fail(where, "unknown field " + q(k));
  }
}

// Both bounds are inclusive, and the finite test is needed because NaN would pass both
// comparisons.
double number_value(const json& v, std::string_view key, const std::string& where, double lo, double hi) {
  if (!v.is_number()) fail(where, "expected a number for " + q(key) + ", got " + std::string(v.type_name()));
  double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    std::ostringstream o;
    o << q(key) << " must be between " << lo << " and " << hi << ", got " << d;
    fail(where, o.str());
  }
  return d;
}

// A field that is present must be a valid number in range; the default is returned as it is,
// without a range check.
double opt_num(const json& obj, std::string_view key, double def, const std::string& where, double lo, double hi) {
  auto it = obj.find(std::string(key));
  return it == obj.end() ? def : number_value(*it, key, where, lo, hi);
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Low, High, Band };

struct Note {
  double start = 0, dur = 0;  // seconds
  std::vector<double> freqs;  // empty = rest
};

struct Track {
  Wave wave = Wave::Sine;
  double volume = 0.5;
  double a = 0.005, d = 0.05, s = 0.7, r = 0.05;
  double gate = 1;
  double duty = 0.5;
  double glide = 0, glide_time = 0;
  double vib_rate = 0, vib_depth = 0;
  FilterType filter = FilterType::None;
  double f_from = 1000, f_to = 1000, f_q = 0.707;
  double echo_time = 0, echo_feedback = 0.4;
  int echo_repeats = 0;
  std::vector<Note> notes;
  // While notes are being added this is also the start time of the next note, so rests have to
  // lengthen it too.
  double length = 0;  // sum of note lengths
  double end = 0;     // when the last sound (release, echoes) dies away
};

struct Song {
  double bpm = 120, volume = 0.8, bar = 2;
  bool loop = false;
  std::vector<Track> tracks;
  double duration = 0;
};

// ---- note text -----------------------------------------------------------------------------------------

bool is_sep(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '|' || c == ','; }

// Splits note text into tokens, expanding "( ... )*N" groups.
void expand_groups(const std::string& s, std::size_t& i, int depth, std::vector<std::string>& out,
                   const std::string& where) {
  // The depth limit bounds the recursion, and the note limit below is tested before each copy is
  // inserted, so nested repeats such as "((C4)*256)*256" stop with an error instead of filling
  // memory.
  if (depth > 8) fail(where, "groups nested too deeply");
  while (i < s.size()) {
    char c = s[i];
    if (is_sep(c)) {
      ++i;
    } else if (c == '(') {
      ++i;
      std::vector<std::string> inner;
      // The nested call shares the cursor i and returns with it on the ")", not past it. Reaching
      // the end of the text instead means the group was never closed.
      expand_groups(s, i, depth + 1, inner, where);
      if (i >= s.size() || s[i] != ')') fail(where, "unclosed \"(\"");
      ++i;
      long times = 1;
      if (i < s.size() && (s[i] == '*' || s[i] == 'x')) {
        ++i;
        std::size_t j = i;
        while (j < s.size() && j - i < 4 && s[j] >= '0' && s[j] <= '9') ++j;
        // At most four digits are read, so a longer count still has a digit at j and fails here.
        // This also keeps stol within range.
        if (j == i || (j < s.size() && !is_sep(s[j]) && s[j] != '(' && s[j] != ')'))
          fail(where, "expected a repeat count 1..256 after \")*\"");
        times = std::stol(s.substr(i, j - i));
        if (times < 1 || times > 256) fail(where, "expected a repeat count 1..256 after \")*\"");
        i = j;
      }
      // "(C4 D4)*3" adds six tokens. Without a count, times stays 1 and the group is copied once.
      for (long t = 0; t < times; ++t) {
        if (out.size() + inner.size() > kMaxNotes) fail(where, "more than " + std::to_string(kMaxNotes) + " notes");
        out.insert(out.end(), inner.begin(), inner.end());
      }
    } else if (c == ')') {
      if (depth == 0) fail(where, "\")\" without \"(\"");
      return;
    } else {
      std::size_t j = i;
      while (j < s.size() && !is_sep(s[j]) && s[j] != '(' && s[j] != ')') ++j;
      if (out.size() >= kMaxNotes) fail(where, "more than " + std::to_string(kMaxNotes) + " notes");
      out.push_back(s.substr(i, j - i));
      i = j;
    }
  }
}

// "C4", "F#3", "Bb5", "440hz", "X" (an unpitched hit: A4). Returns Hz, or a negative value when malformed.
double pitch_hz(std::string_view p) {
  if (p == "X" || p == "x") return 440.0;
  if (p.size() > 2 && (p.substr(p.size() - 2) == "hz" || p.substr(p.size() - 2) == "Hz")) {
    std::string num(p.substr(0, p.size() - 2));
    char* end = nullptr;
    double f = std::strtod(num.c_str(), &end);
    // The whole text before "hz" must be consumed by strtod, and the range test is written as a
    // negation so that NaN fails it as well.
    if (end != num.c_str() + num.size() || !(f >= 20 && f <= 20000)) return -1;
    return f;
  }
  if (p.empty()) return -1;
  // Semitones above C for the letters A to G. Octave numbers change at C, so A and B sit at 9 and
  // 11, not below it.
  static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  char l = p[0];
  if (l >= 'a' && l <= 'g') l = static_cast<char>(l - 'a' + 'A');
  if (l < 'A' || l > 'G') return -1;
  int semi = semis[l - 'A'];
  std::size_t i = 1;
  // Takes up to two accidentals. The first letter has already been consumed, so in "Bb5" the first
  // character is the note and the second a flat.
  for (int k = 0; k < 2 && i < p.size() && (p[i] == '#' || p[i] == 'b'); ++k, ++i) semi += p[i] == '#' ? 1 : -1;
  bool neg = i < p.size() && p[i] == '-';
  if (neg) ++i;
  // Exactly one octave digit must be left, and it must be the last character.
  if (i >= p.size() || i + 1 < p.size() || p[i] < '0' || p[i] > '9') return -1;
  int oct = (p[i] - '0') * (neg ? -1 : 1);
  if (oct < -1 || oct > 9) return -1;
  // C4 gives 12 * 5 + 0 = 60 and A4 gives 12 * 5 + 9 = 69, the reference for 440 Hz. Twelve steps
  // up double the frequency.
  int midi = 12 * (oct + 1) + semi;
  return 440.0 * std::exp2((midi - 69) / 12.0);
}

// "1/8", "1/4.", "0.125" are fractions of a whole note; "2b" is beats; "0.06s" is seconds.
// Returns seconds, or a negative value when malformed.
double duration_seconds(std::string_view d, double bpm) {
  if (d.empty()) return -1;
  char unit = 'w';
  if (d.back() == 's' || d.back() == 'b') {
    unit = d.back();
    d.remove_suffix(1);
  }
  std::size_t i = 0;
  auto digits = [&](double& v) {
    std::size_t s = i;
    v = 0;
    while (i < d.size() && d[i] >= '0' && d[i] <= '9' && i - s < 9) v = v * 10 + (d[i++] - '0');
    return i > s;
  };
  double v = 0;
  if (!digits(v)) return -1;
  // A point counts as a decimal point only when a digit follows; otherwise it is left for the dot
  // count below.
  if (i + 1 < d.size() && d[i] == '.' && d[i + 1] >= '0' && d[i + 1] <= '9') {
    ++i;
    double scale = 0.1;
    for (std::size_t s = i; i < d.size() && d[i] >= '0' && d[i] <= '9' && i - s < 9; ++i, scale /= 10)
      v += (d[i] - '0') * scale;
  }
  if (i < d.size() && d[i] == '/') {
    ++i;
    double den = 0;
    if (!digits(den) || den == 0) return -1;
    v /= den;
  }
  int dots = 0;
  while (i < d.size() && d[i] == '.' && dots < 3) ++i, ++dots;
  // Leftover characters make the text malformed, including the tenth digit of a number, since each
  // run of digits stops at nine.
  if (i != d.size()) return -1;
  // No dot gives a factor of 1, one dot 1.5, two dots 1.75 and three dots 1.875.
  v *= 2 - std::pow(0.5, dots);
  double beat = 60.0 / bpm;
  double secs = unit == 's' ? v : unit == 'b' ? v * beat : v * 4 * beat;
  return secs > 0 && secs <= kMaxSeconds ? secs : -1;
}

void add_note(Track& t, const std::string& pitch, double secs, const std::string& where) {
  Note n;
  n.start = t.length;
  n.dur = secs;
  if (pitch != "R" && pitch != "r") {
    std::size_t i = 0;
    // The bound includes size() so that an empty pitch or a trailing "+" yields an empty piece,
    // which pitch_hz refuses. "C4+E4" gives two frequencies.
    while (i <= pitch.size()) {
      std::size_t j = pitch.find('+', i);
      if (j == std::string::npos) j = pitch.size();
      double f = pitch_hz(std::string_view(pitch).substr(i, j - i));
      if (f <= 0) fail(where, "bad pitch " + q(pitch.substr(i, j - i)));
      if (n.freqs.size() >= 8) fail(where, "more than 8 notes in a chord");
      n.freqs.push_back(f);
      i = j + 1;
    }
  }
  t.notes.push_back(std::move(n));
  t.length += secs;
  if (t.length > kMaxSeconds) fail(where, "the track is longer than " + std::to_string(int(kMaxSeconds)) + " s");
}

void parse_notes(Track& t, const json& notes, double bpm, const std::string& where) {
  // A duration carries over to the notes after it: in "C4:1/8 D4 E4" all three are eighths. The
  // variable outlives each token, so it carries across array entries too.
  double prev = 60.0 / bpm;  // a quarter note until a duration is given
  auto token = [&](const std::string& tok, std::size_t k) {
    std::string nw = where + ": note " + std::to_string(k) + " " + q(tok);
    std::size_t colon = tok.find(':');
    std::string pitch = tok.substr(0, colon);
    if (colon != std::string::npos) {
      double s = duration_seconds(std::string_view(tok).substr(colon + 1), bpm);
      if (s <= 0) fail(nw, "bad duration " + q(tok.substr(colon + 1)));
      prev = s;
    }
    add_note(t, pitch, prev, nw);
  };
  if (notes.is_string()) {
    std::vector<std::string> toks;
    std::size_t i = 0;
    expand_groups(notes.get_ref<const std::string&>(), i, 0, toks, where);
    // The index in error messages counts tokens after the groups are expanded, so it can be higher
    // than the position in the written text.
    for (std::size_t k = 0; k < toks.size(); ++k) token(toks[k], k);
  } else if (notes.is_array()) {
    if (notes.size() > kMaxNotes) fail(where, "more than " + std::to_string(kMaxNotes) + " notes");
    for (std::size_t k = 0; k < notes.size(); ++k) {
      const json& n = notes[k];
      std::string nw = where + ": note " + std::to_string(k);
      // A string inside an array is taken as one note: groups and spaces are not expanded here.
      if (n.is_string()) {
        token(n.get<std::string>(), k);
      } else if (n.is_array() && n.size() == 2 && n[0].is_string()) {
        double s;
        if (n[1].is_number()) {
          double f = number_value(n[1], "duration", nw, 1e-6, 64);
          // A plain number is a fraction of a whole note, so 0.25 at 120 bpm lasts 0.25 * 4 * 0.5
          // = 0.5 s.
          s = f * 4 * 60.0 / bpm;
        } else if (n[1].is_string()) {
          s = duration_seconds(n[1].get_ref<const std::string&>(), bpm);
          if (s <= 0) fail(nw, "bad duration " + q(n[1].get<std::string>()));
        } else {
          fail(nw, "expected a duration number or text");
        }
        prev = s;
        add_note(t, n[0].get<std::string>(), s, nw);
      } else {
        fail(nw, "expected \"PITCH:DURATION\" or [pitch, duration]");
      }
    }
  } else {
    fail(where, "expected note text or an array of notes for \"notes\"");
  }
  if (t.notes.empty()) fail(where, "no notes");
}

Track parse_track(const json& j, double bpm, const std::string& where) {
  if (!j.is_object()) fail(where, "expected a track object");
  check_fields(j,
               {"wave", "volume", "adsr", "gate", "duty", "glide", "glide_time", "vibrato", "transpose", "filter",
                "echo", "notes"},
               where);
  Track t;
  if (auto w = j.find("wave"); w != j.end()) {
    if (!w->is_string()) fail(where, "expected a string for \"wave\"");
    const std::string& s = w->get_ref<const std::string&>();
    if (s == "sine")
      t.wave = Wave::Sine;
    else if (s == "square")
      t.wave = Wave::Square;
    else if (s == "triangle")
      t.wave = Wave::Triangle;
    else if (s == "saw")
      t.wave = Wave::Saw;
    else if (s == "noise")
      t.wave = Wave::Noise;
    else
      fail(where, "unknown wave " + q(s) + " (expected sine, square, triangle, saw or noise)");
  }
  t.volume = opt_num(j, "volume", 0.5, where, 0, 4);
  if (auto e = j.find("adsr"); e != j.end()) {
    if (!e->is_array() || e->size() != 4) fail(where, "\"adsr\" needs [attack, decay, sustain, release]");
    t.a = number_value((*e)[0], "adsr", where, 0, 10);
    t.d = number_value((*e)[1], "adsr", where, 0, 10);
    t.s = number_value((*e)[2], "adsr", where, 0, 1);
    t.r = number_value((*e)[3], "adsr", where, 0, 10);
  }
  // Applied to defaults and given values alike. Besides avoiding clicks, this keeps the divisions
  // by attack and release in the envelope away from zero.
  t.a = std::max(t.a, kMinAttack);
  t.r = std::max(t.r, kMinRelease);
  t.gate = opt_num(j, "gate", 1, where, 0.01, 1);
  t.duty = opt_num(j, "duty", 0.5, where, 0.05, 0.95);
  t.glide = opt_num(j, "glide", 0, where, -48, 48);
  t.glide_time = opt_num(j, "glide_time", 0, where, 0, 10);
  if (auto v = j.find("vibrato"); v != j.end()) {
    if (!v->is_array() || v->size() != 2) fail(where, "\"vibrato\" needs [rate Hz, depth semitones]");
    t.vib_rate = number_value((*v)[0], "vibrato", where, 0, 50);
    t.vib_depth = number_value((*v)[1], "vibrato", where, 0, 12);
  }
  double transpose = opt_num(j, "transpose", 0, where, -48, 48);
  if (auto f = j.find("filter"); f != j.end()) {
    std::string fw = where + ": filter";
    if (!f->is_object()) fail(fw, "expected an object");
    check_fields(*f, {"type", "from", "to", "q"}, fw);
    auto ty = f->find("type");
    if (ty == f->end() || !ty->is_string()) fail(fw, "\"type\" needs lowpass, highpass or bandpass");
    const std::string& s = ty->get_ref<const std::string&>();
    if (s == "lowpass")
      t.filter = FilterType::Low;
    else if (s == "highpass")
      t.filter = FilterType::High;
    else if (s == "bandpass")
      t.filter = FilterType::Band;
    else
      fail(fw, "\"type\" needs lowpass, highpass or bandpass, got " + q(s));
    auto from = f->find("from");
    if (from == f->end()) fail(fw, "missing \"from\"");
    t.f_from = number_value(*from, "from", fw, 20, 20000);
    t.f_to = opt_num(*f, "to", t.f_from, fw, 20, 20000);
    t.f_q = opt_num(*f, "q", 0.707, fw, 0.3, 20);
  }
  if (auto e = j.find("echo"); e != j.end()) {
    std::string ew = where + ": echo";
    if (!e->is_object()) fail(ew, "expected an object");
    check_fields(*e, {"time", "feedback", "repeats"}, ew);
    auto tm = e->find("time");
    if (tm == e->end()) fail(ew, "missing \"time\"");
    t.echo_time = number_value(*tm, "time", ew, 0.01, 2);
    t.echo_feedback = opt_num(*e, "feedback", 0.4, ew, 0, 0.95);
    // The cast drops any fraction, so 2.9 repeats become 2.
    t.echo_repeats = static_cast<int>(opt_num(*e, "repeats", 3, ew, 1, 16));
  }
  auto n = j.find("notes");
  if (n == j.end()) fail(where, "missing \"notes\"");
  parse_notes(t, *n, bpm, where);
  // Transposing multiplies the finished frequencies, so pitches given in Hz and "X" hits shift as
  // well; 12 semitones double them.
  double k = std::exp2(transpose / 12.0);
  for (auto& note : t.notes) {
    for (auto& f : note.freqs) f *= k;
    // Rests are left out, so end marks the last audible release, while length covers every note
    // and rest. A note at 1.5 s lasting 0.5 s with gate 0.5 and release 0.05 ends at 1.8 s.
    if (!note.freqs.empty()) t.end = std::max(t.end, note.start + note.dur * t.gate + t.r);
  }
  // The last echo starts echo_time * echo_repeats after the dry sound. A track of nothing but
  // rests keeps an end of 0.
  if (t.end > 0) t.end += t.echo_time * t.echo_repeats;
  return t;
}

Song parse_song(const json& spec) {
  if (!spec.is_object()) fail("", "expected a sound object");
  check_fields(spec, {"name", "bpm", "volume", "loop", "beats_per_bar", "tracks"}, "");
  Song song;
  song.bpm = opt_num(spec, "bpm", 120, "", 20, 400);
  song.volume = opt_num(spec, "volume", 0.8, "", 0, 2);
  // Stored as seconds per bar: 4 beats at 120 bpm make 2 s.
  song.bar = opt_num(spec, "beats_per_bar", 4, "", 1, 16) * 60.0 / song.bpm;
  if (auto l = spec.find("loop"); l != spec.end()) {
    if (!l->is_boolean()) fail("", "expected true or false for \"loop\"");
    song.loop = l->get<bool>();
  }
  auto tr = spec.find("tracks");
  if (tr == spec.end()) fail("", "missing \"tracks\"");
  if (!tr->is_array() || tr->empty()) fail("", "\"tracks\" needs a non-empty array");
  if (tr->size() > kMaxTracks) fail("", "more than " + std::to_string(kMaxTracks) + " tracks");
  double longest = 0, end = 0;
  for (std::size_t i = 0; i < tr->size(); ++i) {
    song.tracks.push_back(parse_track((*tr)[i], song.bpm, "track " + std::to_string(i)));
    longest = std::max(longest, song.tracks.back().length);
    end = std::max(end, song.tracks.back().end);
  }
  if (song.loop) {
    // Whole bars, so the loop point falls on a downbeat; tails wrap round to the start.
    double bars = std::max(1.0, std::ceil(longest / song.bar - 1e-9));
    // With 2 s bars, 5 s of notes round up to 3 bars, or 6 s. The small tolerance above stops
    // rounding error in the summed lengths from adding an empty bar.
    song.duration = bars * song.bar;
  } else {
    // Taking the larger value keeps both a closing rest and a release or echo that outlasts the
    // notes.
    song.duration = std::max(longest, end);
  }
  // Needed although add_note limits each track, because release, echoes and rounding up to whole
  // bars can go past that limit.
  if (song.duration > kMaxSeconds) fail("", "longer than " + std::to_string(int(kMaxSeconds)) + " s");
  return song;
}

// ---- rendering -----------------------------------------------------------------------------------------

// Band-limited step correction, so square and saw waves don't alias into a harsh fizz.
inline double poly_blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

inline double oscillator(Wave w, double ph, double dt, double duty) {
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * kPi * ph);
    case Wave::Square: {
      double v = ph < duty ? 1.0 : -1.0;
      v += poly_blep(ph, dt);
      // Shifts the phase so that the falling edge at ph == duty lands on 0, where poly_blep
      // expects a jump.
      double p2 = ph + 1.0 - duty;
      v -= poly_blep(p2 - std::floor(p2), dt);
      // At duty 0.25 the raw wave averages 0.25 - 0.75 = -0.5, and subtracting 2 * 0.25 - 1 brings
      // that mean back to 0.
      return v - (2 * duty - 1);  // no DC for narrow pulses
    }
    case Wave::Triangle: {
      double p = ph + 0.25;
      p -= std::floor(p);
      return 2 * std::fabs(2 * p - 1) - 1;
    }
    case Wave::Saw:
      return 2 * ph - 1 - poly_blep(ph, dt);
    // Noise has no phase; render_track draws it from Lcg and does not come here for it.
    case Wave::Noise:
      break;
  }
  return 0;
}

struct Lcg {
  std::uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    // Drops the low eight bits, the least random ones in this kind of generator, and maps the
    // other 24 to the range from -1 up to just below 1.
    return ((state >> 8) & 0xFFFFFF) / 8388608.0 - 1.0;
  }
};

// Topology-preserving state-variable filter.
struct Svf {
  double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
  // Changes the coefficients but leaves ic1 and ic2 alone, so the cutoff can move in the middle of
  // a note without restarting the filter. The clamp keeps the tangent's argument below its pole at
  // half the sample rate.
  void set(double fc, double q, double rate) {
    fc = std::clamp(fc, 10.0, rate * 0.45);
    double g = std::tan(kPi * fc / rate);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  double run(double v0, FilterType t) {
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    switch (t) {
      case FilterType::Low:
        return v2;
      case FilterType::High:
        return v0 - k * v1 - v2;
      case FilterType::Band:
        return v1;
      case FilterType::None:
        break;
    }
    return v0;
  }
};

// Level while the note is held: a straight attack to 1, a curved decay, then sustain. With sustain
// 0.7, halfway through the decay it is 0.7 + 0.3 * 0.25 = 0.775. A decay of 0 skips that branch
// and its division.
double ads_level(const Track& t, double x) {
  if (x < t.a) return x / t.a;
  x -= t.a;
  if (x < t.d) {
    double u = 1 - x / t.d;
    return t.s + (1 - t.s) * u * u;
  }
  return t.s;
}

void render_track(const Track& t, std::size_t index, bool loop, int rate, std::vector<float>& out) {
  const std::size_t n = out.size();
  if (n == 0) return;
  // The track is rendered apart from the mix because the echoes must copy this track alone, before
  // volume is applied.
  std::vector<float> dry(n, 0.0f);
  // The seed depends on the track number, so noise tracks differ from each other while the same
  // description renders the same samples again.
  Lcg noise{0x2545F491u + static_cast<std::uint32_t>(index) * 7919u};
  const bool sweep = t.filter != FilterType::None && t.f_from != t.f_to;
  for (const Note& note : t.notes) {
    if (note.freqs.empty()) continue;
    const double gate = note.dur * t.gate;
    const double total = gate + t.r;
    const std::size_t s0 = static_cast<std::size_t>(std::llround(note.start * rate));
    const std::size_t len = static_cast<std::size_t>(std::ceil(total * rate));
    // Release starts from the level actually reached, so a note let go during its attack or decay
    // fades out without a jump.
    const double release_from = ads_level(t, gate);
    const double glide_span = t.glide_time > 0 ? t.glide_time : gate;
    // A chord of four notes is scaled by 0.5, so it is louder than one note but not four times as
    // loud.
    const double amp = 1.0 / std::sqrt(static_cast<double>(note.freqs.size()));
    std::vector<double> phase(note.freqs.size(), 0.0);
    Svf svf;
    if (t.filter != FilterType::None) svf.set(t.f_from, t.f_q, rate);
    const bool modulated = t.glide != 0 || t.vib_depth > 0;
    for (std::size_t i = 0; i < len; ++i) {
      std::size_t idx = s0 + i;
      if (idx >= n) {
        if (!loop) break;
        // In a looping sound a tail past the end is added to the start: with 6 s in all, a note
        // sounding from 5.9 s to 6.2 s puts its last 0.2 s at the beginning.
        idx %= n;
      }
      const double x = static_cast<double>(i) / rate;
      double env;
      if (x < gate) {
        env = ads_level(t, x);
      } else {
        double u = 1 - std::min((x - gate) / t.r, 1.0);
        env = release_from * u * u;
      }
      double ratio = 1;
      if (modulated) {
        // The glide starts at the written pitch and reaches the full offset after glide_span, then
        // holds it. A glide of -12 ends an octave lower.
        double semis = t.glide * std::min(x / glide_span, 1.0);
        if (t.vib_depth > 0) semis += t.vib_depth * std::sin(2 * kPi * t.vib_rate * x);
        ratio = std::exp2(semis / 12.0);
      }
      double v = 0;
      if (t.wave == Wave::Noise) {
        v = noise.next();
      } else {
        for (std::size_t k = 0; k < phase.size(); ++k) {
          // The cap of half a cycle per sample holds a high or upward-gliding note at half the
          // sample rate.
          double dt = std::min(note.freqs[k] * ratio / rate, 0.5);
          v += oscillator(t.wave, phase[k], dt, t.duty);
          phase[k] += dt;
          if (phase[k] >= 1) phase[k] -= std::floor(phase[k]);
        }
        v *= amp;
      }
      if (t.filter != FilterType::None) {
        // Coefficients are refreshed once in 16 samples to spare the tangent and power. The sweep
        // moves by equal ratios: from 200 to 800 Hz it passes 400 Hz halfway through the gate.
        if (sweep && (i & 15) == 0)
          svf.set(t.f_from * std::pow(t.f_to / t.f_from, std::min(x / gate, 1.0)), t.f_q, rate);
        v = svf.run(v, t.filter);
      }
      dry[idx] += static_cast<float>(v * env);
    }
  }
  for (std::size_t i = 0; i < n; ++i) out[i] += dry[i] * static_cast<float>(t.volume);
  double g = t.volume;
  // Each echo copies the dry track, not the previous echo. With volume 0.5 and feedback 0.4 the
  // gains are 0.2, 0.08 and 0.032.
  for (int k = 1; k <= t.echo_repeats; ++k) {
    g *= t.echo_feedback;
    std::size_t off = static_cast<std::size_t>(std::llround(k * t.echo_time * rate));
    for (std::size_t i = 0; i < n; ++i) {
      std::size_t j = i + off;
      if (j >= n) {
        if (!loop) break;
        j %= n;
      }
      out[j] += static_cast<float>(dry[i] * g);
    }
  }
}

// Linear up to the knee, then bends smoothly towards full scale.
inline double soft_clip(double x) {
  constexpr double knee = 0.8;
  double a = std::fabs(x);
  if (a <= knee) return x;
  double y = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
  return x < 0 ? -y : y;
}

}  // namespace

double sound_duration(const nlohmann::json& spec) { return parse_song(spec).duration; }

Pcm synthesize(const SoundDesc& sound, int rate) {
  Pcm pcm;
  pcm.rate = std::clamp(rate, 8000, 192000);
  // Without a description the result has no samples but still carries the clamped rate.
  if (!sound.spec) return pcm;
  Song song = parse_song(*sound.spec);
  std::size_t n = static_cast<std::size_t>(std::llround(song.duration * pcm.rate));
  std::vector<float> mix(n, 0.0f);
  for (std::size_t i = 0; i < song.tracks.size(); ++i) render_track(song.tracks[i], i, song.loop, pcm.rate, mix);
  pcm.samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    double v = soft_clip(mix[i] * song.volume);
    // The limits are symmetric, so -32768 is never produced.
    pcm.samples[i] = static_cast<std::int16_t>(std::clamp<long>(std::lround(v * 32767.0), -32767, 32767));
  }
  return pcm;
}

}  // namespace eng
