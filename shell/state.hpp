#pragma once
// Global state that crosses rooms and games, under the game's own names.
#include <string>

namespace teka {

struct State {
  // Shared by every game.
  std::string isi;        // the typed answer
  std::string isi_2;      // the brain duel's second player's typed answer
  double coins = 0;       // the coin purse, kept within 0..20 by the coin display
  double high_coins = 0;  // the best balance, saved in "coins.ini"
  double geser = 0, klik_geser = 0;  // tap-versus-drag rule
  double klik = 0;                   // hold counter

  // Typed-answer games: level counter, saved level.
  double skora = 0, higha = 0;      // guess-who
  double skortk = 0, hightk = 0;    // guess-the-word
  double skorg = 0, highg = 0;      // guess-the-picture
  double soalTL = 0, hightTL = 0;   // funny-riddle
  double skorAN = 0, highAN = 0;    // anime quiz
  double skoring = 0, highing = 0;  // English-word
  double skorz = 0, highz = 0;      // orientation riddle
  double skork = 0, highk = 0;      // code-riddle
  double skorh = 0, highh = 0;      // picture-count
  double skorKK = 0, highKK = 0;    // misheard-word
  double skorms = 0, highms = 0;    // dish-guessing
  // The current level's answers.
  std::string jawabana, jawabantk, jawabang, jawabanTL, jawabanAN, jawabaning, jawabanz, jawabank, jawabanh,
      jawabanKK, jawabanms;
  double ms = 0;

  // Crossword.
  double skor = 0, skorjawaban = 0, high = 0;
  std::string soal;
  // Survey-answer game.
  double skorf = 0, highf = 0, skorjawabanf = 0;
  // Choice quizzes and the brain duel.
  double soalm = 0, highm = 0, b = 0, skorjawabanm = 0;
  double soalc = 0, highc = 0, nyawac = 0;
  double skorBS = 0, highBS = 0, nyawaBS = 0;
  std::string jawabanm, jawabanc, jawabanBS;  // the current question's right letter
  double buka = 0, high_buka = 0;
  double benar_1 = 0, benar_2 = 0, nyawa_1 = 0, nyawa_2 = 0, soal_1 = 0, soal_2 = 0;
  double berakhir_1 = 0, berakhir_2 = 0, total_berakhir = 0;
  // Puzzle and action games.
  double skorsk = 0, highsk = 0, klik_kata = 0;
  std::string jawabansk;
  double skorcck = 0, highcck = 0, klikcck = 0, cck = 0;
  std::string jawabancck;
  double cocok = 0;  // pairs removed in the card room
  double klik_a = 0, klik_b = 0, klik_c = 0, klik_d = 0, klik_e = 0, klik_f = 0, klik_g = 0, klik_h = 0;  // pair counters
  double skorw = 0, highw = 0;
  std::string jawabanw;
  double skorPZ = 0, highp = 0;
  double progress = 0;  // puzzle tiles showing their own part
  double skorSF = 0, highSF = 0;
  std::string pertanyaan, pertanyaan2, pertanyaan3;  // flappy: the answers given at the three gates
  double skordif = 0, highdif = 0, klikdif = 0, dif = 0;
  double klik_dif = 0, nyawa_dif = 0;  // find-the-difference: spots found in the room, lives
  std::string jawabandif;
};

extern State G;

}  // namespace teka
