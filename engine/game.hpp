#pragma once
// The frame loop, rooms, instances and the services the games call. No game code and no SDL.
//
// Within a frame (Game::frame): timers, then input (each event in its order of arrival: a press
// reaches the instances under it and then every instance, a release likewise; then held anywhere
// while the finger is down), then steps, then motion (motion.cpp), then contacts (contact.cpp),
// then animation, then drawing (draw.cpp). A room change asked for during the frame takes
// effect at its end; the new room creates its instances in layout order (each runs its
// creation as it is made) and then runs its room code, all before any step.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ads.hpp"
#include "engine/assets.hpp"
#include "engine/assets_preload.hpp"
#include "engine/backend.hpp"
#include "engine/log.hpp"
#include "engine/types.hpp"

namespace eng {

class Game;
class SaveWriter;
using ObjId = int;
inline constexpr int kTimers = 12;

struct ObjectDef;
class PictureNeeds;

class Instance {
 public:
  virtual ~Instance() = default;

  // Events. Coordinates are room coordinates.
  virtual void on_create() {}
  virtual void on_step() {}
  virtual void on_draw() { draw_self(); }
  virtual void on_press() {}           // the pointer went down over this instance
  virtual void on_release() {}         // the pointer went up over this instance
  virtual void on_global_press() {}    // the pointer went down anywhere
  virtual void on_global_release() {}  // the pointer went up anywhere
  virtual void on_held() {}            // every frame the screen is held anywhere
  virtual void on_back() {}            // the phone's back key
  virtual void on_timer(int /*n*/) {}
  virtual void on_collision(Instance& /*other*/) {}
  // Answer of an asynchronous text-input dialog this instance asked for.
  virtual void on_dialog(int /*request*/, bool /*ok*/, const std::string& /*text*/) {}

  double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
  double hspeed = 0, vspeed = 0, gravity = 0, gravity_direction = 270, friction = 0;
  int sprite = -1;  // index into AssetDB::sprites(), -1 = none
  double image_index = 0, image_speed = 1;
  double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
  int depth = 0;
  bool visible = true;
  bool solid = false;
  bool persistent = false;
  bool bounce = false;  // reverse speed when meeting a solid instance
  int timer[kTimers] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  // Counted in frames: fires `frames` frames from now. Setting a running timer restarts it;
  // 0 or less switches it off.
  void set_timer(int n, int frames);
  double speed() const;
  double direction() const;  // degrees, 0 = right, 90 = up
  void set_speed(double s);
  void set_direction(double deg);
  void motion_set(double deg, double s);

  Game& game() const { return *game_; }
  ObjId object() const { return obj_; }
  const std::string& object_name() const;
  int id() const { return id_; }
  bool active() const { return active_; }
  bool alive() const { return alive_; }
  void destroy();

  int image_number() const;
  int frame() const;  // floor(image_index) within the sprite's frames
  // Collision and touch box in room coordinates; empty without a sprite.
  RectF bbox() const;
  bool contains(double px, double py) const;
  void draw_self();

