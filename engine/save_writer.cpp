/*
 * Queues value writes and makes them one at a time on a single background thread. submit() appends
 * a job and wakes run(), which takes jobs from the front, writes each with the lock released and
 * records its outcome for take_done() to collect. One mutex guards the queue, the results and both
 * flags.
 */
#include "engine/save_writer.hpp"

#include "engine/ini.hpp"

namespace eng {

SaveWriter::SaveWriter(WriteFn write) : write_(std::move(write)) {
  if (!write_)
    write_ = [](const std::filesystem::path& f, const std::string& s, const std::string& k, double v) {
      return ini::write_real(f, s, k, v);
    };
}

SaveWriter::~SaveWriter() {
  {
    // Set under the lock, so the writer cannot miss it between testing its condition and going to
    // sleep.
    std::lock_guard lock(m_);
    stop_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(std::filesystem::path file, std::string name, std::string section, std::string key,
                        double value) {
  {
    std::lock_guard lock(m_);
    queue_.push_back({std::move(file), std::move(name), std::move(section), std::move(key), value});
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  work_.notify_one();
}

std::vector<SaveWriter::Done> SaveWriter::take_done() {
  std::vector<Done> out;
  std::lock_guard lock(m_);
  out.swap(done_);
  return out;
}

void SaveWriter::wait() {
  std::unique_lock lock(m_);
  // An empty queue is not enough: run() removes a job before writing it, so busy_ covers the one
  // in progress.
  idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void SaveWriter::run() {
  std::unique_lock lock(m_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and every save is made
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Released during the write, so submit() and take_done() don't wait for the disk.
    lock.unlock();
    bool ok = write_(job.file, job.section, job.key, job.value);
    lock.lock();
    busy_ = false;
    done_.push_back({std::move(job.name), job.value, ok});
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace eng
