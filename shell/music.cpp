/*
 * Silences every sound on entry, then restarts the music loop from a timer event that the caller
 * must forward.
 */
#include "shell/music.hpp"

#include "shell/shell.hpp"

namespace teka::music {

void start_on_entry(eng::Instance& in) {
  in.game().sound_stop_all();
  in.set_timer(kTimer, kDelay);
}

void on_timer(eng::Instance& in, int n, int priority) {
  if (n == kTimer) in.game().sound_loop(snd::id(in.game(), eng::sound<"sdbacks">), priority);
}

}  // namespace teka::music
