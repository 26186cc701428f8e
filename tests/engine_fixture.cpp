/*
 * Builds the headless world that engine tests run in: sprites, rooms, sounds and a font setting
 * held as JSON text are loaded once into one asset database and one backend, which the games of
 * all Worlds share. A World owns its object definitions, its record and its game; definitions
 * belong before start, while input, stepping and lookups need the game that start creates. An
 * event the engine sends to a Probe is first written to the World's record, then handed to the
 * test's Behaviour if that has a callback for it. Tests then filter the record or the game's log
 * by event.
 */
#include "tests/engine_fixture.hpp"

#include <algorithm>

namespace etest {
namespace {

const char* kSprites = R"([
  {"name": "spr10", "w": 10, "h": 10, "origin": [0, 0],
   "frames": [{"shapes": [{"rect": [0, 0, 10, 10], "fill": "#ff0000"}]}]},
  {"name": "spr40", "w": 40, "h": 40, "origin": [0, 0],
   "frames": [{"shapes": [{"rect": [0, 0, 40, 40], "fill": "#00ff00"}]}]},
  {"name": "anim4", "w": 10, "h": 10, "origin": [0, 0],
   "frames": [{"shapes": [{"rect": [0, 0, 10, 10], "fill": "#000000"}]},
              {"shapes": [{"rect": [0, 0, 10, 10], "fill": "#333333"}]},
              {"shapes": [{"rect": [0, 0, 10, 10], "fill": "#666666"}]},
              {"shapes": [{"rect": [0, 0, 10, 10], "fill": "#999999"}]}]}
])";

const char* kRooms[] = {
    R"({"name": "r_main", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
        "background": {"color": "#202020"}})",
    R"({"name": "r_next", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
        "background": {"color": "#202020"},
        "instances": [{"object": "lay_a", "x": 10, "y": 20}, {"object": "lay_b", "x": 30, "y": 40},
                      {"object": "lay_a", "x": 50, "y": 60}],
        "code": "code_next"})",
    R"({"name": "r_big", "width": 1000, "height": 3000, "speed": 30, "view": [0, 0, 480, 800]})",
    R"({"name": "r_fit", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800]})",
    R"({"name": "r_short", "width": 300, "height": 500, "speed": 30, "view": [0, 0, 480, 800]})",
    R"({"name": "r_empty", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800]})",
    R"({"name": "r_fast", "width": 480, "height": 800, "speed": 60, "view": [0, 0, 480, 800],
        "background": {"color": "#202020", "hspeed": 2, "vspeed": -1}})",
};

const char* kOrder = R"(["r_main", "r_next", "r_big", "r_fit", "r_short", "r_empty", "r_fast"])";

// "blip": one 0.21 s note with a 0.1 s release; "music": a loop of one bar.
const char* kSounds = R"([
  {"name": "blip", "tracks": [{"wave": "sine", "adsr": [0.005, 0.05, 0.7, 0.1], "notes": "A4:0.21s"}]},
  {"name": "music", "bpm": 120, "loop": true, "tracks": [{"wave": "triangle", "notes": "C4:1/4 E4 G4 C5"}]}
])";

const char* kFonts = R"({"default": {"file": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "size": 16}})";

}  // namespace

const eng::AssetDB& assets() {
  // Built on the first call and never deleted, so the reference stays valid until the process
  // ends, whatever the order in which statics are destroyed.
  static const eng::AssetDB* db = [] {
    auto* d = new eng::AssetDB();
    d->add_sprites_json(kSprites, "test-sprites.json");
    d->add_sounds_json(kSounds, "test-sounds.json");
    for (const char* r : kRooms) d->add_room_json(r, "test-room.json");
    d->set_room_order_json(kOrder, "test-order.json");
    d->set_fonts_json(kFonts, "test-fonts.json");
    return d;
  }();
  return *db;
}

eng::Backend& backend() {
  // release gives up ownership, so the backend outlives every World; init_assets has run before
  // anyone gets the reference.
  static eng::Backend* b = [] {
    eng::BackendOptions o;
    o.headless = true;
    auto p = eng::make_backend(o);
    p->init_assets(assets());
    return p.release();
  }();
  return *b;
}

// ---------------------------------------------------------------- Probe

void Probe::note(const std::string& what) {
  // Gives for example "frame3:step:probe". A callback runs after its entry is written, so entries
  // that it causes follow its own.
  world_->note("frame" + std::to_string(game().frame_number()) + ":" + what + ":" + tag());
}

