/*
 * Runs a game of rooms filled with instances, one frame at a time. A normal frame takes queued
 * input, then runs timers, input, steps, motion, contacts and animation before drawing; a blocking
 * dialog replaces those passes with its own input. Destroying an instance only marks it and a room
 * change only records its target, so pointers stay good until finish_frame removes the dead and
 * enters the room. Dialogs share one list, whose front one is drawn and answered. Saves go through
 * a writer, and frame collects their results.
 */
#include "engine/game.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/ini.hpp"
#include "engine/save_writer.hpp"
#include "engine/raster.hpp"
#include "engine/textlayout.hpp"
#include "engine/utf8.hpp"

namespace eng {

// ---------------------------------------------------------------- Instance

void Instance::set_timer(int n, int frames) {
  // A timer number out of range is ignored, and a count of zero or less disarms the timer. A count
  // of 3 fires on the third timer pass from now.
  if (n < 0 || n >= kTimers) return;
  timer[n] = frames > 0 ? frames : -1;
}

const std::string& Instance::object_name() const { return game_->objects().def(obj_).name; }

// Destroying twice does no harm. The object stays in memory until collect_garbage, so an instance
// can destroy itself inside its own event and finish that event.
void Instance::destroy() {
  if (!alive_) return;
  alive_ = false;
  game_->need_gc_ = true;
}

int Instance::image_number() const {
  const SpriteDesc* s = game_->sprite_desc(sprite);
  return s ? static_cast<int>(s->frames.size()) : 0;
}

// Gives the frame to show without changing image_index: with 4 frames, -0.25 rounds down to -1 and
// wraps to 3. The early return keeps the remainder from dividing by zero.
int Instance::frame() const {
  int n = image_number();
  if (n <= 0) return 0;
  long f = static_cast<long>(std::floor(image_index));
  f %= n;
  if (f < 0) f += n;
  return static_cast<int>(f);
}

RectF Instance::bbox() const {
  const SpriteDesc* s = game_->sprite_desc(sprite);
  if (!s) return {};
  // Each axis falls back to the whole sprite by itself when the sprite's own box has no size on
  // that axis.
  float bx = s->bbox.w > 0 ? s->bbox.x : 0, by = s->bbox.h > 0 ? s->bbox.y : 0;
  float bw = s->bbox.w > 0 ? s->bbox.w : static_cast<float>(s->w);
  float bh = s->bbox.h > 0 ? s->bbox.h : static_cast<float>(s->h);
  float sx = static_cast<float>(image_xscale), sy = static_cast<float>(image_yscale);
  // A negative scale swaps the two edges, which the return sorts out. At x 100 with origin 16, a
  // box from 4 to 28 and scale -1, the edges are 112 and 88, giving x 88 and width 24. image_angle
  // has no effect on the box.
  float x1 = static_cast<float>(x) + (bx - s->ox) * sx, x2 = static_cast<float>(x) + (bx + bw - s->ox) * sx;
  float y1 = static_cast<float>(y) + (by - s->oy) * sy, y2 = static_cast<float>(y) + (by + bh - s->oy) * sy;
  return RectF{std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1)};
}

bool Instance::contains(double px, double py) const {
  RectF b = bbox();
  // The size test comes first, so an instance without a sprite, whose box is all zeros, cannot be
  // touched.
  return b.w > 0 && b.h > 0 && b.contains(static_cast<float>(px), static_cast<float>(py));
}

void Instance::draw_self() {
  if (sprite < 0) return;
  game_->draw_sprite_ext(sprite, image_index, x, y, image_xscale, image_yscale, image_angle, image_alpha);
}

// ---------------------------------------------------------------- ObjectRegistry

ObjId ObjectRegistry::add(ObjectDef def) {
  auto it = ids_.find(def.name);
  if (it != ids_.end()) {
    // Registering a name again replaces the definition in its old slot, so ids already handed out
    // stay valid and now mean the new one.
    defs_[static_cast<std::size_t>(it->second)] = std::move(def);
    return it->second;
  }
  // An id is the position in defs_, so entries must never be removed or reordered.
  ObjId id = static_cast<ObjId>(defs_.size());
  // The name is read here, before the next line moves the definition away.
  ids_[def.name] = id;
  defs_.push_back(std::move(def));
  return id;
}

ObjId ObjectRegistry::id(std::string_view name) const {
  auto it = ids_.find(std::string(name));
  return it == ids_.end() ? -1 : it->second;
}

const std::function<void(Game&)>* ObjectRegistry::room_code(const std::string& name) const {
  auto it = room_code_.find(name);
  return it == room_code_.end() ? nullptr : &it->second;
}

