/*
 * Builds a game on a save folder and drives it frame by frame, the way tests need it. Input
 * methods queue events or go through the key router, and `step` runs the frames that act on them.
 * Assets and the headless backend are shared by the whole process, while the game, and the
 * temporary folder if no save folder was given, belong to one `Harness`. `HarnessFingers` wraps
 * the same calls and adds a frame after each action.
 */
#include "tests/harness.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace test {

teka::Runtime& runtime() {
  // Built on first use and never deleted, so it stays valid for static objects that are destroyed
  // at exit.
  static teka::Runtime* rt = [] {
    auto* r = new teka::Runtime();
    teka::load_runtime(*r, teka::default_assets_dir());
    return r;
  }();
  return *rt;
}

eng::Backend& headless_backend() {
  static eng::Backend* b = [] {
    eng::BackendOptions o;
    o.headless = true;
    auto p = eng::make_backend(o);
    // Needs the assets from `runtime()`, so the first call here also loads the runtime if nothing
    // has yet.
    p->init_assets(runtime().assets);
    return p.release();
  }();
  return *b;
}

TempDir::TempDir() {
  static std::atomic<int> n{0};
  // The process id keeps parallel test processes apart and the counter keeps folders within one
  // process apart, as in "teka-test-4242-0" and then "teka-test-4242-1".
  path = std::filesystem::temp_directory_path() /
         ("teka-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  // An earlier process with the same id may have left a folder of this name; its files would
  // otherwise look like saves.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
  // With an error code, a failed removal is ignored instead of throwing a filesystem error out of
  // the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options o) {
  if (o.save_dir) {
    save_ = *o.save_dir;
  } else {
    tmp_ = std::make_unique<TempDir>();
    save_ = tmp_->path;
  }
  // Globals outlive a harness, so they are reset before the game is built. A second `Harness`
  // therefore also resets the state that a first one still alive is using.
  teka::reset_globals();
  eng::GameOptions go;
  go.save_dir = save_;
  go.seed = o.seed;
  go.headless = !o.real_time;
  go.start_room = o.start_room;
  go.wait_for_saves = o.wait_for_saves;
  game_ = std::make_unique<eng::Game>(o.backend ? *o.backend : headless_backend(), runtime().assets, runtime().objects, go);
  // Logging, draw recording and rasterising are set before `start`, so what happens during
  // start-up already follows them.
  game_->log().keep_in_memory(true);
  game_->set_record_draws(true);
  game_->set_rasterise(o.real_time);
  game_->start();
}

// Members go in reverse order of declaration: the game is destroyed before `tmp_` removes the
// folder it saves into.
Harness::~Harness() = default;

void Harness::step(int frames) {
  // Stops early once the game has ended, so fewer than `frames` may run.
  for (int i = 0; i < frames && !game_->ended(); ++i) game_->frame();
}

bool Harness::run_until_room(const std::string& room, int max) {
  for (int i = 0; i < max && !game_->ended(); ++i) {
    // Checked before each frame, so no frame runs if the room is already current. The check after
    // the loop catches a room entered by the last allowed frame.
    if (game_->room_name() == room) return true;
    game_->frame();
  }
  return game_->room_name() == room;
}

void Harness::boot_to_menu() { run_until_room("RMENU", 200); }

bool Harness::tap(const std::string& object) { return game_->tap_object(object); }

void Harness::press(float vx, float vy) {
  eng::InputEvent e;
  e.kind = eng::InputEvent::Kind::Press;
  e.x = vx;
  e.y = vy;
  game_->push_input(e);
}

void Harness::release(float vx, float vy) {
  eng::InputEvent e;
  e.kind = eng::InputEvent::Kind::Release;
  e.x = vx;
  e.y = vy;
  game_->push_input(e);
}

void Harness::move(float vx, float vy) {
  eng::InputEvent e;
  e.kind = eng::InputEvent::Kind::Move;
  e.x = vx;
  e.y = vy;
  game_->push_input(e);
}

static void centre(eng::Game& g, eng::Instance* in, float& vx, float& vy) {
  eng::RectF b = in->bbox();
  // The bounding box is in room coordinates but input is in view coordinates, hence the
  // conversion. A box at x 100, 40 wide, gives room x 120 before it.
  vx = g.to_view_x(b.x + b.w / 2);
  vy = g.to_view_y(b.y + b.h / 2);
}

void Harness::press_object(const std::string& object) {
  eng::Instance* in = first(object);
  if (!in) return;
  float x, y;
  centre(*game_, in, x, y);
  press(x, y);
}

void Harness::release_object(const std::string& object) {
  // Looked up afresh, so the release lands where the object is now, even if it moved after the
  // press. With no instance, nothing is queued.
  eng::Instance* in = first(object);
  if (!in) return;
  float x, y;
  centre(*game_, in, x, y);
  release(x, y);
}

void Harness::back() {
  eng::InputEvent e;
  e.kind = eng::InputEvent::Kind::Back;
  game_->push_input(e);
}

bool Harness::key_down(const std::string& name) { return keys_.key_down(*game_, name); }
void Harness::key_up(const std::string& name) { keys_.key_up(*game_, name); }

bool Harness::key(const std::string& name) {
  bool hit = key_down(name);
  step();
  // Sent even when the key down stood for nothing, which keeps the router's downs and ups paired.
  key_up(name);
  return hit;
}

bool Harness::type(const std::string& text) {
  for (char c : text) {
    // `key` already steps one frame and the loop adds another, so "ab" takes four frames. The
    // first character that stands for nothing ends the typing, leaving the earlier ones entered.
    if (!key(c == ' ' ? "SPACE" : std::string(1, c))) return false;
    step();
  }
  return true;
}

void Harness::wheel(float dy) { keys_.wheel(*game_, dy); }

eng::Instance* Harness::first(const std::string& object) {
  eng::ObjId id = game_->object_id(object);
  // A negative id means the name is unknown, which gives the same null as an object with no
  // instance.
  return id < 0 ? nullptr : game_->first(id);
}

int Harness::count(const std::string& object) {
  eng::ObjId id = game_->object_id(object);
  return id < 0 ? 0 : game_->count(id);
}

std::optional<double> Harness::score(const std::string& file) const {
  return eng::ini::read_real_opt(save_ / file, "score", "highscore");
}

bool Harness::file_exists(const std::string& file) const { return std::filesystem::exists(save_ / file); }

std::string Harness::file_text(const std::string& file) const {
  // Binary mode keeps line endings as stored. A file that can't be opened yields an empty string,
  // so use `file_exists` to tell it from an empty one.
  std::ifstream in(save_ / file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Harness::write_file(const std::string& file, const std::string& text) const {
  std::ofstream out(save_ / file, std::ios::binary);
  out << text;
}

std::vector<eng::LogEntry> Harness::log(const std::string& event) const {
  std::vector<eng::LogEntry> out;
  for (auto& e : game_->log().entries())
    if (e.event == event) out.push_back(e);
  return out;
}

std::vector<std::string> Harness::texts() const {
  std::vector<std::string> out;
  for (auto& t : game_->drawn_texts()) out.push_back(t.text);
  return out;
}

eng::Game& HarnessFingers::game() { return h_.game(); }
void HarnessFingers::step(int frames) { h_.step(frames); }
bool HarnessFingers::tap(const std::string& object) {
  // A miss returns before the step, so it costs no frame.
  if (!h_.tap(object)) return false;
  h_.step();
  return true;
}
void HarnessFingers::press_at(float x, float y) { h_.press(x, y), h_.step(); }
void HarnessFingers::move_to(float x, float y) { h_.move(x, y), h_.step(); }
void HarnessFingers::release_at(float x, float y) { h_.release(x, y), h_.step(); }
void HarnessFingers::answer_dialog(const std::string& text) {
  h_.game().dialog_answer(text);
  h_.step();
}

teka::Fingers& Harness::fingers() {
  if (!fingers_) fingers_ = std::make_unique<HarnessFingers>(*this);
  return *fingers_;
}

void Harness::open_game(const teka::GameRow& game) {
  if (game_->room_name() != "RMENU") run_until_room("RMENU", 200);
  eng::Instance* tile = first(game.tile);
  if (!tile) return;
  // Scrolls so the tile sits 300 below the top of the view, never above the start of the list: y
  // 1000 scrolls to 700, y 120 to 0.
  game_->set_view(0, std::max(0.0, tile->y - 300));
  if (tap(game.tile)) step(16);
}

}  // namespace test
