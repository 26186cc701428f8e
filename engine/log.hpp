#pragma once
// The run's event log: one JSON object per line, {"frame": N, "event": E, ...}.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct LogEntry {
  std::int64_t frame = 0;
  std::string event;  // room, sound, stop_sound, stop_all, message, dialog, link, ad, write, quit
  std::string name;   // room, sound, ad operation or score file
  std::string text;   // message, dialog or link text
  bool has_value = false;
  double value = 0;   // write
  bool ok = true;     // write: whether the file now holds the value
  std::string to_json() const;
};

class EventLog {
 public:
  ~EventLog();
  bool open_file(const std::string& path);  // false when it cannot be created
  void keep_in_memory(bool on) { keep_ = on; }
  void add(LogEntry e);
  const std::vector<LogEntry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }
  void set_frame(std::int64_t f) { frame_ = f; }
  std::int64_t frame() const { return frame_; }
  bool active() const { return file_ || keep_; }

 private:
  std::FILE* file_ = nullptr;
  bool keep_ = false;
  std::int64_t frame_ = 0;
  std::vector<LogEntry> entries_;
};

std::string json_escape(std::string_view s);

}  // namespace eng
