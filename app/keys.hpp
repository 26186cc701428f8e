#pragma once
// The desktop's keyboard and wheel as the phone's finger. A key stands for an object on screen:
// its key down presses at that object's centre and its key up releases there, through the game's
// input queue, so the game sees a finger and every rule of a tap holds (the answer's limit, the
// pressed frame, the key sound, locked keys, hidden and inactive objects). Which object a key
// stands for in a room comes from that game's row in the list of games.
#include <string>

#include "engine/backend.hpp"
#include "engine/game.hpp"

namespace teka {

class KeyRouter {
 public:
  // Takes a KeyDown, KeyUp or Wheel event; false for any other, which the caller passes on.
  bool route(eng::Game& g, const eng::InputEvent& e);
  // Presses the object the key stands for now; false when it stands for none. A key pressed
  // while another is down lets the other go first: one finger, as on the phone.
  bool key_down(eng::Game& g, const std::string& name);
  void key_up(eng::Game& g, const std::string& name);
  // Scrolls the main menu `dy` view pixels down, as a drag of that distance; no tap.
  void wheel(eng::Game& g, float dy);
  // The object `name` stands for in the current room, or "" for none.
  static std::string target(eng::Game& g, const std::string& name);

 private:
  std::string held_;     // the key whose press is down, if any
  float x_ = 0, y_ = 0;  // where it pressed (view coordinates)
};

}  // namespace teka
