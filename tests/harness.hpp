#pragma once
// Boots the real game headless with a fresh temporary save area. Tests step frames, tap objects,
// press back, answer dialogs and read globals, score files and the recorded log.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/games.hpp"
#include "app/keys.hpp"
#include "app/setup.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "engine/ini.hpp"
#include "shell/state.hpp"

namespace test {

// Assets, objects and the headless backend are loaded once per test process.
teka::Runtime& runtime();
eng::Backend& headless_backend();

// A fresh temporary folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

class Harness {
 public:
  struct Options {
    std::string start_room;  // empty = the real start-up
    std::uint64_t seed = 1;
    const std::filesystem::path* save_dir = nullptr;  // reuse a save area (restarts)
    eng::Backend* backend = nullptr;                   // another backend (e.g. one that records)
    bool wait_for_saves = true;                        // false: saves reported in later frames, as in a window
    bool real_time = false;  // a window's rules (pictures drawn ahead, the real clock), every frame drawn
  };
  Harness();
  explicit Harness(Options o);
  ~Harness();

  eng::Game& game() { return *game_; }
  teka::State& g() { return teka::G; }
  const std::filesystem::path& save_dir() const { return save_; }

  void step(int frames = 1);
  // Steps until the room is entered (or `max` frames pass); true when it was.
  bool run_until_room(const std::string& room, int max = 2000);
  // Start-up to the main menu.
  void boot_to_menu();
  // Press and release at the centre of the first active instance, in this frame; false if none.
  bool tap(const std::string& object);
  void press(float vx, float vy);  // screen (view) coordinates
  void release(float vx, float vy);
  void move(float vx, float vy);
  void press_object(const std::string& object);
  void release_object(const std::string& object);
  void back();
  // The desktop's keyboard and wheel, through the game's own router (app/keys.hpp). `key` is
  // the key down, a frame, and the key up (which the next frame sees); false when the key stood
  // for nothing. `type` keys in each character of `text` (a blank is SPACE), a frame after each.
  bool key_down(const std::string& name);
  void key_up(const std::string& name);
  bool key(const std::string& name);
  bool type(const std::string& text);
  void wheel(float dy);
  eng::Instance* first(const std::string& object);
  int count(const std::string& object);

  // Score file value, or nullopt when the key is missing; `exists` says whether the file is there.
  std::optional<double> score(const std::string& file) const;
  bool file_exists(const std::string& file) const;
  std::string file_text(const std::string& file) const;
  void write_file(const std::string& file, const std::string& text) const;

  std::vector<eng::LogEntry> log(const std::string& event) const;
  const std::vector<eng::LogEntry>& log_all() const { return game_->log().entries(); }
  std::vector<std::string> texts() const;  // texts drawn in the last frame

  // The player's fingers for the list of games' right plays.
  teka::Fingers& fingers();
  // From the menu, the game's tile and its 15-frame wait.
  void open_game(const teka::GameRow& game);

 private:
  std::unique_ptr<TempDir> tmp_;
  std::filesystem::path save_;
  std::unique_ptr<eng::Game> game_;
  std::unique_ptr<teka::Fingers> fingers_;
  teka::KeyRouter keys_;
};

// The harness's fingers: each action, then one frame.
class HarnessFingers : public teka::Fingers {
 public:
  explicit HarnessFingers(Harness& h) : h_(h) {}
  eng::Game& game() override;
  void step(int frames) override;
  bool tap(const std::string& object) override;
  void press_at(float x, float y) override;
  void move_to(float x, float y) override;
  void release_at(float x, float y) override;
  void answer_dialog(const std::string& text) override;

 protected:
  Harness& h_;
};

}  // namespace test