 private:
  friend class Game;
  Game* game_ = nullptr;
  ObjId obj_ = -1;
  int id_ = 0;
  std::uint64_t order_ = 0;
  bool active_ = true;
  bool alive_ = true;
  // Where this frame's motion left it; a contact test sweeps the path only while it is still there.
  double moved_x_ = 0, moved_y_ = 0;
};

struct ObjectDef {
  std::string name;
  std::function<std::unique_ptr<Instance>()> make;
  std::string sprite;  // default sprite, may be empty
  int depth = 0;
  bool visible = true;
  bool solid = false;
  bool persistent = false;
  // A panel over the room: a press or release inside its box, while it is seen, reaches only it
  // and what is drawn in front of it (its depth or less), not what it covers.
  bool shields = false;
  // Objects whose contact raises on_collision, in every frame the boxes overlap and in a frame
  // in which the mover's path crossed the other's box.
  std::vector<std::string> collides_with;
  // What an instance shows in its first frames besides each frame of its own sprite, to draw it
  // before its room is entered: a sprite its code switches to, an object it creates, and for a
  // sprite of many frames (one per level) the frame the state as it stands leads to. Called as
  // its room is about to come, with the state that room will start from.
  std::function<void(PictureNeeds&)> pictures;
};

// Every object the game knows, each under its own name. Objects sharing one behaviour are one
// class registered once per row.
class ObjectRegistry {
 public:
  ObjId add(ObjectDef def);  // replaces an earlier object of the same name
  template <class T, class... Args>
  ObjId add_type(const std::string& name, ObjectDef props, Args... args) {
    props.name = name;
    props.make = [=]() { return std::unique_ptr<Instance>(new T(args...)); };
    return add(std::move(props));
  }
  ObjId id(std::string_view name) const;  // -1 when unknown
  const ObjectDef& def(ObjId id) const { return defs_[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return defs_.size(); }
  // `pictures` names what the code shows or leads to at once, as an object's own does.
  void add_room_code(const std::string& room, std::function<void(Game&)> fn,
                     std::function<void(PictureNeeds&)> pictures = {}) {
    room_code_[room] = std::move(fn);
    if (pictures) room_pictures_[room] = std::move(pictures);
  }
  const std::function<void(Game&)>* room_code(const std::string& name) const;
  const std::function<void(PictureNeeds&)>* room_code_pictures(const std::string& name) const;
  // A room whose pictures stay drawn once drawn: one that every game leads back to.
  void keep_pictures(const std::string& room) { kept_rooms_.push_back(room); }
  const std::vector<std::string>& kept_pictures() const { return kept_rooms_; }

 private:
  std::vector<ObjectDef> defs_;
  std::unordered_map<std::string, ObjId> ids_;
  std::unordered_map<std::string, std::function<void(Game&)>> room_code_;
  std::unordered_map<std::string, std::function<void(PictureNeeds&)>> room_pictures_;
  std::vector<std::string> kept_rooms_;
};

struct GameOptions {
  std::filesystem::path save_dir;
  std::uint64_t seed = 0;
  bool headless = true;
  Platform platform = Platform::Desktop;
  std::string start_room;  // empty = the first room in room order
  // Whether each frame ends with its saves made. Unset: headless runs wait, so they log the same
  // every time; a window never does (no frame waits for the disk, and a save is reported in a
  // later frame).
  std::optional<bool> wait_for_saves;
  // The real clock behind delta_time() outside headless runs; empty = std::chrono::steady_clock.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// How a dialog's card looks: panel gradient and edge, text colour, the two buttons, and a sprite
// (empty: none) standing on the card's top edge.
struct DialogLook {
  Color top{255, 253, 246, 255}, bottom{255, 240, 214, 255}, edge{255, 163, 40, 255}, ink{40, 40, 60, 255};
  Color ok{60, 170, 80, 255}, no{210, 80, 70, 255}, single{60, 150, 220, 255};
  std::string badge;
};

struct Dialog {
  enum class Kind { Message, AsyncMessage, Question, TextInput };
  DialogLook look;
  Kind kind = Kind::Message;
  std::string text;
  std::string input;   // TextInput: the text being edited
  std::string placeholder;  // TextInput: shown while `input` is empty, never part of the answer
  int request = 0;     // TextInput: the id handed to the asker
  int asker = -1;      // TextInput: instance id of the asker
  std::function<void(bool)> then;  // Message: after dismissal; Question: with the answer
  std::function<void()> on_back;   // Question: the back key closes it and does this, not "no"
  bool blocking() const { return kind == Kind::Message || kind == Kind::Question; }
  // Screen rectangles of its buttons, set when drawn.
  RectF ok_box, no_box;
};

struct DrawnText {
  std::string text, font;
  float x = 0, y = 0;  // room coordinates
  int color = 0;
  HAlign align = HAlign::Left;
};

class Game {
  friend class Instance;
 public:
  Game(Backend& backend, const AssetDB& assets, const ObjectRegistry& objects, GameOptions opts);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- running
  void start();  // enters the first room
  void frame();  // one iteration of the frame loop
  // View coordinates, handled in the next frame that has room for it: a frame takes at most one
  // press and one release, and later events wait behind them in their order.
  void push_input(const InputEvent& ev);
  bool ended() const { return ended_; }
  std::int64_t frame_number() const { return frame_; }
  // Queues a press and release at the centre of the first active instance of `obj`. Nothing is
  // queued when there is none, or when that centre lies outside the room, where no finger can
  // reach; `cx`, `cy` (if given) receive the centre whenever there is an instance.
  enum class Tap { Queued, None, OutsideRoom };
  Tap tap_object_at_centre(std::string_view obj, double* cx = nullptr, double* cy = nullptr);
  bool tap_object(std::string_view obj) { return tap_object_at_centre(obj) == Tap::Queued; }
  // Converts room coordinates to view coordinates.
  float to_view_x(double rx) const { return static_cast<float>(rx - view_x_); }
  float to_view_y(double ry) const { return static_cast<float>(ry - view_y_); }