const std::function<void(PictureNeeds&)>* ObjectRegistry::room_code_pictures(const std::string& name) const {
  auto it = room_pictures_.find(name);
  return it == room_pictures_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- Game: set-up

Game::Game(Backend& backend, const AssetDB& assets, const ObjectRegistry& objects, GameOptions opts)
    : backend_(backend), assets_(assets), objects_(objects), opts_(std::move(opts)),
      ads_(log_, opts_.platform, opts_.headless), rng_(opts_.seed), sprite_images_(assets, backend) {
  draw_font_ = assets_.font("default");
  // Without a font named "default" the first one serves. With no fonts at all the pointer stays
  // null, and text is then neither drawn nor measured.
  if (!draw_font_ && !assets_.fonts().empty()) draw_font_ = &assets_.fonts().front();
  // The list may grow past this: instances are held by pointer and do not move. The list's
  // iterators do not survive growth, so loops that run events go by index.
  instances_.reserve(256);
  draw_order_.reserve(256);
  // Contact lists by name, resolved once; a name no object has is met by nothing.
  std::size_t n = objects_.size();
  // Row a, column b says whether a hears of meeting b: of 3 objects, 1 meeting 2 sets entry 1 * 3
  // + 2 = 5. The relation is one-way. The table is sized here, so objects must be registered
  // before the game is built.
  contacts_.assign(n * n, 0);
  for (std::size_t a = 0; a < n; ++a)
    for (const std::string& name : objects_.def(static_cast<ObjId>(a)).collides_with)
      if (ObjId b = objects_.id(name); b >= 0) contacts_[a * n + static_cast<std::size_t>(b)] = 1;
}

Game::~Game() {
  report_writes(true);  // every save made before the program goes on or ends
}

void Game::start() {
  if (started_) return;
  started_ = true;
  int ix = opts_.start_room.empty() ? 0 : assets_.room_index(opts_.start_room);
  if (assets_.room_order().empty()) throw AssetError("room order: no rooms");
  if (!opts_.start_room.empty() && ix < 0) throw AssetError("no room named \"" + opts_.start_room + "\"");
  // The default is the first room in play order, which need not be the first in rooms(). The check
  // for an empty order above has to come before this front().
  if (opts_.start_room.empty()) ix = assets_.room_index(assets_.room_order().front());
  log_.set_frame(0);
  // A crash in the middle of a save leaves its temporary file behind; the save itself is whole.
  if (!opts_.save_dir.empty()) ini::remove_stale_temps(opts_.save_dir);
  // In real time a sprite drawn on first use would hold up its frame: the first room's are drawn
  // beforehand, then each room's next ones while it runs.
  if (!opts_.headless) {
    sprite_images_.prepare(room_pictures(assets_.rooms()[static_cast<std::size_t>(ix)]), true);
    // The start-up rooms pass quickly: the two after the first, and the pictures kept for good,
    // are on their way once the first frame is shown (drawn beside it, they would hold it up).
    const auto& order = assets_.room_order();
    auto at = std::find(order.begin(), order.end(), assets_.rooms()[static_cast<std::size_t>(ix)].name);
    // The position moves on before it is used, so the start room itself is left out: in the order
    // A, B, C, D a start at A queues B and C. A start room outside the order queues none.
    for (int k = 0; k < 2 && at != order.end() && ++at != order.end(); ++k)
      if (const RoomDesc* r = assets_.room(*at)) after_first_frame_.push_back({r, false});
    for (const std::string& name : objects_.kept_pictures())
      if (const RoomDesc* r = assets_.room(name)) after_first_frame_.push_back({r, true});
    // The first frame waits for the first room's pictures, and nothing else runs yet.
    set_picture_threads(4);
    picture_threads_until_shown_ = true;
  }
  // This comes after the list is filled, so the neighbours that enter_room finds are added to it
  // and none is queued twice.
  enter_room(ix);
}

void Game::log_event(const char* event, std::string name, std::string text) {
  if (!log_.active()) return;
  LogEntry e;
  e.event = event;
  e.name = std::move(name);
  e.text = std::move(text);
  log_.add(std::move(e));
}

// The order matters: the dead are removed first, then the room, its speed and its view are set,
// and only then are instances created, so their on_create sees the new room. Persistent instances
// carry over with their state.
void Game::enter_room(int ix) {
  // Everything but the persistent instances ends with the room.
  for (auto& in : instances_)
    if (!in->persistent) in->alive_ = false;
  collect_garbage();
  // On the first entry there is no room to come from, and -1 keeps the way back from being
  // prepared.
  const int from = room_ ? room_ix_ : -1;
  room_ix_ = ix;
  room_ = &assets_.rooms()[static_cast<std::size_t>(ix)];
  // A room without a positive speed runs at 30 frames a second.
  room_speed_ = room_->speed > 0 ? room_->speed : 30;
  view_x_ = 0;
  view_y_ = 0;
  set_view(room_->view_x, room_->view_y);
  bg_offset_x_ = bg_offset_y_ = 0;
  bg_hspeed_ = room_->background.hspeed;
  bg_vspeed_ = room_->background.vspeed;
  log_event("room", room_->name);
  if (!opts_.headless) sprite_images_.room_entered();
  // The order of the room's list becomes creation order, which decides who gets events first and
  // who is drawn first at equal depth.
  for (const auto& d : room_->instances) instance_create(d.x, d.y, d.object);
  // Room code runs last, so it can find and change the instances just created.
  if (!room_->code.empty())
    if (auto* fn = objects_.room_code(room_->code)) (*fn)(*this);
  // The rooms likely to come next, with the state this room starts from: the next in order and
  // the way back (a level's room after its relay, the menu after a game's first room).
  if (!opts_.headless) {
    const auto& order = assets_.room_order();
    auto at = std::find(order.begin(), order.end(), room_->name);
    // Until the first frame has been shown, rooms are only queued, and one already queued is
    // skipped; later they are prepared at once.
    auto ahead = [&](const RoomDesc* r) {
      if (after_first_frame_.empty()) {
        sprite_images_.prepare(room_pictures(*r), false);
      } else if (std::none_of(after_first_frame_.begin(), after_first_frame_.end(),
                              [r](const auto& w) { return w.first == r; })) {
        after_first_frame_.push_back({r, false});
      }
    };
    if (at != order.end() && at + 1 != order.end())
      if (const RoomDesc* next = assets_.room(*(at + 1))) ahead(next);
    // A restart enters the room it came from, which needs no preparing as a way back.
    if (from >= 0 && from != ix) ahead(&assets_.rooms()[static_cast<std::size_t>(from)]);
  }
}

// The needs are worked out anew on every call, so picture functions that look at the game's state
// answer for the present one.
std::vector<PictureWant> Game::room_pictures(const RoomDesc& room) {
  PictureNeeds needs(*this, room);
  needs.room(room);
  return needs.wants();
}

void PictureNeeds::room(const RoomDesc& room) {
  // Each room is visited once, so rooms whose picture functions name each other do not recurse for
  // ever.
  if (std::find(rooms_.begin(), rooms_.end(), &room) != rooms_.end()) return;
  rooms_.push_back(&room);
  // The current room is set for the functions called below and put back at the end, since one of
  // them may ask for another room's pictures in the middle of its own.
  const RoomDesc* outer = std::exchange(room_, &room);
  sprite(room.background.sprite);
  for (const std::string& p : room.pictures) sprite(p);
  for (const RoomInstanceDesc& in : room.instances) object(in.object);
  if (!room.code.empty())
    if (auto* fn = game_.objects().room_code_pictures(room.code)) (*fn)(*this);
  room_ = outer;
}

void PictureNeeds::room(std::string_view name) {
  if (const RoomDesc* r = game_.assets().room(std::string(name))) room(*r);
}

void PictureNeeds::want(int spr, int frame) {
  if (spr < 0) return;
  for (const PictureWant& w : wants_)
    if (w.spr == spr && w.frame == frame) return;
  wants_.push_back({spr, frame});
}

// Wraps the frame number just as sprite_image does, so the picture asked for here is the one a
// draw with the same number uses.
void PictureNeeds::frame(int spr, double frame) {
  const SpriteDesc* d = game_.sprite_desc(spr);
  if (!d || d->frames.empty()) return;
  int n = static_cast<int>(d->frames.size());
  int f = static_cast<int>(std::floor(frame)) % n;
  want(spr, f < 0 ? f + n : f);
}

void PictureNeeds::object(ObjId obj) {
  if (obj < 0 || std::find(objects_.begin(), objects_.end(), obj) != objects_.end()) return;
  // The object is noted before its picture function runs, so objects that refer to each other, or
  // to themselves, come to an end.
  objects_.push_back(obj);
  const ObjectDef& def = game_.objects().def(obj);
  sprite(def.sprite);
  if (def.pictures) def.pictures(*this);
}

// An entry with a negative frame names no particular frame and is dropped when the same sprite
// also has entries for particular ones: sprite 5 with -1 and with 2 leaves only 5 with 2.
std::vector<PictureWant> PictureNeeds::wants() const {
  std::vector<PictureWant> out;
  for (const PictureWant& w : wants_) {
    bool by_frame = w.frame < 0 && std::any_of(wants_.begin(), wants_.end(), [&](const PictureWant& o) {
                      return o.spr == w.spr && o.frame >= 0;
                    });
    if (!by_frame) out.push_back(w);
  }
  return out;
}

// ---------------------------------------------------------------- instances

Instance* Game::instance_create(double x, double y, std::string_view obj) {
  ObjId id = objects_.id(obj);
  // An unknown name throws here. The overload that takes an id does no check of its own, so it
  // must be given a valid one.
  if (id < 0) throw AssetError("unknown object \"" + std::string(obj) + "\"");
  return instance_create(x, y, id);
}

Instance* Game::instance_create(double x, double y, ObjId obj) {
  const ObjectDef& def = objects_.def(obj);
  // An object can supply its own class through make; without it a plain Instance is used.
  std::unique_ptr<Instance> in = def.make ? def.make() : std::make_unique<Instance>();
  in->game_ = this;
  in->obj_ = obj;
  in->id_ = next_id_++;
  in->order_ = next_order_++;
  in->x = in->xstart = in->xprevious = x;
  in->y = in->ystart = in->yprevious = y;
  // Position, previous position and moved position all start equal, so the contact pass sees no
  // path leading to a newly created instance.
  in->moved_x_ = x;
  in->moved_y_ = y;
  in->depth = def.depth;
  in->visible = def.visible;
  in->solid = def.solid;
  in->persistent = def.persistent;
  if (!def.sprite.empty()) in->sprite = assets_.sprite_index(def.sprite);
  Instance* raw = in.get();
  // The instance joins the list before on_create, so that event can find it. The event may also
  // create more instances and grow the list, which is why the raw pointer was taken first.
  instances_.push_back(std::move(in));
  raw->on_create();
  return raw;
}

// Gives the oldest match. Deactivated instances are passed over, as in count and instance_at,
// whereas find_by_id and instance_count include them.
Instance* Game::first(ObjId obj) {
  for (auto& in : instances_)
    if (in->alive_ && in->active_ && in->obj_ == obj) return in.get();
  return nullptr;
}

int Game::count(ObjId obj) const {
  int n = 0;
  for (auto& in : instances_)
    if (in->alive_ && in->active_ && in->obj_ == obj) ++n;
  return n;
}

std::size_t Game::instance_count() const {
  std::size_t n = 0;
  for (auto& in : instances_)
    if (in->alive_) ++n;
  return n;
}

Instance* Game::find_by_id(int id) {
  for (auto& in : instances_)
    if (in->alive_ && in->id_ == id) return in.get();
  return nullptr;
}

// A deactivated instance stays in the list with its state but gets no events, motion, contacts or
// drawing until activate. It is still removed with the room unless persistent.
void Game::deactivate(ObjId obj) {
  for (auto& in : instances_)
    if (in->alive_ && in->obj_ == obj) in->active_ = false;
}

void Game::activate(ObjId obj) {
  for (auto& in : instances_)
    if (in->alive_ && in->obj_ == obj) in->active_ = true;
}

// Only x changes, not the position recorded by the motion pass, so the contact pass takes this as
// a jump and does not sweep the line between.
void Game::set_x(ObjId obj, double v) {
  for_each(obj, [&](Instance& i) { i.x = v; });
}
void Game::set_y(ObjId obj, double v) {
  for_each(obj, [&](Instance& i) { i.y = v; });
}
void Game::set_position(ObjId obj, double px, double py) {
  for_each(obj, [&](Instance& i) {
    i.x = px;
    i.y = py;
  });
}
void Game::set_frame(ObjId obj, double f) {
  for_each(obj, [&](Instance& i) { i.image_index = f; });
}
void Game::set_all_frames(double f) {
  for_each_instance([&](Instance& i) { i.image_index = f; });
}

// A negative obj matches any object. The oldest match wins: depth and visibility are not looked
// at.
Instance* Game::instance_at(double px, double py, ObjId obj) {
  for (auto& in : instances_)
    if (in->alive_ && in->active_ && (obj < 0 || in->obj_ == obj) && in->contains(px, py)) return in.get();
  return nullptr;
}

void Game::collect_garbage() {
  // This frees the dead, so no pointer to one may be used afterwards; the others keep their order.
  // It runs only at the end of a frame or on entering a room, never in the middle of an event
  // pass.
  std::erase_if(instances_, [](const std::unique_ptr<Instance>& in) { return !in->alive_; });
  need_gc_ = false;
}

// ---------------------------------------------------------------- rooms

void Game::room_goto(std::string_view name) {
  int ix = assets_.room_index(std::string(name));
  // An unknown name does nothing and leaves a change already asked for in place.
  if (ix >= 0) room_goto(ix);
}

// Only the request is stored, and the frame runs on in the old room until finish_frame. A later
// request in the same frame replaces an earlier one.
void Game::room_goto(int ix) {
  if (ix < 0 || ix >= static_cast<int>(assets_.rooms().size())) return;
  pending_room_ = ix;
  pending_restart_ = false;
}

// The last room in the order has no next one, and a room outside the order has none either; in
// both cases nothing happens.
void Game::room_goto_next() {
  const auto& order = assets_.room_order();
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    if (order[i] == room_->name) return room_goto(order[i + 1]);
}

void Game::room_goto_previous() {
  const auto& order = assets_.room_order();
  for (std::size_t i = 1; i < order.size(); ++i)
    if (order[i] == room_->name) return room_goto(order[i - 1]);
}

void Game::prepare_room(std::string_view name) { prepare_room(assets_.room_index(std::string(name))); }

void Game::prepare_room(int ix) {
  if (ix >= 0 && ix < static_cast<int>(assets_.rooms().size()) && !opts_.headless)
    sprite_images_.prepare(room_pictures(assets_.rooms()[static_cast<std::size_t>(ix)]), true);
}

bool Game::room_pictures_ready(std::string_view name) {
  const RoomDesc* r = assets_.room(std::string(name));
  return r && sprite_images_.ready(room_pictures(*r));
}

// Finds out which room fn would lead to without going there. If 4 is pending and fn asks for 7,
// this returns 7 and 4 is pending again; -1 means fn asked for none. Whatever else fn does stays
// done.
int Game::room_change_in(const std::function<void()>& fn) {
  int pending = pending_room_;
  bool restart = pending_restart_;
  pending_room_ = -1;
  fn();
  int ix = pending_room_;
  pending_room_ = pending;
  pending_restart_ = restart;
  return ix;
}

// A restart goes through enter_room like any other change, so persistent instances survive it.
void Game::room_restart() {
  pending_room_ = room_ix_;
  pending_restart_ = true;
}

// The current frame still runs to its end, but no pending room is entered and later frames return
// at once. The flag keeps the quit from being logged twice.
void Game::game_end() {
  if (ended_) return;
  ended_ = true;
  log_event("quit");
}

void Game::set_view(double vx, double vy) {
  // A room's view may start left of or above the room, showing a margin that instances there
  // draw (a header over a room whose own coordinates are fixed); scrolling keeps to the two.
  double minx = std::min(0, room_->view_x), miny = std::min(0, room_->view_y);
  // In a room narrower than its view the upper limit would fall below the lower one, which
  // std::clamp does not allow, so it is raised to it. With view_x -100, width 800 and view_w 600
  // the view may range from -100 to 200.
  double maxx = std::max(minx, static_cast<double>(room_->width - room_->view_w));
  double maxy = std::max(miny, static_cast<double>(room_->height - room_->view_h));
  view_x_ = std::clamp(vx, minx, maxx);
  view_y_ = std::clamp(vy, miny, maxy);
}

// ---------------------------------------------------------------- frame loop

void Game::push_input(const InputEvent& ev) { queued_.push_back(ev); }

// One finger lifts at most once and touches at most once in a frame, as the games assume; clicks
// that a window delivers together are carried, in their order, into the frames that follow.
void Game::take_frame_events() {
  using K = InputEvent::Kind;
  bool pressed = false, released = false;
  std::size_t n = 0;
  for (; n < queued_.size(); ++n) {
    K k = queued_[n].kind;
    // The batch ends before a second press or a second release: press, release, press, release
    // takes two frames, while a release followed by a press fits in one.
    if ((k == K::Press && pressed) || (k == K::Release && released)) break;
    pressed = pressed || k == K::Press;
    released = released || k == K::Release;
  }
  auto cut = queued_.begin() + static_cast<std::ptrdiff_t>(n);
  frame_events_.assign(std::make_move_iterator(queued_.begin()), std::make_move_iterator(cut));
  queued_.erase(queued_.begin(), cut);
}

Game::Tap Game::tap_object_at_centre(std::string_view name, double* at_x, double* at_y) {
  ObjId id = objects_.id(name);
  if (id < 0) return Tap::None;
  Instance* in = first(id);
  if (!in) return Tap::None;
  RectF b = in->bbox();
  // An axis on which the box has no size uses the instance's own position instead.
  double cx = b.w > 0 ? b.x + b.w / 2 : in->x, cy = b.h > 0 ? b.y + b.h / 2 : in->y;
  if (at_x) *at_x = cx;
  if (at_y) *at_y = cy;
  // The centre has been handed back by now, so the caller learns where the tap would have gone
  // even when it lies outside the room.
  if (cx < 0 || cy < 0 || cx >= room_->width || cy >= room_->height) return Tap::OutsideRoom;
  InputEvent e;
  e.kind = InputEvent::Kind::Press;
  e.x = to_view_x(cx);
  e.y = to_view_y(cy);
  push_input(e);
  e.kind = InputEvent::Kind::Release;
  push_input(e);
  return Tap::Queued;
}

void Game::frame() {
  run_frame();
  // Unless the options say otherwise, a headless run waits for its saves, so their results come in
  // the same frame each time; a windowed run takes only those already finished.
  report_writes(opts_.wait_for_saves.value_or(opts_.headless));
}

void Game::run_frame() {
  if (!started_) start();
  if (ended_) return;
  // Frames held by a dialog count as well, which keeps the text caret blinking, while time_ stands
  // still during them.
  ++frame_;
  log_.set_frame(frame_);
  delta_ = 1.0 / room_speed_;
  if (!opts_.headless) {
    // In a window the frame's real length; headless runs keep 1/speed so they repeat exactly.
    auto now = opts_.clock ? opts_.clock() : std::chrono::steady_clock::now();
    // The first frame has no earlier one to measure from and keeps 1/speed. The limit of a quarter
    // second stops a long pause from turning into one huge step.
    if (last_frame_at_ != std::chrono::steady_clock::time_point{})
      delta_ = std::clamp(std::chrono::duration<double>(now - last_frame_at_).count(), 0.0, 0.25);
    last_frame_at_ = now;
  }
  drawn_texts_.clear();
  take_frame_events();

  if (halted()) {
    // A blocking dialog holds the game still: only the dialog takes input. A release answers it
    // only when its press began on the dialog, so the finger that opened it cannot close it.
    for (std::size_t k = 0; k < frame_events_.size(); ++k) {
      const InputEvent& ev = frame_events_[k];
      using K = InputEvent::Kind;
      if (ev.kind == K::Press) { press_in_dialog_ = true; dialog_press(ev.x, ev.y); }
      else if (ev.kind == K::Release) {
        if (press_in_dialog_) { press_in_dialog_ = false; dialog_release(ev.x, ev.y); }
        else pointer_down_ = false;
      }
      else if (ev.kind == K::Move) pointer_moved(ev.x, ev.y);
      else if (ev.kind == K::Quit) game_end();
      else if (ev.kind == K::Back) dialog_back();
      else if (ev.kind == K::Enter) dialog_answer("");
      // The answer may have closed the dialog partway through the batch, and the events after it
      // belong to the room.
      if (!halted()) {
        // The rest waits for the next frame, ahead of anything that arrives meanwhile.
        queued_.insert(queued_.begin(), frame_events_.begin() + static_cast<std::ptrdiff_t>(k + 1),
                       frame_events_.end());
        break;
      }
    }
    frame_events_.clear();
    draw_frame();
    // Returning here skips finish_frame, so no instance is freed and no room is entered while the
    // dialog stands.
    return;
  }

  // Contacts need the positions that motion has just set, and drawing comes after everything that
  // can change the picture.
  time_ += delta_;
  run_timers();
  handle_input();
  run_steps();
  run_motion();
  run_contacts();
  run_animation();
  // A frame that ends in a room change is not shown, nor is a room that keeps the screen: the
  // player sees the room left, unchanged, until the next room's first frame. Drawing events run
  // all the same.
  draw_frame((room_change_pending() || room_->keep_screen) && screen_current_);
  finish_frame();
}

void Game::run_timers() {
  // The count is taken once, as in the other event passes, so an instance created by an event
  // waits for the next pass instead of joining this one.
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* in = instances_[i].get();
    if (!in->alive_ || !in->active_) continue;
    for (int t = 0; t < kTimers; ++t) {
      if (in->timer[t] > 0 && --in->timer[t] == 0) {
        // The timer is disarmed before its event, so on_timer can set the same timer again; done
        // afterwards, this would wipe out the new count.
        in->timer[t] = -1;
        in->on_timer(t);
        if (!in->alive_ || !in->active_) break;
      }
    }
  }
}

