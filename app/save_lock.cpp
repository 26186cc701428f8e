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
  if (fd < 0) return true;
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
