#pragma once
// Score-file saves off the frame loop: a save is handed to one writer thread and made there, in
// the order the saves were handed over, each as an atomic replace (so a kill at any moment
// leaves every file whole). A frame never waits for the disk unless it asks to.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class SaveWriter {
 public:
  struct Done {
    std::string name;  // as handed over
    double value = 0;
    bool ok = false;
  };

  // How one save is made; ini::write_real unless a test stands in for the disk.
  using WriteFn = std::function<bool(const std::filesystem::path&, const std::string& section,
                                     const std::string& key, double value)>;
  explicit SaveWriter(WriteFn write = {});
  ~SaveWriter();  // makes every save handed over first
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Sets [section] key = value in `file` (as ini::write_real does), after every earlier save.
  void submit(std::filesystem::path file, std::string name, std::string section, std::string key, double value);
  // The saves made since the last call, in order; never waits.
  std::vector<Done> take_done();
  // Waits until every save handed over has been made.
  void wait();

 private:
  struct Job {
    std::filesystem::path file;
    std::string name, section, key;
    double value;
  };
  void run();

  WriteFn write_;

  std::mutex m_;
  std::condition_variable work_, idle_;
  std::deque<Job> queue_;
  std::vector<Done> done_;
  bool busy_ = false, stop_ = false;
  std::thread thread_;  // started with the first save
};

}  // namespace eng
