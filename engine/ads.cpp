#include "engine/ads.hpp"

#include <fstream>
#include <sstream>

namespace eng {

void AdService::record(const char* op, const std::string& text) {
  LogEntry e;
  e.event = "ad";
  e.name = op;
  e.text = text;
  log_.add(std::move(e));
}

void AdService::give_test_devices(const std::string& list) { record("test_devices", list); }
void AdService::setup_interstitial(const std::string& unit) { record("setup_interstitial", unit); }
void AdService::setup_banner(const std::string& unit, int option) {
  record("setup_banner", unit + " " + std::to_string(option));
}
void AdService::setup_rewarded(const std::string& unit) { record("setup_rewarded", unit); }

bool AdService::internet_reachable() {
  // Answered at once: a default route means a network is up. Headless runs answer false so
  // that they repeat exactly on any machine.
  bool up = false;
  if (!headless_) {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
      std::istringstream ls(line);
      std::string iface, dest;
      if (ls >> iface >> dest && dest == "00000000" && iface != "lo") up = true;
    }
  }
  record("internet_check", up ? "true" : "false");
  return up;
}

void AdService::show_banner_bottom() {
  record("show_banner_bottom");
}

void AdService::show_interstitial() {
  record("show_interstitial");
}

}  // namespace eng
