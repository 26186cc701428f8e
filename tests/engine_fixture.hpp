#pragma once
// A small in-memory world for engine tests: a few plain sprites and rooms, objects whose
// behaviour each test writes in place, and a record of the events instances receive, each as
// "frameN:event:tag" (tag = the object's name unless a test sets it).
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.hpp"
#include "engine/backend.hpp"
#include "engine/game.hpp"
#include "tests/harness.hpp"

namespace etest {

// Sounds: "blip" (a one-shot of about 0.31 s) and "music" (a loop).
// Sprites: "spr10" (10×10), "spr40" (40×40), "anim4" (10×10, 4 frames), all with origin 0,0.
// Rooms, in this order: "r_main" (480×800, empty), "r_next" (layout lay_a, lay_b, lay_a and
// room code "code_next"), "r_big" (1000×3000, view 480×800), "r_fit" (480×800, view
// 480×800), "r_short" (300×500, view 480×800), "r_empty", "r_fast" (60 frames a second, its
// background scrolling 2 right and 1 up a frame).
const eng::AssetDB& assets();
// One headless backend for every engine test, prepared with assets().
eng::Backend& backend();

class World;
class Probe;

// What an object does besides recording its events; every part is optional. Built by chaining:
// Behaviour().create(...).step(...).
struct Behaviour {
  using Fn = std::function<void(Probe&)>;
  Fn on_create, on_step, on_draw, on_press, on_release, on_global_press, on_global_release, on_held, on_back;
  std::function<void(Probe&, int)> on_timer;
  std::function<void(Probe&, eng::Instance&)> on_collision;
  std::function<void(Probe&, int, bool, const std::string&)> on_dialog;

  Behaviour& create(Fn f) { return set(on_create, std::move(f)); }
  Behaviour& step(Fn f) { return set(on_step, std::move(f)); }
  Behaviour& draw(Fn f) { return set(on_draw, std::move(f)); }
  Behaviour& press(Fn f) { return set(on_press, std::move(f)); }
  Behaviour& release(Fn f) { return set(on_release, std::move(f)); }
  Behaviour& global_press(Fn f) { return set(on_global_press, std::move(f)); }
  Behaviour& global_release(Fn f) { return set(on_global_release, std::move(f)); }
  Behaviour& held(Fn f) { return set(on_held, std::move(f)); }
  Behaviour& back(Fn f) { return set(on_back, std::move(f)); }
  Behaviour& timer(std::function<void(Probe&, int)> f) { return set(on_timer, std::move(f)); }
  Behaviour& collision(std::function<void(Probe&, eng::Instance&)> f) { return set(on_collision, std::move(f)); }
  Behaviour& dialog(std::function<void(Probe&, int, bool, const std::string&)> f) {
    return set(on_dialog, std::move(f));
  }

 private:
  template <class F>
  Behaviour& set(F& slot, F f) {
    slot = std::move(f);
    return *this;
  }
};

// An object's properties: Props("spr40").solid().persistent().
struct Props {
  explicit Props(std::string sprite = "spr10") { def.sprite = std::move(sprite); }
  Props& solid(bool on = true) {
    def.solid = on;
    return *this;
  }
  Props& persistent(bool on = true) {
    def.persistent = on;
    return *this;
  }
  Props& collides_with(std::vector<std::string> names) {
    def.collides_with = std::move(names);
    return *this;
  }
  eng::ObjectDef def;
};

class Probe : public eng::Instance {
 public:
  Probe(World* world, const Behaviour* b) : world_(world), b_(b) {}

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_press() override;
  void on_release() override;
  void on_global_press() override;
  void on_global_release() override;
  void on_held() override;
  void on_back() override;
  void on_timer(int n) override;
  void on_collision(eng::Instance& other) override;
  void on_dialog(int request, bool ok, const std::string& text) override;

  // Adds "frameN:what:tag" to the world's record.
  void note(const std::string& what);
  const std::string& tag() const { return tag_.empty() ? object_name() : tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }

  int counter = 0;  // free for tests

 private:
  World* world_;
  const Behaviour* b_;
  std::string tag_;
};

class World {
 public:
  // Registers "probe" (spr10), "big" (spr40), "lay_a", "lay_b" (spr10) and "wall" (spr40,
  // solid) with no behaviour, and room code for "code_next" that notes "room" with tag
  // "r_next".
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Defines (or redefines) an object; only before start().
  eng::ObjId define(const std::string& name, Behaviour b = Behaviour(), Props props = Props());
  // Room code under `code`; it runs after the world notes "frameN:room:<room name>".
  void room_code(const std::string& code, std::function<void(eng::Game&)> fn = {});

  // Creates the game over a fresh save folder and enters `room` (frame 0).
  eng::Game& start(const std::string& room = "r_main", std::uint64_t seed = 1);
  eng::Game& game() { return *game_; }
  eng::ObjId id(std::string_view name) const { return objects_.id(name); }

  void step(int frames = 1);
  // Input for the next frame, at room coordinates (converted with the current view).
  void press(double rx, double ry);
  void release(double rx, double ry);
  void tap(double rx, double ry) {
    press(rx, ry);
    release(rx, ry);
  }
  void back();
  void push(eng::InputEvent::Kind kind, std::string text = {});

  Probe* make(double x, double y, const std::string& obj);  // instance_create, as a Probe
  Probe* first(const std::string& obj);

  void note(const std::string& entry) { record_.push_back(entry); }
  const std::vector<std::string>& record() const { return record_; }
  // The entries whose event is one of `events`, in order.
  std::vector<std::string> seen(std::initializer_list<std::string_view> events) const;
  void clear_record() { record_.clear(); }

  std::vector<eng::LogEntry> log(const std::string& event) const;
  const std::filesystem::path& save_dir() const { return save_.path; }

 private:
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  eng::ObjectRegistry objects_;
  std::vector<std::string> record_;
  test::TempDir save_;
  std::unique_ptr<eng::Game> game_;
};

}  // namespace etest
