#pragma once
// The real window, measured from outside and in: the benchmark starts itself again as a child
// that runs the game in a window (under Xvfb when there is no display) and as a child that only
// shows a full, changing frame in the same kind of window (the floor), and reads their figures.
#include <string>
#include <vector>

namespace bench {

struct WindowRow {
  // "idle" (% of a core at the room's speed), "entry" (ms) or "late" (pictures drawn on first use
  // in the room's first second: `count` of them, `value` ms in all)
  std::string kind;
  std::string room;
  double value = 0;
  int count = 0;
};

struct WindowFigures {
  double first_content_ms = 0;  // launch (the parent's fork) to the first frame shown
  double longest_frame_ms = 0;  // from launch to 3 s after the menu appears
  long long longest_frame_no = 0;
  double peak_memory_mb = 0;    // VmHWM, after every room was entered
  double pictures_mb = 0;       // sprite pictures kept at the end
  double floor_cpu_percent = 0; // the floor in the game's own window, % of a core at 30 frames/s
  double floor_frame_ms = 0;
  std::vector<WindowRow> rows;
  std::string error;            // empty when the run worked
};

struct FloorFigures {
  double first_content_ms = 0, peak_memory_mb = 0, cpu_percent = 0;
  std::string error;
};

// Runs the game's child and reads its figures.
WindowFigures measure_window();
// Runs the floor's child: a bare window showing a changing frame.
FloorFigures measure_floor();
// The children's side: `argv` holds "--window-run" or "--floor-run" and the parent's start time.
int window_run_main(int argc, char** argv);
int floor_run_main(int argc, char** argv);

}  // namespace bench
