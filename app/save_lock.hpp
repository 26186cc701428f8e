#pragma once
// One running copy of the game per save folder: a second copy on the same folder would write its
// older levels over the first one's progress, and its start-up would delete the temporary file
// of a save the first one is making.
#include <filesystem>
#include <string>

namespace teka {

class SaveLock {
 public:
  SaveLock() = default;
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;

  // Holds the folder's lock until destroyed. False, with a one-line `error`, when another copy
  // holds it, or when the folder is writable but its lock file cannot be used (a link or a file
  // that cannot be opened at its name). A read-only folder is used without one: no copy can
  // write its score files either.
  bool acquire(const std::filesystem::path& dir, std::string& error);

 private:
  int fd_ = -1;
};

}  // namespace teka