  // ---- rooms
  void room_goto(std::string_view name);
  void room_goto(int room_index);
  void room_goto_next();
  void room_goto_previous();
  void room_restart();
  void game_end();
  const RoomDesc& room() const { return *room_; }
  const std::string& room_name() const { return room_->name; }
  int room_index() const { return room_ix_; }
  int room_width() const { return room_->width; }
  int room_height() const { return room_->height; }
  // Frames per second: the room's own on entry; a change lasts until the next room is entered.
  int room_speed() const { return room_speed_; }
  void set_room_speed(int fps) { room_speed_ = fps > 0 ? fps : 1; }
  // The background's scroll in pixels a frame: the room's own on entry.
  void set_background_speed(double h, double v) {
    bg_hspeed_ = h;
    bg_vspeed_ = v;
  }
  double background_hspeed() const { return bg_hspeed_; }
  double background_vspeed() const { return bg_vspeed_; }
  bool room_change_pending() const { return pending_room_ >= 0 || pending_restart_; }
  // Starts drawing what a room shows on entry, ahead of a change to it (a tile's delay). In a
  // window only; headless runs draw on first use.
  void prepare_room(std::string_view name);
  void prepare_room(int room_index);
  // The room `fn` asks to change to (-1 for none), with that change taken back: what a tap would
  // lead to. Whatever else `fn` changes is the caller's to take back.
  int room_change_in(const std::function<void()>& fn);
  // Whether every picture asked for ahead is drawn; those finished are handed to the backend first
  // (which frames do as they go), so drawing waits for no frame.
  bool pictures_drawn() {
    sprite_images_.collect(std::chrono::milliseconds(4));
    return sprite_images_.idle();
  }
  // Whether the pictures `room` shows on entry are drawn.
  bool room_pictures_ready(std::string_view room);
  // The pictures `room` shows in its first frames, as the state now stands: its background and
  // pictures, and what its objects show.
  std::vector<PictureWant> room_pictures(const RoomDesc& room);
  // The sprite pictures kept for drawing, in bytes.
  std::size_t kept_picture_bytes() const { return sprite_images_.kept_bytes(); }
  // The sprite frames drawn on first use, in the frame that showed them, since the last call.
  std::vector<SpriteImages::Late> take_late_pictures() { return sprite_images_.take_late(); }

  // ---- instances
  ObjId object_id(std::string_view name) const { return objects_.id(name); }
  const ObjectRegistry& objects() const { return objects_; }
  Instance* instance_create(double x, double y, ObjId obj);
  Instance* instance_create(double x, double y, std::string_view obj);
  // Active instances of `obj` in creation order (deactivated ones are left out).
  template <class F>
  void for_each(ObjId obj, F&& fn) {
    for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
      Instance* in = instances_[i].get();
      if (in->alive_ && in->active_ && in->obj_ == obj) fn(*in);
    }
  }
  template <class T, class F>
  void for_each_as(ObjId obj, F&& fn) {
    for_each(obj, [&](Instance& in) {
      if (auto* t = dynamic_cast<T*>(&in)) fn(*t);
    });
  }
  template <class F>
  void for_each_instance(F&& fn) {
    for (std::size_t i = 0, n = instances_.size(); i < n; ++i) {
      Instance* in = instances_[i].get();
      if (in->alive_ && in->active_) fn(*in);
    }
  }
  Instance* first(ObjId obj);  // first active instance, or nullptr
  int count(ObjId obj) const;  // active instances
  bool exists(ObjId obj) const { return count(obj) > 0; }
  Instance* find_by_id(int id);
  void deactivate(ObjId obj);
  void activate(ObjId obj);
  // By object name, on every active instance; nothing when the room has none.
  void set_x(ObjId obj, double v);
  void set_y(ObjId obj, double v);
  void set_position(ObjId obj, double x, double y);
  void set_frame(ObjId obj, double frame);
  void set_all_frames(double frame);  // every active instance in the room
  // Topmost-first is not implied: the first active instance (creation order) under the point.
  Instance* instance_at(double x, double y, ObjId obj = -1);
  std::size_t instance_count() const;

