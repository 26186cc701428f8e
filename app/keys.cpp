#include "app/keys.hpp"

#include "app/games.hpp"
#include "shell/shell.hpp"

namespace teka {
namespace {

// The first active instance's centre in view coordinates; false when there is none or a finger
// could not reach it (outside the room).
bool centre_of(eng::Game& g, const std::string& obj, float& vx, float& vy) {
  eng::ObjId id = obj.empty() ? -1 : g.object_id(obj);
  eng::Instance* in = id < 0 ? nullptr : g.first(id);
  if (!in) return false;
  eng::RectF b = in->bbox();
  double cx = b.w > 0 ? b.x + b.w / 2 : in->x, cy = b.h > 0 ? b.y + b.h / 2 : in->y;
  if (cx < 0 || cy < 0 || cx >= g.room_width() || cy >= g.room_height()) return false;
  vx = g.to_view_x(cx);
  vy = g.to_view_y(cy);
  return true;
}

bool active(eng::Game& g, const std::string& obj) {
  float x, y;
  return centre_of(g, obj, x, y);
}

}  // namespace

std::string KeyRouter::target(eng::Game& g, const std::string& name) {
  // An open dialog lies over the room: a finger there would touch it, not the key beneath.
  if (g.dialog_open()) return {};
  const GameRow* row = game_in_room(g.room_name());
  if (name.size() == 1 || name == "SPACE") {
    const char c = name == "SPACE" ? ' ' : name[0];
    if (std::string k = row ? row->key_of(c) : key_object(c); active(g, k)) return k;
    if (row)
      for (const auto& [letter, button] : row->choices)
        if (letter == c && active(g, button)) return button;
    return {};
  }
  if (!row) return {};
  std::string obj = name == "ENTER" ? row->enter
                    : name == "BACKSPACE" ? row->erase
                    : name == "LEFT" ? row->arrows[0]
                    : name == "UP" ? row->arrows[1]
                    : name == "RIGHT" ? row->arrows[2]
                                      : std::string();
  return active(g, obj) ? obj : std::string();
}

bool KeyRouter::key_down(eng::Game& g, const std::string& name) {
  if (!held_.empty()) key_up(g, held_);
  // Enter is the OK of a message, as on the box itself.
  if (const eng::Dialog* d = g.dialog(); d && name == "ENTER" &&
                                         (d->kind == eng::Dialog::Kind::Message || d->kind == eng::Dialog::Kind::AsyncMessage)) {
    g.push_input(eng::InputEvent{eng::InputEvent::Kind::Enter, 0, 0, {}});
    return true;
  }
  std::string obj = target(g, name);
  if (obj.empty() || !centre_of(g, obj, x_, y_)) return false;
  g.push_input(eng::InputEvent{eng::InputEvent::Kind::Press, x_, y_, {}});
  held_ = name;
  return true;
}

void KeyRouter::key_up(eng::Game& g, const std::string& name) {
  if (name != held_) return;
  g.push_input(eng::InputEvent{eng::InputEvent::Kind::Release, x_, y_, {}});
  held_.clear();
}

void KeyRouter::wheel(eng::Game& g, float dy) { shell::scroll_menu(g, dy); }

bool KeyRouter::route(eng::Game& g, const eng::InputEvent& e) {
  using K = eng::InputEvent::Kind;
  switch (e.kind) {
    case K::KeyDown: key_down(g, e.text); return true;
    case K::KeyUp: key_up(g, e.text); return true;
    case K::Wheel: wheel(g, e.y); return true;
    default: return false;
  }
}

}  // namespace teka
