#pragma once
// The real window, measured from outside and in: the benchmark starts itself again as a child
// that runs the game in a window (under Xvfb when there is no display) and reports launch to the
// first shown frame, the longest frame, idle CPU in the menu and peak memory.
#include <string>

namespace bench {

struct WindowFigures {
  double first_content_ms = 0;  // launch (the parent's fork) to the first frame shown
  double longest_frame_ms = 0;  // from launch to 5 s after the menu appears
  long long longest_frame_no = 0;
  double idle_cpu_percent = 0;  // of one core, all threads, over 10 s in the menu
  double peak_memory_mb = 0;    // VmHWM
  std::string error;            // empty when the run worked
};

// Runs the child and reads its figures.
WindowFigures measure_window();
// The child's side: `argv` holds "--window-run" and the parent's start time.
int window_run_main(int argc, char** argv);

}  // namespace bench
