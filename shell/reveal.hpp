#pragma once
// The check that reveals answers one by one: the typed answer is compared, in order, with the
// answer slots of the level being played; a match shows that answer's image, counts it, empties
// the typed answer and puts the sentinel into its slot, so it does not match again while the
// room lasts. The crossword and the survey each give their own slots and images as rows.
#include <string>
#include <vector>

#include "engine/asset_needs.hpp"
#include "engine/game.hpp"

namespace teka {

struct RevealRow {
  std::string* slot;  // compared with the typed answer; holds the sentinel once found
  eng::ObjId image;   // the found answer's image, moved to x
  double x;
  // Further forms that find this row as its own word does, while its slot is not found.
  const std::vector<std::string>* also = nullptr;
};

struct RevealSounds {
  eng::SoundName wrong;  // stopped when a row matches
  eng::SoundName right;  // played for each match
};

// Returns how many rows matched (at most one: a match empties the typed answer, and no slot is
// empty). `found` rises by one per match.
int reveal_matches(eng::Game& g, const std::vector<RevealRow>& rows, double& found, const RevealSounds& sounds,
                   const char* sentinel);

}  // namespace teka
