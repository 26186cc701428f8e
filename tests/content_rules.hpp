#pragma once
// The content validator: every rule of a game's level table that a program can check, exact
// counts included. Each check returns the faults it found, empty when the table is sound.
#include <string>
#include <vector>

#include "typed_answer/content.hpp"

namespace rules {

std::vector<std::string> check_vorn(const teka::ContentTable& t);
std::vector<std::string> check_lucu(const teka::ContentTable& t);
std::vector<std::string> check_TK(const teka::ContentTable& t);       // tests/content_rules_TK.cpp
std::vector<std::string> check_anime(const teka::ContentTable& t);    // tests/content_rules_anime.cpp
std::vector<std::string> check_inggris(const teka::ContentTable& t);  // tests/content_rules_inggris.cpp
std::vector<std::string> check_mos(const teka::ContentTable& t);      // tests/content_rules_mos.cpp
std::vector<std::string> check_kode(const teka::ContentTable& t);     // tests/content_rules_kode.cpp
std::vector<std::string> check_gambar(const teka::ContentTable& t);   // tests/content_rules_gambar.cpp
std::vector<std::string> check_masakan(const teka::ContentTable& t);  // tests/content_rules_masakan.cpp
std::vector<std::string> check_drov(const teka::ContentTable& t);     // tests/content_rules_drov.cpp
std::vector<std::string> check_hitung(const teka::ContentTable& t, const std::string& pictures = "");  // tests/content_rules_hitung.cpp; pictures: sprite JSON text, "" reads assets/sprites/hitung.json
std::vector<std::string> check_susun(const teka::ContentTable& t);    // tests/content_rules_susun.cpp
// tests/content_rules_duel.cpp; pictures: sprite JSON text, "" reads assets/sprites/duel.json
std::vector<std::string> check_duel(const teka::ContentTable& p1, const teka::ContentTable& p2,
                                    const std::string& pictures = "");
std::vector<std::string> check_write(const teka::ContentTable& t);    // tests/content_rules_write.cpp

std::vector<std::string> check_millionaire(const teka::ContentTable& t);  // tests/content_rules_millionaire.cpp
std::vector<std::string> check_cermat(const teka::ContentTable& t);       // tests/content_rules_quiz.cpp
std::vector<std::string> check_benarsalah(const teka::ContentTable& t);   // tests/content_rules_quiz.cpp

// Shared helpers.
std::string spell(const std::string& answer);  // "AB CD" -> "A B  C D"
bool caps_words(const std::string& s);         // capital words joined by single blanks
// Adds "what: got, must be want" to `faults` when the counts differ.
inline void count_is(std::vector<std::string>& faults, const std::string& what, std::size_t got, std::size_t want) {
  if (got != want) faults.push_back(what + ": " + std::to_string(got) + ", must be " + std::to_string(want));
}

}  // namespace rules
