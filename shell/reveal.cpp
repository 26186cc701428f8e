#include "shell/reveal.hpp"

#include <algorithm>

#include "shell/shell.hpp"

namespace teka {

int reveal_matches(eng::Game& g, const std::vector<RevealRow>& rows, double& found, const RevealSounds& sounds,
                   const char* sentinel) {
  int matched = 0;
  for (const RevealRow& r : rows) {
    // Each row sees the typed answer as the rows before it left it.
    if (*r.slot == sentinel) continue;
    if (*r.slot != G.isi && !(r.also && std::find(r.also->begin(), r.also->end(), G.isi) != r.also->end())) continue;
    g.sound_stop(snd::id(g, sounds.wrong));
    snd::play(g, sounds.right);
    g.set_x(r.image, r.x);
    found += 1;
    G.isi.clear();
    *r.slot = sentinel;
    ++matched;
  }
  return matched;
}

}  // namespace teka