void Game::handle_input() {
  pressed_this_frame_ = released_this_frame_ = false;
  // Answers of asynchronous dialogs reach their askers first.
  if (!dialog_results_.empty()) {
    // The answers are moved out first, because an on_dialog may close another dialog and add to
    // the list while it is being walked.
    auto results = std::move(dialog_results_);
    dialog_results_.clear();
    // The asker is looked up by id, so the answer for one that has been removed is dropped, as is
    // the answer for one now inactive.
    for (auto& r : results)
      if (Instance* in = find_by_id(r.asker); in && in->active_) in->on_dialog(r.request, r.ok, r.text);
  }
  using K = InputEvent::Kind;
  // Events act in their order of arrival, so a touch lifted and put down again within one frame
  // ends before the new one begins. A press on an open dialog belongs to it, and so does the
  // release of that press, which answers it.
  for (const InputEvent& ev : frame_events_) {
    switch (ev.kind) {
      case K::Move:
        pointer_moved(ev.x, ev.y);
        break;
      case K::Press:
        if (dialog_open()) {
          press_in_dialog_ = true;
          dialog_press(ev.x, ev.y);
          break;
        }
        // A press outside any dialog clears the mark, so its release goes to the room even if a
        // dialog opens in between.
        press_in_dialog_ = false;
        dispatch_press(ev.x, ev.y);
        break;
      case K::Release:
        if (press_in_dialog_) {
          press_in_dialog_ = false;
          dialog_release(ev.x, ev.y);
          break;
        }
        dispatch_release(ev.x, ev.y);
        break;
      case K::Back:
        if (dialog_open()) dialog_back();
        else for_each_instance([](Instance& i) { i.on_back(); });
        break;
      case K::Quit:
        game_end();
        break;
      case K::KeyDown:  // the platform layer turns these into taps and pauses
      case K::KeyUp:
      case K::Wheel:
      case K::FocusLost:
      case K::FocusGained:
        break;
      case K::Text:
      case K::Backspace:
      case K::Enter:
        if (dialogs_.empty()) break;
        // Only the front dialog receives typing. Enter submits the text of an input and dismisses
        // any other kind.
        if (Dialog& d = dialogs_.front(); d.kind == Dialog::Kind::TextInput) {
          if (ev.kind == K::Text) { if (utf8::length(d.input) < 200) d.input += ev.text; }
          else if (ev.kind == K::Backspace) utf8::pop_back(d.input);
          else dialog_answer(d.input);
        } else if (ev.kind == K::Enter) {
          dialog_dismiss();
        }
        break;
    }
  }
  frame_events_.clear();
  // This follows all events, so a touch that starts and ends within one frame gives no on_held. It
  // goes to every active instance, not just those under the finger.
  if (pointer_down_)
    for_each_instance([](Instance& i) { i.on_held(); });
}

