#pragma once
// The advertising service's seven operations. On the desktop no unit is set up and the show
// requests draw nothing; every call is recorded in the log.
#include <string>

#include "engine/log.hpp"

namespace eng {

enum class Platform { Desktop, Android, Ios };

class AdService {
 public:
  AdService(EventLog& log, Platform platform, bool headless) : log_(log), platform_(platform), headless_(headless) {}
  Platform platform() const { return platform_; }
  bool mobile() const { return platform_ == Platform::Android || platform_ == Platform::Ios; }

  void give_test_devices(const std::string& list);
  void setup_interstitial(const std::string& unit);
  void setup_banner(const std::string& unit, int option);
  void setup_rewarded(const std::string& unit);
  bool internet_reachable();
  void show_banner_bottom();
  void show_interstitial();

 private:
  void record(const char* op, const std::string& text = {});
  EventLog& log_;
  Platform platform_;
  bool headless_;
};

}  // namespace eng
