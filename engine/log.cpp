/*
 * Turns run events into JSON lines for a file, memory or both. Entries pass through add, which
 * drops them when neither is on, stamps the frame last set over whatever the caller filled in, and
 * writes them using to_json. Strings are escaped by json_escape on the way.
 */
#include "engine/log.hpp"

#include "engine/ini.hpp"

namespace eng {

std::string json_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string LogEntry::to_json() const {
  std::string s = "{\"frame\": " + std::to_string(frame) + ", \"event\": \"" + json_escape(event) + "\"";
  if (!name.empty()) s += ", \"name\": \"" + json_escape(name) + "\"";
  if (!text.empty() || event == "message" || event == "dialog" || event == "link")
    s += ", \"text\": \"" + json_escape(text) + "\"";
  if (has_value) s += ", \"value\": " + ini::format_real(value);
  if (event == "write") s += ok ? ", \"ok\": true" : ", \"ok\": false";
  s += "}";
  return s;
}

EventLog::~EventLog() {
  if (file_) std::fclose(file_);
}

bool EventLog::open_file(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void EventLog::add(LogEntry e) {
  if (!active()) return;
  e.frame = frame_;
  if (file_) {
    std::string line = e.to_json();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushed per entry, so lines already added outlive a later crash of the process.
    std::fflush(file_);
  }
  if (keep_) entries_.push_back(std::move(e));
}

}  // namespace eng