void Game::pointer_moved(float vx, float vy) {
  pointer_x_ = vx;
  pointer_y_ = vy;
  // travel_ holds the farthest distance from where the touch began, not the length of its path: a
  // move by 3 and 4 makes it 5, and coming back does not lower it.
  if (pointer_down_) travel_ = std::max(travel_, std::hypot(double(vx - press_vx_), double(vy - press_vy_)));
}

// Gives the depth of the nearest visible shielding instance under the point, or the largest int
// when there is none, so that nothing is held back. With a shield at depth -10, a button at 0 gets
// no touch, but the shield itself and anything at -10 or less does.
int Game::touch_depth(double rx, double ry) const {
  int depth = std::numeric_limits<int>::max();
  for (const auto& in : instances_)
    if (in->alive_ && in->active_ && in->visible && objects_.def(in->obj_).shields && in->contains(rx, ry))
      depth = std::min(depth, in->depth);
  return depth;
}

void Game::dispatch_press(float vx, float vy) {
  pointer_x_ = press_vx_ = vx;
  pointer_y_ = press_vy_ = vy;
  travel_ = 0;
  pointer_down_ = true;
  pressed_this_frame_ = true;
  released_this_frame_ = false;  // that release ended the touch before this one
  double rx = mouse_x(), ry = mouse_y();
  // The limit is fixed before any event runs, so an on_press that moves or destroys the shield
  // does not let the same touch through to what lay behind it.
  const int front = touch_depth(rx, ry);
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* in = instances_[i].get();
    if (in->alive_ && in->active_ && in->depth <= front && in->contains(rx, ry)) in->on_press();
  }
  // Global events go to all active instances wherever the touch is, shielded or not, and after the
  // ones for those hit.
  for_each_instance([](Instance& i) { i.on_global_press(); });
}

