#include "app/save_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace teka {

SaveLock::~SaveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool SaveLock::acquire(const std::filesystem::path& dir, std::string& error) {
  std::string file = (dir / "teka-ria.lock").string();
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    // Where score files can be written, running without the lock would let two copies clash.
    if (::access(dir.c_str(), W_OK) != 0) return true;
    error = "cannot use the lock file \"" + file + "\" (" + std::strerror(err) +
            "); remove it or name another folder with --save-dir DIR";
    return false;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      error = "the game is already running on the save folder \"" + dir.string() + "\"";
      return false;
    }
    return true;  // a file system without locks: run as before
  }
  fd_ = fd;
  return true;
}

}  // namespace teka
