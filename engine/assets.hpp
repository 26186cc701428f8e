#pragma once
// Asset descriptions: sprites drawn from shapes, fonts mapped to installed files, sounds
// synthesised from short descriptions, and room layouts. All are data files under assets/.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/types.hpp"

namespace eng {

// A missing or malformed asset: the message names the file and the fault.
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Shape {
  enum class Kind { Rect, Ellipse, Polygon, Line, Text, Emoji };
  Kind kind = Kind::Rect;
  float x = 0, y = 0, w = 0, h = 0;  // box in sprite pixels (top-left); for Line: from (x,y) to (x+w,y+h)
  float radius = 0;                  // corner radius of Rect
  float rotation = 0;                // degrees, Text and Emoji only
  bool has_fill = false;
  Color fill{};
  bool gradient = false;             // fill to fill2 from top to bottom (or left to right)
  bool gradient_horizontal = false;
  Color fill2{};
  float outline_w = 0;
  Color outline{};
  std::vector<float> points;         // Polygon: x0,y0,x1,y1,...
  std::string text;                  // Text: label; Emoji: the glyph(s)
  std::string font;                  // Text: a font name from fonts.json
  float size = 0;                    // Text: pixel height (0 = the font's size); Emoji: glyph height
  HAlign align = HAlign::Center;     // Text/Emoji: x is the left, centre or right edge; y is the centre line
  float shadow = 0;                  // Text: drop-shadow offset in pixels (0 = none)
  Color shadow_color{0, 0, 0, 120};
  bool operator==(const Shape&) const = default;
};

struct SpriteFrame {
  std::vector<Shape> shapes;
  bool operator==(const SpriteFrame&) const = default;
};

struct SpriteDesc {
  std::string name;
  int w = 0, h = 0;
  float ox = 0, oy = 0;  // origin
  // Collision box relative to the sprite's top-left, in pixels; defaults to the whole sprite.
  RectF bbox;
  std::vector<SpriteFrame> frames;
  std::string file;  // where it was described, for error messages
};

struct FontDesc {
  std::string name;
  std::string file;      // resolved path of an installed font file
  int size = 16;         // pixel size
  int line_spacing = 0;  // 0 = the font's own
  bool bold = false;
};

struct SoundDesc {
  std::string name;
  std::shared_ptr<nlohmann::json> spec;  // the description, interpreted by synth.hpp
  double duration = 0;                   // seconds, computed without synthesising
  std::string file;
};

struct RoomInstanceDesc {
  std::string object;
  float x = 0, y = 0;
};

struct BackgroundDesc {
  Color color{0, 0, 0, 255};
  std::string sprite;  // optional: a sprite drawn as the room background
  bool tiled = false;  // tile it over the room (else drawn once at 0,0)
  bool stretch = false;// stretch it over the view
  float hspeed = 0, vspeed = 0;  // scroll speed in pixels per frame
};

struct RoomDesc {
  std::string name;
  int width = 480, height = 800;
  int speed = 30;  // frames per second
  int view_x = 0, view_y = 0, view_w = 480, view_h = 800;
  BackgroundDesc background;
  std::vector<RoomInstanceDesc> instances;  // creation order
  std::string code;  // name of a registered room-code function, or empty
  // Sprites the room's objects draw beyond their own (a level's picture): drawn ahead with the rest.
  std::vector<std::string> pictures;
  // Draws nothing: the screen keeps the last frame of the room before (a relay between levels).
  bool keep_screen = false;
  std::string file;
};

class AssetDB {
 public:
  // Loads assets/{sprites,sounds,rooms}/*.json, assets/fonts.json and assets/room_order.json.
  // Throws AssetError naming the file and the fault.
  void load(const std::filesystem::path& assets_dir);
  // Individual loaders, also used by tests and fuzzers on in-memory text.
  void add_sprites_json(const std::string& text, const std::string& file);
  void add_sounds_json(const std::string& text, const std::string& file);
  void add_room_json(const std::string& text, const std::string& file);
  void set_fonts_json(const std::string& text, const std::string& file);
  void set_room_order_json(const std::string& text, const std::string& file);

  const SpriteDesc* sprite(const std::string& name) const;
  const FontDesc* font(const std::string& name) const;
  const SoundDesc* sound(const std::string& name) const;
  const RoomDesc* room(const std::string& name) const;

  const std::vector<SpriteDesc>& sprites() const { return sprites_; }
  const std::vector<FontDesc>& fonts() const { return fonts_; }
  const std::vector<SoundDesc>& sounds() const { return sounds_; }
  const std::vector<RoomDesc>& rooms() const { return rooms_; }
  const std::vector<std::string>& room_order() const { return room_order_; }
  int sprite_index(const std::string& name) const;
  int sound_index(const std::string& name) const;
  int room_index(const std::string& name) const;
  const std::filesystem::path& dir() const { return dir_; }

  // Every sprite, font and room named by another asset exists; throws AssetError otherwise.
  void check_references() const;

 private:
  void add_sprites(std::vector<SpriteDesc> added, const std::string& file);

  std::filesystem::path dir_;
  std::vector<SpriteDesc> sprites_;
  std::vector<FontDesc> fonts_;
  std::vector<SoundDesc> sounds_;
  std::vector<RoomDesc> rooms_;
  std::vector<std::string> room_order_;
  std::string room_order_file_;  // for check_references' messages
  std::unordered_map<std::string, int> sprite_ix_, font_ix_, sound_ix_, room_ix_;
};

}  // namespace eng