void Game::dispatch_release(float vx, float vy) {
  // The last move is counted while the pointer is still down; the other way round, travel_ would
  // miss it.
  pointer_moved(vx, vy);
  pointer_down_ = false;
  released_this_frame_ = true;
  double rx = mouse_x(), ry = mouse_y();
  const int front = touch_depth(rx, ry);
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* in = instances_[i].get();
    // What lies under the finger now gets the release, even if the press began elsewhere.
    if (in->alive_ && in->active_ && in->depth <= front && in->contains(rx, ry)) in->on_release();
  }
  for_each_instance([](Instance& i) { i.on_global_release(); });
}

void Game::run_steps() {
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* in = instances_[i].get();
    if (in->alive_ && in->active_) in->on_step();
  }
}

void Game::run_animation() {
  for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
    Instance* in = instances_[i].get();
    if (!in->alive_ || !in->active_ || in->image_speed == 0 || in->sprite < 0) continue;
    int frames = in->image_number();
    if (frames <= 0) continue;
    in->image_index += in->image_speed;
    // With 4 frames, 3.75 plus 0.5 becomes 0.25: the fraction is kept, so the speed stays even
    // across the wrap. Running backwards, -0.5 becomes 3.5 on the next line.
    if (in->image_index >= frames) in->image_index = std::fmod(in->image_index, frames);
    if (in->image_index < 0) in->image_index = std::fmod(in->image_index, frames) + frames;
  }
  // The background scrolls by a fixed amount each frame, whatever the frame's real length.
  bg_offset_x_ += bg_hspeed_;
  bg_offset_y_ += bg_vspeed_;
}

