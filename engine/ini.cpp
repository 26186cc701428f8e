#include "engine/ini.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::ini {
namespace {

struct Entry {
  std::string section, key, value;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\0'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\0'))
    s.remove_suffix(1);
  return s;
}

bool printable_name(std::string_view s) {
  if (s.empty() || s.size() > 256) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == '=' || c == '[' || c == ']' || c == 0x7F) return false;
  return true;
}

// Tolerant parse: only well-formed lines survive, anything else is skipped.
std::vector<Entry> parse(const std::string& text) {
  std::vector<Entry> out;
  std::unordered_set<std::string> seen;
  std::string_view all(text);
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);
  std::string section;
  bool section_ok = false;
  while (!all.empty()) {
    auto nl = all.find('\n');
    std::string_view line = trim(all.substr(0, nl));
    all = nl == std::string_view::npos ? std::string_view{} : all.substr(nl + 1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      std::string_view name = close == std::string_view::npos ? std::string_view{} : trim(line.substr(1, close - 1));
      section_ok = printable_name(name);
      section = section_ok ? std::string(name) : std::string();
      continue;
    }
    if (!section_ok) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    if (!printable_name(key) || value.size() > 4096) continue;
    // First occurrence wins. Names hold no control characters, so "\n" joins them unambiguously.
    if (seen.insert(section + '\n' + std::string(key)).second)
      out.push_back({section, std::string(key), std::string(value)});
  }
  return out;
}

// A score file is a few lines; anything larger than this is not one and reads as empty, so a
// huge file can neither exhaust memory nor slow a start.
constexpr std::size_t kMaxFileSize = 64 * 1024;

// What reading a score file found. A file that is there but cannot be read (no permission, a
// folder, a FIFO or a device at its name) is not the same as a missing one: it may hold
// progress, so nothing may replace it.
struct Reading {
  bool exists = false;
  std::string text;
  std::string unreadable;  // why, when it exists but cannot be read
};

Reading read_all(const std::filesystem::path& file) {
  Reading r;
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return r;  // a dangling link too: nothing is there to keep
    r.exists = true;
    r.unreadable = std::strerror(errno);
    return r;
  }
  r.exists = true;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    r.unreadable = "not a regular file";
    ::close(fd);
    return r;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.unreadable = std::strerror(errno);
      r.text.clear();
      break;
    }
    if (n == 0) break;
    r.text.append(buf, static_cast<std::size_t>(n));
    if (r.text.size() > kMaxFileSize) {
      r.text.clear();
      break;
    }
  }
  ::close(fd);
  return r;
}

}  // namespace

std::optional<double> parse_real(std::string_view text) {
  text = trim(text);
  if (text.size() >= 2 && ((text.front() == '"' && text.back() == '"') || (text.front() == '\'' && text.back() == '\'')))
    text = trim(text.substr(1, text.size() - 2));
  if (text.empty() || text.size() > 64) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string format_real(double value) {
  if (value == 0) value = 0;  // no "-0"
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, ptr);
}

std::optional<double> read_real_opt(const std::filesystem::path& file, std::string_view section,
                                    std::string_view key, std::string* unreadable) {
  Reading r = read_all(file);
  if (unreadable) *unreadable = r.unreadable;
  if (!r.exists || !r.unreadable.empty()) return std::nullopt;
  for (auto& e : parse(r.text))
    if (e.section == section && e.key == key) return parse_real(e.value);
  return std::nullopt;
}

double read_real(const std::filesystem::path& file, std::string_view section, std::string_view key) {
  return read_real_opt(file, section, key).value_or(0.0);
}

bool write_file_atomic(const std::filesystem::path& file, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  // Only a new regular file will do: a name already taken, even by a planted link, is skipped.
  std::string tmp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 1000; ++tries) {
    tmp = (dir / ("." + file.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                  std::to_string(counter++))).string();
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  const char* p = data.data();
  std::size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) { if (errno == EINTR) continue; ok = false; break; }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) ok = false;
  if (!ok) { ::unlink(tmp.c_str()); return false; }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) { ::fsync(dfd); ::close(dfd); }
  return true;
}

bool write_real(const std::filesystem::path& file, std::string_view section, std::string_view key,
                double value) {
  Reading r = read_all(file);
  if (!r.unreadable.empty()) return false;  // whatever it holds stays
  std::vector<Entry> entries = parse(r.text);
  std::size_t own = entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].section == section && entries[i].key == key) { entries[i].value = format_real(value); own = i; }
  if (own == entries.size()) entries.push_back({std::string(section), std::string(key), format_real(value)});
  // Keep sections grouped, in order of first appearance; one pass, however many there are.
  std::unordered_map<std::string_view, std::size_t> group_of;
  std::vector<std::vector<const Entry*>> groups;
  std::vector<std::size_t> group_size;
  std::size_t size = 0;
  for (const auto& e : entries) {
    auto [it, fresh] = group_of.try_emplace(e.section, groups.size());
    if (fresh) {
      groups.emplace_back();
      group_size.push_back(e.section.size() + 3);
      size += e.section.size() + 3;
    }
    groups[it->second].push_back(&e);
    group_size[it->second] += e.key.size() + e.value.size() + 2;
    size += e.key.size() + e.value.size() + 2;
  }
  // What is written must read back: past the read limit the whole file would read as empty.
  // Other programs' entries give way, the last first; ours always fits.
  const Entry* mine = &entries[own];
  for (std::size_t gi = groups.size(); size > kMaxFileSize && gi-- > 0;) {
    auto& group = groups[gi];
    for (std::size_t k = group.size(); size > kMaxFileSize && k-- > 0;) {
      if (group[k] == mine) continue;
      std::size_t line = group[k]->key.size() + group[k]->value.size() + 2;
      size -= line;
      group_size[gi] -= line;
      group.erase(group.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (group.empty()) size -= group_size[gi];
  }
  std::string out;
  out.reserve(size);
  for (const auto& group : groups) {
    if (group.empty()) continue;
    out.append("[").append(group.front()->section).append("]\n");
    for (const Entry* e : group) out.append(e->key).append("=").append(e->value).append("\n");
  }
  return write_file_atomic(file, out);
}

int remove_stale_temps(const std::filesystem::path& dir) {
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    // ".NAME.tmpPID_N"
    auto tmp = name.rfind(".tmp");
    if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp == 0) continue;
    std::string_view tail(name);
    tail.remove_prefix(tmp + 4);
    auto us = tail.find('_');
    auto digits = [](std::string_view v) {
      return !v.empty() && v.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (us == std::string_view::npos || !digits(tail.substr(0, us)) || !digits(tail.substr(us + 1))) continue;
    if (!entry.is_regular_file(ec)) continue;
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

bool create_empty(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) { ::close(fd); return true; }
  return errno == EEXIST;
}

}  // namespace eng::ini