void Probe::on_create() {
  note("create");
  if (b_->on_create) b_->on_create(*this);
}
void Probe::on_step() {
  note("step");
  if (b_->on_step) b_->on_step(*this);
}
void Probe::on_draw() {
  note("draw");
  // A draw callback replaces the default drawing, so it must call draw_self itself if the sprite
  // is to appear.
  if (b_->on_draw)
    b_->on_draw(*this);
  else
    draw_self();
}
void Probe::on_press() {
  note("press");
  if (b_->on_press) b_->on_press(*this);
}
void Probe::on_release() {
  note("release");
  if (b_->on_release) b_->on_release(*this);
}
void Probe::on_global_press() {
  note("global_press");
  if (b_->on_global_press) b_->on_global_press(*this);
}
void Probe::on_global_release() {
  note("global_release");
  if (b_->on_global_release) b_->on_global_release(*this);
}
void Probe::on_held() {
  note("held");
  if (b_->on_held) b_->on_held(*this);
}
void Probe::on_back() {
  note("back");
  if (b_->on_back) b_->on_back(*this);
}
void Probe::on_timer(int n) {
  // The number is part of the event name, so seen needs "timer2", not "timer".
  note("timer" + std::to_string(n));
  if (b_->on_timer) b_->on_timer(*this, n);
}
void Probe::on_collision(eng::Instance& other) {
  note("collision");
  if (b_->on_collision) b_->on_collision(*this, other);
}
void Probe::on_dialog(int request, bool ok, const std::string& text) {
  note("dialog");
  if (b_->on_dialog) b_->on_dialog(*this, request, ok, text);
}

// ---------------------------------------------------------------- World

World::World() {
  define("probe");
  define("big", Behaviour(), Props("spr40"));
  define("lay_a");
  define("lay_b");
  define("wall", Behaviour(), Props("spr40").solid());
  room_code("code_next");
}

// The game is declared last and so destroyed first, while the registry, the behaviours, the record
// and the save folder still exist.
World::~World() = default;

eng::ObjId World::define(const std::string& name, Behaviour b, Props props) {
  // Each Behaviour has its own heap block, so the pointer handed to the type stays valid as the
  // vector grows, and a redefinition leaves the old one alive.
  behaviours_.push_back(std::make_unique<Behaviour>(std::move(b)));
  return objects_.add_type<Probe>(name, std::move(props.def), this,
                                  static_cast<const Behaviour*>(behaviours_.back().get()));
}

void World::room_code(const std::string& code, std::function<void(eng::Game&)> fn) {
  objects_.add_room_code(code, [this, fn = std::move(fn)](eng::Game& g) {
    note("frame" + std::to_string(g.frame_number()) + ":room:" + g.room_name());
    if (fn) fn(g);
  });
}

eng::Game& World::start(const std::string& room, std::uint64_t seed) {
  eng::GameOptions o;
  o.save_dir = save_.path;
  o.seed = seed;
  o.headless = true;
  o.start_room = room;
  // A second start on the same World uses the same save folder and keeps the record, while
  // references to the earlier game become invalid.
  game_ = std::make_unique<eng::Game>(backend(), assets(), objects_, o);
  // Set before start, so that entries logged while the first room is entered can be read by log.
  game_->log().keep_in_memory(true);
  game_->start();
  return *game_;
}

void World::step(int frames) {
  for (int i = 0; i < frames; ++i) game_->frame();
}

void World::press(double rx, double ry) {
  eng::InputEvent e;
  e.kind = eng::InputEvent::Kind::Press;
  e.x = game_->to_view_x(rx);
  e.y = game_->to_view_y(ry);
  game_->push_input(e);
}

void World::release(double rx, double ry) {
  eng::InputEvent e;
  e.kind = eng::InputEvent::Kind::Release;
  e.x = game_->to_view_x(rx);
  e.y = game_->to_view_y(ry);
  game_->push_input(e);
}

void World::back() { push(eng::InputEvent::Kind::Back); }

void World::push(eng::InputEvent::Kind kind, std::string text) {
  eng::InputEvent e;
  e.kind = kind;
  e.text = std::move(text);
  game_->push_input(e);
}

Probe* World::make(double x, double y, const std::string& obj) {
  // The cast gives null for an instance of another type, though define registers only Probes.
  return dynamic_cast<Probe*>(game_->instance_create(x, y, obj));
}

Probe* World::first(const std::string& obj) { return dynamic_cast<Probe*>(game_->first(objects_.id(obj))); }

std::vector<std::string> World::seen(std::initializer_list<std::string_view> events) const {
  std::vector<std::string> out;
  for (const auto& r : record_) {
    auto a = r.find(':'), b = r.rfind(':');
    // Takes what lies between the first and last colon: in "frame3:timer2:probe" they are at 6 and
    // 13, which leaves "timer2". A tag with a colon of its own would shift the last one, so
    // "frame3:step:a:b" reads as "step:a".
    std::string_view ev = std::string_view(r).substr(a + 1, b - a - 1);
    if (std::find(events.begin(), events.end(), ev) != events.end()) out.push_back(r);
  }
  return out;
}

std::vector<eng::LogEntry> World::log(const std::string& event) const {
  std::vector<eng::LogEntry> out;
  for (const auto& e : game_->log().entries())
    if (e.event == event) out.push_back(e);
  return out;
}

}  // namespace etest