void Game::finish_frame() {
  if (need_gc_) collect_garbage();
  if (pending_room_ >= 0 && !ended_) {
    int ix = pending_room_;
    // The request is cleared before the room is entered, so an on_create or room code there can
    // ask for another change, which then waits for the end of the next frame.
    pending_room_ = -1;
    pending_restart_ = false;
    enter_room(ix);
  }
}

// ---------------------------------------------------------------- dialogs

void Game::show_message(std::string text, std::function<void()> then) {
  // Logged before the text is moved into the dialog below.
  log_event("dialog", {}, text);
  Dialog d;
  d.kind = Dialog::Kind::Message;
  // A look set beforehand applies to one dialog only; taking it puts the default back for the
  // next.
  d.look = std::exchange(next_look_, DialogLook{});
  d.text = std::move(text);
  // The wrapper drops the answer, as a message has just one outcome. An empty function is left
  // unset, so close_dialog can tell there is nothing to call.
  if (then) d.then = [fn = std::move(then)](bool) { fn(); };
  // A blocking message shows at once, over any asynchronous one.
  dialogs_.insert(dialogs_.begin(), std::move(d));
}

// This one goes to the back, so it waits for the dialogs already in the list.
void Game::show_message_async(std::string text) {
  log_event("message", {}, text);
  Dialog d;
  d.kind = Dialog::Kind::AsyncMessage;
  d.look = std::exchange(next_look_, DialogLook{});
  d.text = std::move(text);
  dialogs_.push_back(std::move(d));
}

void Game::show_question(std::string text, std::function<void(bool)> then, std::function<void()> on_back) {
  log_event("dialog", {}, text);
  Dialog d;
  d.kind = Dialog::Kind::Question;
  d.look = std::exchange(next_look_, DialogLook{});
  d.text = std::move(text);
  d.then = std::move(then);
  d.on_back = std::move(on_back);
  // Questions go to the front like blocking messages, so of two shown in a row the later is
  // answered first.
  dialogs_.insert(dialogs_.begin(), std::move(d));
}

// Returns a request number at once. The answer arrives later through the asker's on_dialog, in
// handle_input, with the same number to tell several requests apart.
int Game::get_string_async(Instance& asker, std::string prompt, std::string default_text, std::string placeholder) {
  log_event("dialog", {}, prompt);
  Dialog d;
  d.kind = Dialog::Kind::TextInput;
  d.look = std::exchange(next_look_, DialogLook{});
  d.text = std::move(prompt);
  d.input = std::move(default_text);
  d.placeholder = std::move(placeholder);
  d.request = next_request_++;
  d.asker = asker.id();
  int req = d.request;
  // Text input starts only if this dialog is at the front straight away; otherwise close_dialog
  // starts it when its turn comes.
  bool first = dialogs_.empty();
  dialogs_.push_back(std::move(d));
  if (first) backend_.start_text_input();
  return req;
}

void Game::close_dialog(bool ok, std::string text) {
  if (dialogs_.empty()) return;
  // The dialog leaves the list before its callback runs, because the callback may open another and
  // change the list.
  Dialog d = std::move(dialogs_.front());
  dialogs_.erase(dialogs_.begin());
  if (d.kind == Dialog::Kind::TextInput) {
    backend_.stop_text_input();
    // A cancelled input reports an empty text, never what was typed so far.
    dialog_results_.push_back({d.asker, d.request, ok, ok ? std::move(text) : std::string()});
  }
  if (!dialogs_.empty() && dialogs_.front().kind == Dialog::Kind::TextInput) backend_.start_text_input();
  // This comes last, when the list and the text input already match the next dialog.
  if (d.then) d.then(ok);
}

