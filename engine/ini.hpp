#pragma once
// Score files: tiny ini files holding real numbers. Reads never fail (garbage reads as
// missing) and never block; writes replace the whole file atomically so a crash leaves old or
// new. A file that exists but cannot be read (no permission, not a regular file) is never replaced.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng::ini {

// The value under [section] key, if present and a finite number. `unreadable`, when given, is
// set to why the file exists but cannot be read, and emptied otherwise.
std::optional<double> read_real_opt(const std::filesystem::path& file, std::string_view section,
                                    std::string_view key, std::string* unreadable = nullptr);
// 0 when the file, section or key is missing or the value is not a finite number.
double read_real(const std::filesystem::path& file, std::string_view section, std::string_view key);
// Sets [section] key = value, keeping the file's other well-formed entries as far as the file
// stays within the 64 KiB that a read accepts (the last ones give way first). Atomic: temporary
// file in the same folder, flush, fsync, rename. Returns false on failure, and for a file that
// exists but cannot be read.
bool write_real(const std::filesystem::path& file, std::string_view section, std::string_view key,
                double value);
// Creates an empty file when none exists; true when the file exists afterwards.
bool create_empty(const std::filesystem::path& file);

// Shortest text that reads back as exactly `value`.
std::string format_real(double value);
// Parses a value as written in an ini file (optional quotes and blanks); nullopt unless finite.
std::optional<double> parse_real(std::string_view text);

// Removes the temporary files that writes interrupted by a crash left in `dir` (only names of
// the form write_file_atomic uses); returns how many were removed.
int remove_stale_temps(const std::filesystem::path& dir);

// Writes `data` to `file` atomically (same-folder temp, fsync, rename, fsync of the folder).
bool write_file_atomic(const std::filesystem::path& file, std::string_view data);

}  // namespace eng::ini