  // ---- input, polled (room coordinates)
  double mouse_x() const { return view_x_ + pointer_x_; }
  double mouse_y() const { return view_y_ + pointer_y_; }
  bool mouse_down() const { return pointer_down_; }
  // The finger went down in this frame / went up in this frame after its last press there: a
  // touch lifted and put down again within one frame reads as down and pressed, not released.
  bool mouse_pressed() const { return pressed_this_frame_; }
  bool mouse_released() const { return released_this_frame_; }
  // The farthest the pointer has been, in screen pixels, from where the current touch went down
  // (the last touch, once lifted). A release reads it to tell a tap from a drag, which scrolling
  // the view under the finger would hide in room coordinates.
  double pointer_travel() const { return travel_; }

  // ---- view
  double view_x() const { return view_x_; }
  double view_y() const { return view_y_; }
  int view_w() const { return room_->view_w; }
  int view_h() const { return room_->view_h; }
  void set_view(double vx, double vy);  // clamped to the room

  // ---- drawing (room coordinates); colour, alpha, font and alignment stay set until changed
  void draw_set_color(int bgr) { draw_color_ = Color::bgr(bgr); draw_color_bgr_ = bgr; }
  int draw_get_color() const { return draw_color_bgr_; }
  void draw_set_alpha(double a) { draw_alpha_ = static_cast<float>(a); }
  void draw_set_font(std::string_view font);
  void draw_set_font(const FontDesc* font) {
    if (font) draw_font_ = font;  // an unknown font leaves the one set before
  }
  const FontDesc* draw_get_font() const { return draw_font_; }
  const FontDesc* font(std::string_view name) const;
  void draw_set_halign(HAlign a) { draw_halign_ = a; }
  void draw_sprite(int spr, double frame, double x, double y);
  void draw_sprite_ext(int spr, double frame, double x, double y, double xscale, double yscale, double angle,
                       double alpha);
  void draw_sprite_stretched(int spr, double frame, double x, double y, double w, double h);
  void draw_sprite_part(int spr, double frame, double left, double top, double w, double h, double x, double y);
  void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
  void draw_rectangle_color(double x1, double y1, double x2, double y2, int bgr, double alpha, bool outline);
  // amount 0..100; the bar's colour blends from mincol to maxcol with the amount.
  void draw_healthbar(double x1, double y1, double x2, double y2, double amount, int backcol, int mincol,
                      int maxcol, bool showback, bool showborder);
  void draw_text(double x, double y, std::string_view text) { draw_text_ext(x, y, text, -1, -1); }
  void draw_text_ext(double x, double y, std::string_view text, double sep, double wrap_w);
  void draw_text_transformed(double x, double y, std::string_view text, double xscale, double yscale);
  float string_width(std::string_view text);
  int sprite_index(std::string_view name) const { return assets_.sprite_index(std::string(name)); }
  const SpriteDesc* sprite_desc(int spr) const;
  // Records every text drawn in the last frame (tests read it).
  void set_record_draws(bool on) { record_draws_ = on; }
  const std::vector<DrawnText>& drawn_texts() const { return drawn_texts_; }
  // Makes the next frames rasterise even on a headless backend (screenshots, benchmarks).
  void set_rasterise(bool on) { rasterise_ = on; }

  // ---- sound
  int sound_index(std::string_view name) const { return assets_.sound_index(std::string(name)); }
  void sound_play(int snd, int priority = 0);
  // Playing a loop that is already playing does not start a second copy.
  void sound_loop(int snd, int priority = 0);
  void sound_stop(int snd);
  void sound_stop_all();
  bool sound_playing(int snd) const;