void Game::dialog_answer(const std::string& text) {
  if (dialogs_.empty()) return;
  const Dialog& d = dialogs_.front();
  // Any text other than these words means no, whatever its letter case. An empty one does too, so
  // Enter on a blocking question answers no.
  if (d.kind == Dialog::Kind::Question) {
    std::string t;
    for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool yes = t == "ya" || t == "yes" || t == "y" || t == "1" || t == "true" || t == "ok";
    close_dialog(yes, text);
  } else if (d.kind == Dialog::Kind::TextInput) {
    close_dialog(true, text);
  } else {
    close_dialog(true, {});
  }
}

// A message counts as acknowledged, while a question or text input is answered with false.
void Game::dialog_dismiss() {
  if (dialogs_.empty()) return;
  close_dialog(dialogs_.front().kind == Dialog::Kind::Message || dialogs_.front().kind == Dialog::Kind::AsyncMessage,
               {});
}

void Game::dialog_back() {
  if (dialogs_.empty()) return;
  // The back function is taken out before the dialog is erased with it, and it runs after the
  // close so that it can open a dialog of its own. Clearing then makes sure only one of the two
  // callbacks is called.
  if (auto back = std::move(dialogs_.front().on_back)) {
    dialogs_.front().then = nullptr;
    close_dialog(false, {});
    back();
    return;
  }
  dialog_dismiss();
}

void Game::dialog_press(float vx, float vy) {
  pointer_x_ = vx;
  pointer_y_ = vy;
  // With the pointer up, on_held does not run for a touch on the dialog either.
  pointer_down_ = false;  // the room does not see this touch
}

// A release that misses both buttons leaves the dialog open. Only the place of the release is
// tested, not where on the dialog the press was.
void Game::dialog_release(float vx, float vy) {
  pointer_x_ = vx;
  pointer_y_ = vy;
  if (dialogs_.empty()) return;
  Dialog& d = dialogs_.front();
  if (d.ok_box.w <= 0) {  // never drawn (headless): any tap answers OK
    if (d.kind == Dialog::Kind::TextInput) dialog_answer(d.input);
    else if (d.kind == Dialog::Kind::Question) close_dialog(true, {});
    else dialog_dismiss();
    return;
  }
  if (d.ok_box.contains(vx, vy)) {
    if (d.kind == Dialog::Kind::TextInput) dialog_answer(d.input);
    else close_dialog(true, {});
  } else if (d.no_box.w > 0 && d.no_box.contains(vx, vy)) {
    close_dialog(false, {});
  }
}

// A panel is drawn into a bitmap once and its uploaded image is kept, so showing it again costs
// one image draw. Position and alpha are applied at that draw and can vary without a new bitmap.
void Game::draw_panel(float x, float y, float w, float h, float r, Color top, Color bottom, Color outline, float ow,
                      float alpha) {
  int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
  if (iw <= 0 || ih <= 0 || iw > 4096 || ih > 4096) return;
  char key[128];
  // Whatever shapes the pixels has to be in the key; a property left out would bring back a panel
  // made with another value.
  std::snprintf(key, sizeof key, "%d,%d,%g,%08x,%08x,%08x,%g", iw, ih, r, top.to_bgr() | (top.a << 24),
                bottom.to_bgr() | (bottom.a << 24), outline.to_bgr() | (outline.a << 24), ow);
  auto it = panels_.find(key);
  if (it == panels_.end()) {
    Bitmap bm(iw, ih);
    float inset = ow > 0 ? ow : 0;
    // The outline is a full shape with the filling laid over it, smaller on each side. Taking the
    // inset off the radius keeps the ring even: radius 22 with a width of 4 gives an inner radius
    // of 18.
    if (ow > 0) fill_round_rect(bm, 0, 0, w, h, r, outline, outline, false, false);
    fill_round_rect(bm, inset, inset, w - 2 * inset, h - 2 * inset, std::max(0.0f, r - inset), top, bottom, true, false);
    it = panels_.emplace(key, backend_.upload(bm)).first;
  }
  backend_.draw_image(it->second, 0, 0, w, h, x, y, w, h, alpha);
}

// Lays out and draws the front dialog, and stores the button boxes that dialog_release tests, so
// what is seen and what can be tapped agree.
void Game::draw_dialog() {
  Dialog& d = dialogs_.front();
  const FontDesc* f = assets_.font("dialog");
  if (!f) f = draw_font_;
  if (!f) return;
  float vw = static_cast<float>(view_w()), vh = static_cast<float>(view_h());
  backend_.fill_rect(0, 0, vw, vh, Color{0, 0, 0, 255}, 0.45f);
  // The card leaves 20 at each side of a narrow view and stops growing at 400: a view of 360 gives
  // 320.
  float pw = std::min(vw - 40, 400.0f);
  float lh = backend_.line_height(*f);
  float wrap = pw - 48;
  // The lines are measured with the same wrap width the text is drawn with below, so the card's
  // height fits them.
  std::vector<std::string> lines = layout_lines(d.text, wrap, [&](std::string_view s) { return backend_.text_width(*f, s); });
  float text_h = lh * static_cast<float>(lines.size());
  float input_h = d.kind == Dialog::Kind::TextInput ? lh + 24 : 0;
  float btn_h = 52;
  const float top = d.look.badge.empty() ? 28 : 44;  // a badge on the card's edge pushes the text down
  // For a message of two lines at height 30 without a badge this is 28 + 60 + 16 + 0 + 52 + 24 =
  // 180.
  float ph = top + text_h + 16 + input_h + btn_h + 24;
  float px = (vw - pw) / 2, py = std::max(10.0f, (vh - ph) / 2);
  // The shadow goes first, so the card covers all but its lower right rim.
  draw_panel(px + 3, py + 7, pw, ph, 22, Color{0, 0, 0, 255}, Color{0, 0, 0, 255}, Color{}, 0, 0.28f);
  draw_panel(px, py, pw, ph, 22, d.look.top, d.look.bottom, d.look.edge, 4);
  if (!d.look.badge.empty()) {
    // draw_sprite takes room coordinates while the card is laid out in view ones, so the view's
    // position is added.
    int spr = assets_.sprite_index(d.look.badge);
    if (spr >= 0) draw_sprite(spr, 0, view_x_ + px + pw / 2, view_y_ + py);
  }
  TextDraw t;
  t.font = f;
  t.text = d.text;
  t.x = px + pw / 2;
  t.y = py + top;
  t.align = HAlign::Center;
  t.color = d.look.ink;
  t.wrap_w = wrap;
  backend_.draw_text(t);
  float by = py + top + text_h + 16;
  if (d.kind == Dialog::Kind::TextInput) {
    draw_panel(px + 20, by, pw - 40, lh + 12, 10, Color{255, 255, 255, 255}, Color{246, 246, 250, 255},
               Color{190, 190, 205, 255}, 2);
    const char* caret = (frame_ / 15) % 2 ? "|" : " ";
    bool hint = d.input.empty() && !d.placeholder.empty();
    // The caret stands before a placeholder but after typed text; it changes every 15 frames.
    std::string shown = hint ? caret + d.placeholder : d.input + caret;
    TextDraw in = t;
    in.text = shown;
    in.x = px + 30;
    in.y = by + 6;
    in.align = HAlign::Left;
    in.wrap_w = -1;
    if (hint) in.color = Color{150, 150, 165, 255};
    backend_.draw_text(in);
    by += input_h;
  }
  auto button = [&](RectF r, const char* label, Color c) {
    Color dark{static_cast<std::uint8_t>(c.r * 0.7f), static_cast<std::uint8_t>(c.g * 0.7f),
               static_cast<std::uint8_t>(c.b * 0.7f), 255};
    // Lightening can pass 255 and is capped before the cast, where 290 would wrap to 34; the
    // darker shade only shrinks and needs no cap.
    Color light{static_cast<std::uint8_t>(std::min(255, c.r + 40)), static_cast<std::uint8_t>(std::min(255, c.g + 40)),
                static_cast<std::uint8_t>(std::min(255, c.b + 40)), 255};
    draw_panel(r.x, r.y + 4, r.w, r.h, r.h / 2, dark, dark, Color{}, 0);
    draw_panel(r.x, r.y, r.w, r.h, r.h / 2, light, c, dark, 2);
    TextDraw b = t;
    b.text = label;
    b.x = r.x + r.w / 2;
    b.y = r.y + (r.h - lh) / 2;
    b.color = Color{255, 255, 255, 255};
    b.wrap_w = -1;
    backend_.draw_text(b);
  };
  bool two = d.kind == Dialog::Kind::Question || d.kind == Dialog::Kind::TextInput;
  if (two) {
    // The 60 is three gaps of 20: a 400 wide card has two buttons of 170.
    float bw = (pw - 60) / 2;
    d.ok_box = {px + 20, by, bw, btn_h};
    d.no_box = {px + 40 + bw, by, bw, btn_h};
    button(d.ok_box, d.kind == Dialog::Kind::Question ? "Ya" : "OK", d.look.ok);
    button(d.no_box, d.kind == Dialog::Kind::Question ? "Tidak" : "Batal", d.look.no);
  } else {
    d.ok_box = {px + pw / 2 - 70, by, 140, btn_h};
    // An empty box tells dialog_release that there is no second button.
    d.no_box = {};
    button(d.ok_box, "OK", d.look.single);
  }
}

// ---------------------------------------------------------------- files, random, platform

double Game::ini_read_real(std::string_view file, std::string_view section, std::string_view key) const {
  return ini::read_real(save_path(file), section, key);
}

void Game::ini_write_real(std::string_view file, std::string_view section, std::string_view key, double value) {
  // The writer is made on the first save, and a null one tells report_writes there is nothing to
  // collect.
  if (!writer_) writer_ = std::make_unique<SaveWriter>();
  // Counted before the write is handed over, so write_pending is true at once and stays so until
  // report_writes has seen every write to that file.
  ++writes_pending_[std::string(file)];
  writer_->submit(save_path(file), std::string(file), std::string(section), std::string(key), value);
}

bool Game::write_pending(std::string_view file) const {
  auto it = writes_pending_.find(std::string(file));
  return it != writes_pending_.end() && it->second > 0;
}

// Empty until a write to the file has been reported, so that not yet known differs from failed. A
// write still pending leaves the earlier result standing.
std::optional<bool> Game::last_write_ok(std::string_view file) const {
  auto it = last_write_ok_.find(std::string(file));
  if (it == last_write_ok_.end()) return std::nullopt;
  return it->second;
}

void Game::wait_for_writes() { report_writes(true); }

void Game::report_writes(bool wait) {
  if (!writer_) return;
  if (wait) writer_->wait();
  for (SaveWriter::Done& d : writer_->take_done()) {
    --writes_pending_[d.name];
    last_write_ok_[d.name] = d.ok;
    if (log_.active()) {
      LogEntry e;
      e.event = "write";
      // The name is moved last, after it has served as the key for both maps.
      e.name = std::move(d.name);
      e.has_value = true;
      e.value = d.value;
      e.ok = d.ok;
      log_.add(std::move(e));
    }
  }
}

bool Game::file_exists(std::string_view file) const {
  std::error_code ec;
  // With an error code a failed query counts as no file and does not throw.
  return std::filesystem::exists(save_path(file), ec);
}

bool Game::file_create_empty(std::string_view file) { return ini::create_empty(save_path(file)); }

double Game::random(double n) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) * n; }
int Game::irandom(int n) {
  // Both ends are included, so irandom(5) has six outcomes. Zero or less returns 0 without using
  // the generator, which leaves its sequence where it was.
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n)(rng_);
}
int Game::irandom_range(int a, int b) {
  // The distribution requires its lower bound first, so reversed arguments are swapped.
  if (b < a) std::swap(a, b);
  return std::uniform_int_distribution<int>(a, b)(rng_);
}

void Game::open_url(const std::string& url) {
  log_event("link", {}, url);
  backend_.open_url(url);
}

}  // namespace eng