  // ---- dialogs, drawn over the room
  void show_message(std::string text, std::function<void()> then = {});  // blocking
  void show_message_async(std::string text);
  // Blocking yes/no. The back key answers no, unless `on_back` gives it a way of its own.
  void show_question(std::string text, std::function<void(bool)> then, std::function<void()> on_back = {});
  // Asynchronous text input; the answer reaches `asker`'s on_dialog. Returns the request id.
  // `default_text` is real text to edit; `placeholder` only stands in the empty box.
  int get_string_async(Instance& asker, std::string prompt, std::string default_text, std::string placeholder = {});
  // The look of the next dialog opened (only that one; the others keep the default).
  void style_next_dialog(DialogLook look) { next_look_ = std::move(look); }
  bool dialog_open() const { return !dialogs_.empty(); }
  bool halted() const { return !dialogs_.empty() && dialogs_.front().blocking(); }
  const Dialog* dialog() const { return dialogs_.empty() ? nullptr : &dialogs_.front(); }
  // Answers the open dialog: a message is dismissed, a question takes yes/no from `text`
  // ("ya", "yes", "y", "1", "true" mean yes), a text input takes `text`.
  void dialog_answer(const std::string& text);
  void dialog_dismiss();  // a message: OK; a question: no; a text input: cancel
  void dialog_back();     // the back key: dismisses, or a question's own back way

  // ---- files (names inside the save area)
  std::filesystem::path save_path(std::string_view file) const { return opts_.save_dir / std::string(file); }
  double ini_read_real(std::string_view file, std::string_view section, std::string_view key) const;
  // Hands the save to the writer thread (saves are made in the order handed over, each an atomic
  // replace); its "write" event is logged, with whether it worked, when it has been made.
  void ini_write_real(std::string_view file, std::string_view section, std::string_view key, double value);
  // A save of `file` handed over and not yet reported.
  bool write_pending(std::string_view file) const;
  // Whether the last reported save of `file` worked; nullopt before any.
  std::optional<bool> last_write_ok(std::string_view file) const;
  // Makes every pending save and reports it.
  void wait_for_writes();
  bool file_exists(std::string_view file) const;
  bool file_create_empty(std::string_view file);

  // ---- random, from one seeded generator
  double random(double n);        // [0, n)
  int irandom(int n);             // 0..n inclusive
  int irandom_range(int a, int b);
  template <class T>
  void shuffle(std::vector<T>& v) {
    for (std::size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[static_cast<std::size_t>(irandom(static_cast<int>(i - 1)))]);
  }
  std::mt19937_64& rng() { return rng_; }

  // Seconds the last frame took: 1/room speed in headless runs, so runs repeat exactly.
  double delta_time() const { return delta_; }
  // The next frame's real time starts afresh (1/room speed): time spent with the frame loop
  // paused is no game time.
  void restart_clock() { last_frame_at_ = {}; }
  double game_time() const { return time_; }

  // ---- platform
  AdService& ads() { return ads_; }
  void open_url(const std::string& url);
  EventLog& log() { return log_; }
  Backend& backend() { return backend_; }
  const AssetDB& assets() const { return assets_; }
  const GameOptions& options() const { return opts_; }

 private:
  struct Voice {
    int sound;
    bool loop;
    double ends_at;
  };
  void enter_room(int ix);
  void finish_frame();
  void take_frame_events();
  void handle_input();
  void dispatch_press(float vx, float vy);
  void dispatch_release(float vx, float vy);
  void pointer_moved(float vx, float vy);
  // The depth in front of which a touch at the room point is delivered: the nearest shield's.
  int touch_depth(double rx, double ry) const;
  void dialog_press(float vx, float vy);
  void dialog_release(float vx, float vy);
  void close_dialog(bool ok, std::string text);
  void run_timers();
  void run_steps();
  void run_motion();    // motion.cpp
  void run_contacts();  // contact.cpp
  void run_animation();
  // `hold`: the drawing events run but draw nothing, and the screen keeps the frame before.
  void draw_frame(bool hold = false);
  bool can_draw() const { return !holding_ && backend_.drawing(); }
  void emit_text(double x, double y, std::string_view text, double sep, double wrap_w, double xscale, double yscale);
  void draw_background();
  void draw_dialog();
  // A rounded panel with a vertical gradient and an outline, drawn once per look and size.
  void draw_panel(float x, float y, float w, float h, float r, Color top, Color bottom, Color outline, float ow,
                  float alpha = 1);
  void collect_garbage();
  ImageId sprite_image(int spr, int frame);
  void log_event(const char* event, std::string name = {}, std::string text = {});
  void run_frame();
  void report_writes(bool wait);

  Backend& backend_;
  const AssetDB& assets_;
  const ObjectRegistry& objects_;
  GameOptions opts_;
  EventLog log_;
  AdService ads_;
  std::mt19937_64 rng_;
  std::unique_ptr<SaveWriter> writer_;  // started with the first save
  std::unordered_map<std::string, int> writes_pending_;  // per file: handed over, not yet reported
  std::unordered_map<std::string, bool> last_write_ok_;

  std::vector<std::unique_ptr<Instance>> instances_;
  std::uint64_t next_order_ = 1;
  int next_id_ = 100000;
  bool need_gc_ = false;

  const RoomDesc* room_ = nullptr;
  int room_ix_ = -1;
  int room_speed_ = 30;
  int pending_room_ = -1;
  bool pending_restart_ = false;
  bool ended_ = false;
  bool started_ = false;
  std::vector<std::pair<const RoomDesc*, bool>> after_first_frame_;  // rooms (and whether kept for good) drawn once the first frame is shown
  bool picture_threads_until_shown_ = false;
  std::int64_t frame_ = 0;
  double delta_ = 1.0 / 30, time_ = 0;
  std::chrono::steady_clock::time_point last_frame_at_{};
  double view_x_ = 0, view_y_ = 0;
  DialogLook next_look_;
  double bg_offset_x_ = 0, bg_offset_y_ = 0, bg_hspeed_ = 0, bg_vspeed_ = 0;
  // contacts_[a * objects + b]: instances of object a hear of meeting those of object b.
  std::vector<std::uint8_t> contacts_;

  std::vector<InputEvent> queued_, frame_events_;
  float pointer_x_ = 0, pointer_y_ = 0;
  bool pointer_down_ = false, pressed_this_frame_ = false, released_this_frame_ = false;
  bool press_in_dialog_ = false;
  float press_vx_ = 0, press_vy_ = 0;
  double travel_ = 0;

  Color draw_color_{0, 0, 0, 255};
  int draw_color_bgr_ = 0;
  float draw_alpha_ = 1;
  const FontDesc* draw_font_ = nullptr;
  HAlign draw_halign_ = HAlign::Left;
  bool record_draws_ = false;
  bool rasterise_ = false;
  bool holding_ = false;
  bool screen_current_ = false;  // the screen shows the last frame (drawn, or held after one that was)
  std::vector<DrawnText> drawn_texts_;
  std::vector<Instance*> draw_order_;
  SpriteImages sprite_images_;
  std::unordered_map<std::string, ImageId> panels_;

  std::vector<Voice> voices_;
  std::vector<Dialog> dialogs_;
  int next_request_ = 1;
  struct DialogResult {
    int asker, request;
    bool ok;
    std::string text;
  };
  std::vector<DialogResult> dialog_results_;
};

// The pictures a room's first frames show, gathered by its objects' `pictures` to draw them
// ahead of its entry.
class PictureNeeds {
 public:
  PictureNeeds(Game& game, const RoomDesc& room) : game_(game), room_(&room) {}
  Game& game() const { return game_; }
  // The room whose objects are asked: the one about to be entered, or one it leads to.
  const RoomDesc& room() const { return *room_; }
  // Each frame of a sprite (but of one of many frames, one per level: see `frame`).
  void sprite(std::string_view name) { sprite(game_.sprite_index(name)); }
  void sprite(int spr) { want(spr, -1); }
  // One frame of a sprite. A sprite named by frame is drawn at those frames only, not each.
  void frame(std::string_view name, double frame) { this->frame(game_.sprite_index(name), frame); }
  void frame(int spr, double frame);
  // What an instance of an object shows: its sprite and what its `pictures` names.
  void object(std::string_view name) { object(game_.object_id(name)); }
  void object(ObjId obj);
  // What a room shows on entry: its background and pictures, its code's and its objects'.
  void room(const RoomDesc& room);
  // The same for a room this one leads to at once (a relay to its level's room).
  void room(std::string_view name);
  std::vector<PictureWant> wants() const;

 private:
  void want(int spr, int frame);
  Game& game_;
  const RoomDesc* room_;
  std::vector<PictureWant> wants_;
  std::vector<ObjId> objects_;
  std::vector<const RoomDesc*> rooms_;
};

}  // namespace eng
