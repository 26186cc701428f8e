// Asset loading, the shape rasteriser and the sound synthesiser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/assets.hpp"
#include "engine/raster.hpp"
#include "engine/synth.hpp"
#include "tests/harness.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Parent folders are created first, since an output stream can't make them. Binary mode keeps
// every byte as given, without newline translation, and the stream closes on return, so a
// following load() sees the whole text.
void write_text(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Turns a thrown AssetError into its message. Any other exception type passes through and fails
// the test. If nothing is thrown, the fixed text "(no error)" comes back, which matches none of
// the expected parts.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const eng::AssetError& e) {
    return e.what();
  }
  return "(no error)";
}

// ---- loading -------------------------------------------------------------------------------------------

TEST(AssetLoad, LoadsTemplatesFramesRoomsAndFontFallbacks) {
  test::TempDir tmp;
  const fs::path& d = tmp.path;
  // One template with two "each" entries gives two sprites. X is an integer in one entry and a
  // fraction in the other, and the three frames use the three ways to write a frame: an object, an
  // object with "like", and a bare array of shapes.
  write_text(d / "sprites" / "keys.json", R"([
    {"name": "spr_key_${L}", "w": 40, "h": 48, "origin": [20, 24],
     "each": [{"L": "A", "X": 11}, {"L": "B", "X": 12.5}],
     "base": [{"rect": [0, 0, 40, 48], "r": 6, "fill": "#fff4d6"}],
     "frames": [{"shapes": [{"text": "${L}", "at": ["${X}", 24], "font": "big", "fill": "#5a3a10"}]},
                {"like": 0, "shapes": [{"ellipse": [0, 0, 40, 48], "fill": "#ffffff40"}]},
                [{"line": [0, 0, 10, 10, 20, 0], "outline": "#000000"}]]}
  ])");
  write_text(d / "sprites" / "more.json", R"({"sprites": [
    {"name": "spr_bg", "w": 480, "h": 800, "bbox": [10, 20, 30, 40],
     "shapes": [{"rect": [0, 0, 480, 800], "fill": "#102030", "fill2": "#405060", "gradient": "h"}]}]})");
  write_text(d / "sounds" / "s.json", R"([{"name": "blip", "tracks": [{"notes": "C5:1/8"}]}])");
  write_text(d / "rooms" / "a.json", R"({"name": "r_menu", "width": 480, "height": 800,
    "background": {"color": "#fff6e0", "sprite": "spr_bg", "tiled": true, "vspeed": 1.5},
    "instances": [["o_title", 240, 160], {"object": "o_play", "x": 240, "y": 520}, ["o_title", -5, 3.5]],
    "code": "menu_code"})");
  write_text(d / "rooms" / "b.json", R"({"name": "r_big", "width": 1000, "height": 3000, "speed": 60,
    "view": [0, 100, 480, 800]})");
  write_text(d / "fonts" / "mine.ttf", "not really a font, but it exists");
  // The list for "big" starts with a file that isn't there and an empty path. Both must be passed
  // over until the third entry, which is relative to the assets folder, is found.
  write_text(d / "fonts.json", R"({
    "default": {"file": "fonts/mine.ttf", "size": 20},
    "big": {"file": ["/no/such/font.otf", "", "fonts/mine.ttf"], "size": 30, "line_spacing": 34}})");
  write_text(d / "room_order.json", R"(["r_menu", "r_big"])");

  eng::AssetDB db;
  db.load(d);

  // Two sprites from the template and one from more.json. ASSERT stops the test here, because the
  // next lines index into the list.
  ASSERT_EQ(db.sprites().size(), 3u);
  EXPECT_EQ(db.sprites()[0].name, "spr_key_A");  // file order, then template order
  EXPECT_EQ(db.sprites()[1].name, "spr_key_B");
  const eng::SpriteDesc* b = db.sprite("spr_key_B");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->w, 40);
  EXPECT_FLOAT_EQ(b->ox, 20);
  EXPECT_FLOAT_EQ(b->bbox.w, 40);  // defaults to the whole sprite
  EXPECT_FLOAT_EQ(b->bbox.h, 48);
  ASSERT_EQ(b->frames.size(), 3u);
  // Frame 0: base + text; frame 1: base + frame 0's text + ellipse; frame 2: base + line.
  ASSERT_EQ(b->frames[0].shapes.size(), 2u);
  ASSERT_EQ(b->frames[1].shapes.size(), 3u);
  ASSERT_EQ(b->frames[2].shapes.size(), 2u);
  // In frame 1, shape 0 is the base, shape 1 the text taken over from frame 0 through "like", and
  // shape 2 its own ellipse. The base isn't added a second time along with the copied frame, so
  // the count is 3 and not 4.
  const eng::Shape& label = b->frames[1].shapes[1];
  EXPECT_EQ(label.kind, eng::Shape::Kind::Text);
  EXPECT_EQ(label.text, "B");
  EXPECT_FLOAT_EQ(label.x, 12.5f);  // a whole-string placeholder keeps the number type
  EXPECT_EQ(label.font, "big");
  EXPECT_EQ(label.fill, (eng::Color{0x5a, 0x3a, 0x10, 255}));
  EXPECT_EQ(b->frames[1].shapes[0].kind, eng::Shape::Kind::Rect);
  EXPECT_FLOAT_EQ(b->frames[1].shapes[0].radius, 6);
  EXPECT_EQ(b->frames[1].shapes[2].kind, eng::Shape::Kind::Ellipse);
  // An eight-digit colour carries its alpha in the last two digits: "#ffffff40" gives 0x40.
  EXPECT_EQ(b->frames[1].shapes[2].fill.a, 0x40);
  const eng::Shape& line = b->frames[2].shapes[1];
  EXPECT_EQ(line.kind, eng::Shape::Kind::Line);
  // Points are stored flat as x, y, x, y, so three points make six numbers.
  EXPECT_EQ(line.points.size(), 6u);
  // The description gives no outline_w, so a positive default must be filled in, or the line would
  // be invisible.
  EXPECT_GT(line.outline_w, 0);
  EXPECT_EQ(db.sprite("spr_key_A")->frames[0].shapes[1].text, "A");

  const eng::SpriteDesc* bg = db.sprite("spr_bg");
  ASSERT_NE(bg, nullptr);
  // "shapes" directly on the sprite is the short form for a single frame.
  EXPECT_EQ(bg->frames.size(), 1u);
  EXPECT_TRUE(bg->frames[0].shapes[0].gradient);
  EXPECT_TRUE(bg->frames[0].shapes[0].gradient_horizontal);
  EXPECT_FLOAT_EQ(bg->bbox.x, 10);
  EXPECT_FLOAT_EQ(bg->bbox.h, 40);
  EXPECT_THAT(bg->file, HasSubstr("more.json"));

  const eng::RoomDesc* menu = db.room("r_menu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->instances.size(), 3u);
  EXPECT_EQ(menu->instances[0].object, "o_title");
  EXPECT_EQ(menu->instances[1].object, "o_play");
  EXPECT_FLOAT_EQ(menu->instances[1].y, 520);
  EXPECT_FLOAT_EQ(menu->instances[2].x, -5);
  EXPECT_FLOAT_EQ(menu->instances[2].y, 3.5f);
  // a.json names no speed, so 30 is the default; b.json sets 60 and must keep it.
  EXPECT_EQ(menu->speed, 30);
  EXPECT_EQ(menu->view_w, 480);
  EXPECT_EQ(menu->view_h, 800);
  EXPECT_EQ(menu->background.sprite, "spr_bg");
  EXPECT_TRUE(menu->background.tiled);
  EXPECT_FLOAT_EQ(menu->background.vspeed, 1.5f);
  EXPECT_EQ(menu->background.color, (eng::Color{0xff, 0xf6, 0xe0, 255}));
  EXPECT_EQ(menu->code, "menu_code");
  const eng::RoomDesc* big = db.room("r_big");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->speed, 60);
  EXPECT_EQ(big->view_y, 100);
  EXPECT_EQ(big->view_h, 800);
  EXPECT_EQ(db.room_index("r_big"), 1);
  EXPECT_EQ(db.room_order(), (std::vector<std::string>{"r_menu", "r_big"}));

  const eng::FontDesc* f = db.font("big");
  ASSERT_NE(f, nullptr);
  // equivalent() asks whether both paths lead to the same file, so the loader is free to spell the
  // resolved path differently.
  EXPECT_TRUE(fs::equivalent(f->file, d / "fonts" / "mine.ttf"));
  EXPECT_EQ(f->size, 30);
  EXPECT_EQ(f->line_spacing, 34);
  EXPECT_EQ(db.fonts().front().name, "default");  // file order is kept

  ASSERT_NE(db.sound("blip"), nullptr);
  // At the default 120 beats a minute an eighth note lasts 0.25 s. The duration must exceed that
  // because the release rings on after the note.
  EXPECT_GT(db.sound("blip")->duration, 0.25);
  EXPECT_EQ(db.sound_index("blip"), 0);
  // Looking up an unknown name isn't an error: the index lookup gives -1 and the pointer lookup
  // null, so callers have to test the result.
  EXPECT_EQ(db.sprite_index("nope"), -1);
  EXPECT_EQ(db.sprite("nope"), nullptr);
}

// Picks which AssetDB parser gets the text of a BadCase; the switch in the test below maps each
// value to its call.
enum class Loader { Sprites, Sounds, Room, Fonts, Order };

struct BadCase {
  Loader loader;
  // Not owned: a text built at run time, such as the deeply nested one, must outlive the table of
  // cases.
  const char* text;
  const char* expect;  // a part of the message, which must also start with the file name
};

TEST(AssetLoad, MalformedInputsNameTheFileAndTheFault) {
  // The outer array, the object and the 70 brackets make 72 levels, past the limit of 64. The
  // brackets are balanced, so the text is valid JSON and the depth is what gets reported.
  const std::string deep = "[{\"name\": \"s\", \"_\": " + std::string(70, '[') + std::string(70, ']') + "}]";
  const BadCase cases[] = {
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4,\n \"h\": }]", "JSON parse error at line 2, column"},
      {Loader::Sprites, "5", "expected an array of descriptions"},
      {Loader::Sounds, deep.c_str(), "nested deeper than 64 levels"},
      {Loader::Sprites, "{\"sprite\": []}", "unknown field \"sprite\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": \"64\", \"h\": 4, \"shapes\": []}]",
       "sprite \"a\": expected a number for \"w\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"shapes\": []}]", "sprite \"a\": missing \"h\""},
      {Loader::Sprites, "[{\"w\": 4, \"h\": 4, \"shapes\": []}]", "sprite #0: missing \"name\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 0, \"h\": 4, \"shapes\": []}]", "\"w\" must be positive"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": -3, \"shapes\": []}]", "\"h\" must be positive"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 5000, \"h\": 4, \"shapes\": []}]", "\"w\" is above 4096"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4.5, \"h\": 4, \"shapes\": []}]", "expected an integer for \"w\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4}]", "sprite \"a\": missing \"frames\""},
      {Loader::Sprites,
       "[{\"name\": \"spr_x\", \"w\": 4, \"h\": 4, \"frames\": [[], [], [{\"circle\": [0, 0, 2]}]]}]",
       "sprite \"spr_x\": frame 2: shape 0: unknown shape kind"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"rect\": [0,0,1,1], \"ellipse\": [0,0,1,1]}]}]",
       "more than one shape kind"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [7]}]", "shape 0: expected a shape object"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"rect\": [0, 0, 1]}]}]",
       "\"rect\" needs 4 numbers"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"rect\": [0, 0, 1, \"2\"]}]}]",
       "expected a number for \"rect\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"rect\": [0, 0, 1, 1], \"fil\": \"#fff\"}]}]",
       "unknown field \"fil\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"rect\": [0, 0, 1, 1], \"fill\": \"#12345\"}]}]",
       "bad colour \"#12345\" for \"fill\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"rect\": [0, 0, 1, 1], \"fill\": 255}]}]",
       "expected a string for \"fill\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"polygon\": [0, 0, 1, 1, 2]}]}]",
       "needs at least 6 numbers"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"line\": [0, 0, 1, 1]}]}]",
       "missing \"outline\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"text\": \"A\"}]}]", "missing \"at\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": [{\"text\": \"A\", \"at\": [1, 1], \"align\": \"middle\"}]}]",
       "bad \"align\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"frames\": [{\"like\": 0, \"shapes\": []}]}]",
       "frame 0: \"like\" must name an earlier frame"},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"frames\": {}}]", "expected an array for \"frames\""},
      {Loader::Sprites, "[{\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": []}, {\"name\": \"a\", \"w\": 4, \"h\": 4, \"shapes\": []}]",
       "duplicate sprite \"a\""},
      {Loader::Sprites, "[{\"name\": \"k${L}\", \"w\": 4, \"h\": 4, \"shapes\": [], \"each\": [{\"L\": 1}, {\"M\": 2}]}]",
       "each 1: unknown template key \"L\""},
      {Loader::Sprites, "[{\"name\": \"k\", \"w\": 4, \"h\": 4, \"shapes\": [], \"each\": \"L\"}]",
       "expected an array for \"each\""},
      {Loader::Sounds, "[{\"name\": \"s\", \"tracks\": [{\"notes\": \"C4:1/4 H4\"}]}]",
       "sound \"s\": track 0: note 1 \"H4\": bad pitch \"H4\""},
      {Loader::Sounds, "[{\"name\": \"s\"}]", "sound \"s\": missing \"tracks\""},
      {Loader::Sounds, "[{\"name\": \"s\", \"tracks\": [{\"notes\": \"C4\"}]}, {\"name\": \"s\", \"tracks\": [{\"notes\": \"C4\"}]}]",
       "duplicate sound"},
      {Loader::Room, "[]", "expected a room object"},
      {Loader::Room, "{\"name\": \"r\", \"width\": 480}", "room \"r\": missing \"height\""},
      {Loader::Room, "{\"name\": \"r\", \"width\": 480, \"height\": 800, \"instances\": [[\"o\", \"x\", 1]]}",
       "instance 0: expected a number for \"x\""},
      {Loader::Room, "{\"name\": \"r\", \"width\": 480, \"height\": 800, \"instances\": [{\"object\": \"o\", \"x\": 1}]}",
       "instance 0: missing \"y\""},
      {Loader::Room, "{\"name\": \"r\", \"width\": 480, \"height\": 800, \"background\": {\"color\": \"red\"}}",
       "background: bad colour \"red\""},
      {Loader::Room, "{\"name\": \"r\", \"width\": 480, \"height\": 800, \"view\": [0, 0, 0, 800]}",
       "\"view\" must be between"},
      {Loader::Fonts, "{\"F\": {\"file\": [\"/no/such/a.ttf\", \"nope.otf\"], \"size\": 20}}",
       "font \"F\": no font file found (tried /no/such/a.ttf, nope.otf)"},
      {Loader::Fonts, "{\"F\": {\"file\": 5, \"size\": 20}}", "expected a path or a list of paths"},
      {Loader::Order, "[\"r_a\", \"r_b\", \"r_a\"]", "room \"r_a\" is listed twice"},
      {Loader::Order, "{\"rooms\": []}", "expected an array of room names"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The parsers get the text directly, so this path needn't exist; it serves as the name that
    // the message has to begin with.
    const std::string file = "assets/x/t.json";
    // A fresh database for each case. Many cases reuse the names "a", "s" and "r", and leftovers
    // from one case could turn the next one's fault into a duplicate.
    eng::AssetDB db;
    std::string msg = error_of([&] {
      switch (c.loader) {
        case Loader::Sprites: db.add_sprites_json(c.text, file); break;
        case Loader::Sounds: db.add_sounds_json(c.text, file); break;
        case Loader::Room: db.add_room_json(c.text, file); break;
        case Loader::Fonts: db.set_fonts_json(c.text, file); break;
        case Loader::Order: db.set_room_order_json(c.text, file); break;
      }
    });
    // The file name and the colon must come first, so that whoever edits the content knows where
    // to look whatever the fault is.
    EXPECT_THAT(msg, StartsWith(file + ": "));
    EXPECT_THAT(msg, HasSubstr(c.expect));
  }
}

// Adding a file is all or nothing: the first description here is good, the second lacks "h", and
// neither may stay.
TEST(AssetLoad, FailedFileAddsNothing) {
  eng::AssetDB db;
  std::string text = R"([{"name": "ok", "w": 4, "h": 4, "shapes": []}, {"name": "bad", "w": 4}])";
  EXPECT_THROW(db.add_sprites_json(text, "s.json"), eng::AssetError);
  EXPECT_TRUE(db.sprites().empty());
  // The same name goes in again without a duplicate error, which shows that the failed call left
  // no trace of "ok" in the name lookup either.
  db.add_sprites_json(R"([{"name": "ok", "w": 4, "h": 4, "shapes": []}])", "s.json");
  EXPECT_EQ(db.sprites().size(), 1u);
}

TEST(AssetLoad, CrossReferencesAreChecked) {
  struct Case {
    // Fills an empty database with one broken link between files. It may throw by itself, or leave
    // the fault for check_references() to find.
    std::function<void(eng::AssetDB&)> setup;
    const char* file;
    const char* expect;
  };
  // Room r_b names spr_bg before any sprite file has been added. That must be accepted, because
  // links between files are looked at in check_references() and not while adding.
  auto base = [](eng::AssetDB& db) {
    db.add_room_json(R"({"name": "r_a", "width": 10, "height": 10})", "rooms/a.json");
    db.add_room_json(R"({"name": "r_b", "width": 10, "height": 10, "background": {"sprite": "spr_bg"}})",
                     "rooms/b.json");
    db.add_sprites_json(R"([{"name": "spr_bg", "w": 4, "h": 4, "shapes": []}])", "sprites/bg.json");
  };
  const Case cases[] = {
      {[&](eng::AssetDB& db) { base(db); db.set_room_order_json(R"(["r_a", "r_b", "r_c"])", "order.json"); },
       "order.json", "room \"r_c\" is not described in any room file"},
      {[&](eng::AssetDB& db) { base(db); db.set_room_order_json(R"(["r_b"])", "order.json"); },
       "order.json", "room \"r_a\" (rooms/a.json) is missing from the order"},
      {[&](eng::AssetDB& db) {
         // These cases skip base() so that the room's own missing sprite is the single fault. The
         // order lists the room, or the check could stop at that instead.
         db.add_room_json(R"({"name": "r_a", "width": 10, "height": 10, "background": {"sprite": "spr_no"}})",
                          "rooms/a.json");
         db.set_room_order_json(R"(["r_a"])", "order.json");
       },
       "rooms/a.json", "room \"r_a\": background sprite \"spr_no\""},
      {[&](eng::AssetDB& db) {
         db.add_room_json(R"({"name": "r_a", "width": 10, "height": 10, "pictures": ["spr_no"]})", "rooms/a.json");
         db.set_room_order_json(R"(["r_a"])", "order.json");
       },
       "rooms/a.json", "room \"r_a\": picture \"spr_no\" is not described in any sprite file"},
      {[&](eng::AssetDB& db) {
         base(db);
         // The order is complete here, which leaves the unknown font in frame 1 as the one thing
         // to find. Frame 0 is empty, so the message also proves that frames are counted from 0.
         db.set_room_order_json(R"(["r_a", "r_b"])", "order.json");
         db.add_sprites_json(R"([{"name": "spr_t", "w": 4, "h": 4,
           "frames": [[], [{"text": "A", "at": [2, 2], "font": "nofont"}]]}])", "sprites/t.json");
       },
       "sprites/t.json", "sprite \"spr_t\": frame 1: font \"nofont\" is not in fonts.json"},
      {[&](eng::AssetDB& db) {
         base(db);
         db.add_sprites_json(R"([{"name": "spr_bg", "w": 4, "h": 4, "shapes": []}])", "sprites/other.json");
       },
       "sprites/other.json", "duplicate sprite \"spr_bg\" (also in sprites/bg.json)"},
      {[&](eng::AssetDB& db) { base(db); db.add_room_json(R"({"name": "r_a", "width": 1, "height": 1})", "rooms/c.json"); },
       "rooms/c.json", "room \"r_a\": duplicate room (also in rooms/a.json)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    eng::AssetDB db;
    // Setup and check run under the same error_of(), so a fault counts whether it shows while
    // adding, or in the final check.
    std::string msg = error_of([&] {
      c.setup(db);
      db.check_references();
    });
    // The blame must fall on the file that holds the bad link: the order file for an unlisted
    // room, the later of two files for a duplicate.
    EXPECT_THAT(msg, StartsWith(std::string(c.file) + ": "));
    EXPECT_THAT(msg, HasSubstr(c.expect));
  }
  eng::AssetDB good;
  base(good);
  // The order lists the rooms the other way round from how they were added: it must name the same
  // set, not the same sequence.
  good.set_room_order_json(R"(["r_b", "r_a"])", "order.json");
  EXPECT_NO_THROW(good.check_references());
}

// Works through load() one obstacle at a time in a single folder: each step supplies what the last
// error asked for, so the next fault comes to light.
TEST(AssetLoad, MissingTopLevelFilesAreNamed) {
  test::TempDir tmp;
  EXPECT_THAT(error_of([&] { eng::AssetDB().load(tmp.path / "nowhere"); }), HasSubstr("assets folder not found"));
  // An empty order is valid as long as there are no rooms. With it in place, fonts.json is the one
  // required file still absent.
  write_text(tmp.path / "room_order.json", "[]");
  // Compared whole, not by a part, so the message must hold the full path and nothing beyond
  // "missing file".
  EXPECT_EQ(error_of([&] { eng::AssetDB().load(tmp.path); }), (tmp.path / "fonts.json").string() + ": missing file");
  write_text(tmp.path / "fonts.json", "{}");
  write_text(tmp.path / "sprites" / "bad.json", "[{]");
  EXPECT_THAT(error_of([&] { eng::AssetDB().load(tmp.path); }),
              StartsWith((tmp.path / "sprites" / "bad.json").string() + ": JSON parse error"));
  fs::remove(tmp.path / "sprites" / "bad.json");
  // By now the sprites folder is empty and the sounds and rooms folders don't exist. That must
  // still load: only the folder itself and the two top-level files are asked for.
  EXPECT_NO_THROW(eng::AssetDB().load(tmp.path));
}

// Files are read side by side, the largest first, yet the fault reported is the first one a
// reading in order meets: sprite files by name, then sounds, then rooms.
TEST(AssetLoad, OfSeveralFaultsTheFirstInReadingOrderIsReported) {
  test::TempDir tmp;
  write_text(tmp.path / "room_order.json", R"(["r_a"])");
  write_text(tmp.path / "fonts.json", "{}");
  write_text(tmp.path / "rooms" / "r_a.json", R"({"name": "r_a", "width": 10, "height": 10})");
  // 400 valid sprites make this the largest file, and its fault sits at the very end. Read side by
  // side with the others, its error may turn up early or late, so the order of finishing must not
  // decide which one is reported.
  std::string big = R"({"sprites": [)";
  // Builds {"name": "s0", ...}, {"name": "s1", ...} and so on, with a comma before all but the
  // first.
  for (int i = 0; i < 400; ++i) big += std::string(i ? "," : "") + R"({"name": "s)" + std::to_string(i) + R"(", "w": 4, "h": 4, "shapes": []})";
  write_text(tmp.path / "sprites" / "a_small.json", R"([{"name": "x", "w": 4}])");
  write_text(tmp.path / "sprites" / "b_big.json", big + ",{]}");
  write_text(tmp.path / "sounds" / "s.json", R"([{"name": 3}])");
  // r_b.json describes r_a a second time. Its own text is valid, so the clash appears when it is
  // joined with r_a.json, which makes it the last fault in reading order.
  write_text(tmp.path / "rooms" / "r_b.json", R"({"name": "r_a", "width": 10, "height": 10})");
  const fs::path sprites = tmp.path / "sprites", sounds = tmp.path / "sounds";
  // All four faults are present at this point. Removing the reported file each time must bring up
  // the next in order: small sprite file, big sprite file, sound, room.
  EXPECT_THAT(error_of([&] { eng::AssetDB().load(tmp.path); }), StartsWith((sprites / "a_small.json").string() + ": "));
  fs::remove(sprites / "a_small.json");
  EXPECT_THAT(error_of([&] { eng::AssetDB().load(tmp.path); }), StartsWith((sprites / "b_big.json").string() + ": "));
  fs::remove(sprites / "b_big.json");
  EXPECT_THAT(error_of([&] { eng::AssetDB().load(tmp.path); }), StartsWith((sounds / "s.json").string() + ": "));
  fs::remove(sounds / "s.json");
  EXPECT_THAT(error_of([&] { eng::AssetDB().load(tmp.path); }), HasSubstr("duplicate room"));
  fs::remove(tmp.path / "rooms" / "r_b.json");
  // With the faulty files gone, the same folder loads, so the errors above came from those files
  // and not from the rest of the setup.
  eng::AssetDB db;
  db.load(tmp.path);
  EXPECT_EQ(db.rooms().size(), 1u);
  EXPECT_TRUE(db.room("r_a"));
}

TEST(AssetLoad, ShippedFontsResolve) {
  eng::AssetDB db;
  // The path starts from the source folder fixed at build time, so the test doesn't depend on the
  // directory it is run from.
  fs::path p = fs::path(TEKA_SOURCE_DIR) / "assets" / "fonts.json";
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  db.set_fonts_json(ss.str(), p.string());
  for (const char* name : {"FCOMIC", "ffcomic", "ffdrov", "ffdrov_besar", "ffdrov_big", "fontKinrow", "default", "dialog"}) {
    SCOPED_TRACE(name);
    const eng::FontDesc* f = db.font(name);
    // ASSERT, because the lines below read through the pointer.
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fs::is_regular_file(f->file));
    EXPECT_GE(f->size, 14);  // still readable on a phone
  }
}

// Every room shows at the phone's one screen size, so the window never changes scale or gains
// side bars between games; a room may be taller than its view (the menu scrolls), never narrower
// or wider. A view starts at the room's top, or a header's height above it where the room's fixed
// positions leave no room for the header.
TEST(AssetLoad, EveryShippedRoomHasThePhoneScreensView) {
  // Counts the room files, so that a wrong or empty folder fails at the end instead of passing
  // with nothing checked.
  int rooms = 0;
  for (const auto& e : fs::directory_iterator(fs::path(TEKA_SOURCE_DIR) / "assets" / "rooms")) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().filename().string());
    ++rooms;
    std::ifstream in(e.path());
    // Reads the raw JSON instead of going through AssetDB, which would fill in defaults and hide a
    // field that was left out.
    nlohmann::json room = nlohmann::json::parse(in);
    // A missing "view" becomes null and matches neither allowed value, so a shipped room has to
    // spell out its view although the loader can do without one.
    nlohmann::json view = room.value("view", nlohmann::json());
    EXPECT_TRUE(view == nlohmann::json({0, 0, 480, 800}) || view == nlohmann::json({0, -84, 480, 800})) << view;
    // The fallback 0 makes a missing width fail here, and a missing height on the next line.
    EXPECT_EQ(room.value("width", 0), 480);
    EXPECT_GE(room.value("height", 0), 800);
  }
  EXPECT_GT(rooms, 0);
}

// ---- rasteriser ----------------------------------------------------------------------------------------

const eng::Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Reads one pixel as its red, green, blue and alpha bytes. There is no bounds check here, so x and
// y must lie within the bitmap.
eng::Color px(const eng::Bitmap& bm, int x, int y) {
  const std::uint8_t* p = bm.at(x, y);
  return eng::Color{p[0], p[1], p[2], p[3]};
}

TEST(Raster, FilledShapesCoverInsideAndAntiAliasTheEdge) {
  eng::Bitmap bm(20, 20);
  // The box runs from x 4.5 to 14.5, so columns 4 and 14 are half covered and get about half of
  // 255 as alpha, while column 15 gets nothing. Both colours are the same and both gradient
  // switches are off.
  eng::fill_round_rect(bm, 4.5f, 5, 10, 10, 0, kRed, kRed, false, false);
  EXPECT_EQ(px(bm, 9, 9), kRed);
  EXPECT_EQ(px(bm, 2, 9).a, 0);
  EXPECT_EQ(px(bm, 15, 9).a, 0);
  EXPECT_NEAR(px(bm, 4, 9).a, 128, 2);  // half the pixel is inside
  EXPECT_NEAR(px(bm, 14, 9).a, 128, 2);
  EXPECT_EQ(px(bm, 4, 9).r, 255);       // straight alpha: the colour stays pure

  eng::Bitmap el(40, 40);
  eng::fill_ellipse(el, 0, 0, 40, 40, kBlue, kBlue, false, false);
  EXPECT_EQ(px(el, 20, 20), kBlue);
  EXPECT_EQ(px(el, 1, 1).a, 0);
  EXPECT_EQ(px(el, 38, 38).a, 0);
  // Adds 1 for each pixel that is neither nearly clear nor nearly solid. A circle 40 wide has a
  // rim of about 126 pixels, so the bounds 40 and 250 allow for a rim one or two pixels thick but
  // not for a hard edge or a blur.
  int partial = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) partial += px(el, x, y).a > 10 && px(el, x, y).a < 245;
  EXPECT_GT(partial, 40);   // a smooth rim all round
  EXPECT_LT(partial, 250);  // but only a rim

  eng::Bitmap rr(40, 40);
  eng::fill_round_rect(rr, 0, 0, 40, 40, 12, kRed, kRed, false, false);
  EXPECT_EQ(px(rr, 0, 0).a, 0);  // rounded corner
  EXPECT_EQ(px(rr, 20, 0), kRed);
  EXPECT_EQ(px(rr, 0, 20), kRed);
}

TEST(Raster, OutlinesLieInsideTheBox) {
  eng::Bitmap bm(30, 30);
  // A stroke of 2 in a box starting at 5 must fill columns 5 and 6 and leave 4 and 7 empty. A
  // stroke centred on the edge would fill 4 and 5 instead.
  eng::stroke_round_rect(bm, 5, 5, 20, 20, 0, 2, kRed);
  EXPECT_EQ(px(bm, 5, 15), kRed);
  EXPECT_EQ(px(bm, 6, 15), kRed);
  EXPECT_EQ(px(bm, 7, 15).a, 0);
  EXPECT_EQ(px(bm, 4, 15).a, 0);
  EXPECT_EQ(px(bm, 15, 15).a, 0);
  eng::Bitmap el(30, 30);
  // At the middle column the ring covers about the first three rows, so row 1 is well inside it.
  // The checks ask for more than 200 and not full alpha, since the curve may leave a pixel
  // slightly uncovered.
  eng::stroke_ellipse(el, 0, 0, 30, 30, 3, kBlue);
  EXPECT_EQ(px(el, 15, 15).a, 0);
  EXPECT_GT(px(el, 15, 1).a, 200);
  EXPECT_GT(px(el, 1, 15).a, 200);
}

TEST(Raster, GradientsRunTopToBottomOrLeftToRight) {
  eng::Bitmap v(10, 40), h(40, 10);
  // The last two arguments are the gradient switch and its direction: false runs top to bottom,
  // true left to right.
  eng::fill_round_rect(v, 0, 0, 10, 40, 0, kRed, kBlue, true, false);
  eng::fill_round_rect(h, 0, 0, 40, 10, 0, kRed, kBlue, true, true);
  for (const auto* bm : {&v, &h}) {
    // The opposite corners are the start and the end in both directions, so one loop serves both
    // bitmaps. The limits of 240 and 15 leave room for the end pixels not being quite pure.
    eng::Color first = px(*bm, 0, 0), last = px(*bm, bm->w - 1, bm->h - 1);
    EXPECT_GT(first.r, 240);
    EXPECT_LT(first.b, 15);
    EXPECT_LT(last.r, 15);
    EXPECT_GT(last.b, 240);
  }
  EXPECT_EQ(px(v, 0, 0), px(v, 9, 0));  // vertical: rows are flat
  EXPECT_EQ(px(h, 0, 0), px(h, 0, 9));
  // Row 20 of 40 is halfway down, where red and blue should each be near 128.
  eng::Color mid = px(v, 5, 20);
  EXPECT_NEAR(mid.r, 128, 8);
  EXPECT_NEAR(mid.b, 128, 8);
}

TEST(Raster, PolygonsUseNonzeroFillAndLinesHaveWidth) {
  eng::Bitmap bm(100, 100);
  // A five-pointed star drawn in one stroke: the centre pentagon is wound twice (even-odd leaves it empty).
  std::vector<float> star;
  for (int i = 0; i < 5; ++i) {
    // Starts at -90 degrees, which is the top because y grows downwards, and turns 144 degrees per
    // step, skipping every other point. The first corner is (50, 5), which is why the pixel at
    // (50, 8) must be filled.
    float a = -1.5708f + i * 2 * 2 * 3.14159265f / 5;
    star.push_back(50 + 45 * std::cos(a));
    star.push_back(50 + 45 * std::sin(a));
  }
  eng::fill_polygon(bm, star, kRed);
  EXPECT_EQ(px(bm, 50, 52), kRed);
  EXPECT_EQ(px(bm, 50, 8), kRed);  // near the top point
  EXPECT_EQ(px(bm, 5, 95).a, 0);
  int partial = 0;
  // Row 30 cuts through slanted edges, and some of the pixels they cross must be partly covered; a
  // fill without smoothing would give none.
  for (int x = 0; x < 100; ++x) partial += px(bm, x, 30).a > 0 && px(bm, x, 30).a < 255;
  EXPECT_GE(partial, 2);

  eng::Bitmap ln(40, 40);
  // Centred on y 20 with width 4, the line covers y 18 to 22. Row 18 is full and rows 15 and 25
  // are empty. Column 38 lies beyond the end at 35 even if the cap adds half the width.
  eng::stroke_polyline(ln, {5, 20, 35, 20}, 4, kBlue, false);
  EXPECT_EQ(px(ln, 20, 20), kBlue);
  EXPECT_EQ(px(ln, 20, 18), kBlue);
  EXPECT_EQ(px(ln, 20, 15).a, 0);
  EXPECT_EQ(px(ln, 20, 25).a, 0);
  EXPECT_EQ(px(ln, 38, 20).a, 0);
  eng::Bitmap tri(40, 40);
  // True joins the last point to the first. At row 20 that closing edge passes x of about 12.75,
  // so column 12 is lit only if the edge is drawn, while (20, 15) shows that the inside isn't
  // filled.
  eng::stroke_polyline(tri, {5, 5, 35, 5, 20, 35}, 2, kBlue, true);
  EXPECT_GT(px(tri, 12, 20).a, 100);  // the closing edge from (20,35) back to (5,5)
  EXPECT_EQ(px(tri, 20, 15).a, 0);
}

TEST(Raster, CompositesSourceOver) {
  eng::Bitmap bm(4, 4);
  // With the gradient off the second colour has no effect, so an empty one will do.
  eng::fill_round_rect(bm, 0, 0, 4, 4, 0, eng::Color{0, 0, 0, 255}, {}, false, false);
  // White at 128 of 255 over solid black gives 128, and the solid ground must stay solid: its
  // alpha is 255 before and after.
  eng::fill_round_rect(bm, 0, 0, 4, 4, 0, eng::Color{255, 255, 255, 128}, {}, false, false);
  EXPECT_NEAR(px(bm, 1, 1).r, 128, 1);
  EXPECT_EQ(px(bm, 1, 1).a, 255);
  eng::Bitmap clear(4, 4);  // onto transparent, a translucent colour keeps its own colour and alpha
  eng::fill_round_rect(clear, 0, 0, 4, 4, 0, eng::Color{10, 200, 30, 100}, {}, false, false);
  EXPECT_EQ(px(clear, 2, 2), (eng::Color{10, 200, 30, 100}));
}

TEST(Raster, ResizeAveragesArea) {
  eng::Bitmap checker(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Black and white alternate along both axes, so the whole averages 127.5. Picking single
      // texels instead of averaging areas could give all black or all white.
      std::uint8_t v = (x + y) % 2 ? 255 : 0;
      std::uint8_t* p = checker.at(x, y);
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  // 2 and 3 divide 12, giving whole blocks of 6 by 6 and 4 by 4. With 5, each target pixel spans
  // 2.4 texels and must weigh the cut ones by their share, so there only the overall average is
  // held to 127.5.
  for (int n : {2, 3, 5}) {
    SCOPED_TRACE(n);
    eng::Bitmap r = eng::resize(checker, n, n);
    ASSERT_EQ(r.w, n);
    double sum = 0;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        sum += px(r, x, y).r;
        EXPECT_EQ(px(r, x, y).a, 255);
      }
    EXPECT_NEAR(sum / (n * n), 127.5, 3);
    if (12 % n == 0) {
      EXPECT_NEAR(px(r, 0, 0).r, 127.5, 1);  // every block holds as much black as white
    }
  }
  // Transparent texels don't darken what they're averaged with.
  eng::Bitmap half(2, 1);
  // The left texel stays as created, fully transparent, and the right one becomes solid white.
  std::uint8_t* p = half.at(1, 0);
  p[0] = p[1] = p[2] = p[3] = 255;
  eng::Bitmap one = eng::resize(half, 1, 1);
  // Colour is weighted by alpha: the clear texel counts for nothing, so red stays 255, while alpha
  // averages to about 128. A plain average would turn the white grey and leave dark fringes on
  // shrunken sprites.
  EXPECT_EQ(px(one, 0, 0).r, 255);
  EXPECT_NEAR(px(one, 0, 0).a, 128, 1);
}

// Left half one colour, right half the other, which makes it visible which way a copy was turned.
// The split is w / 2 rounded down. BlockGlyphs passes the same colour twice to get a solid block.
eng::Bitmap two_tone(int w, int h, eng::Color left, eng::Color right) {
  eng::Bitmap bm(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      eng::Color c = x < w / 2 ? left : right;
      std::uint8_t* p = bm.at(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return bm;
}

TEST(Raster, BlitScalesAndRotatesCounterClockwise) {
  eng::Bitmap src = two_tone(8, 4, kRed, kBlue);
  eng::Bitmap up(20, 20);
  // The target box covers x 2 to 18 and y 2 to 10, with the colours meeting at x 10. The two empty
  // pixels lie just below it and just left of it.
  eng::blit(up, src, 2, 2, 16, 8);  // twice the size
  EXPECT_EQ(px(up, 3, 5), kRed);
  EXPECT_EQ(px(up, 16, 5), kBlue);
  EXPECT_EQ(px(up, 10, 12).a, 0);
  EXPECT_EQ(px(up, 1, 5).a, 0);

  eng::Bitmap rot(20, 20);
  // The box is given unrotated, 16 by 4, and turns about its own centre. Afterwards it stands
  // upright at about x 8 to 12 and y 2 to 18, so (4, 10), inside the box before the turn, is
  // empty.
  eng::blit(rot, src, 2, 8, 16, 4, 90);  // centred on (10,10); the right half turns to the top
  EXPECT_EQ(px(rot, 10, 4), kBlue);
  EXPECT_EQ(px(rot, 10, 15), kRed);
  EXPECT_EQ(px(rot, 4, 10).a, 0);

  eng::Bitmap big = two_tone(100, 100, kRed, kWhite);
  eng::Bitmap small(10, 10);
  eng::blit(small, big, 0, 0, 10, 10);  // a strong downscale goes through area averaging
  // Red and white meet exactly at target column 5, so columns 2 and 7 must come out pure; a blend
  // here would mean the averaging reaches across too many texels.
  EXPECT_EQ(px(small, 2, 5), kRed);
  EXPECT_EQ(px(small, 7, 5), kWhite);
}

// Text is a solid block 8 px per byte by 10 px; emoji a solid square of twice the asked size (the
// renderer must scale it down).
class BlockGlyphs : public eng::GlyphSource {
 public:
  // The font name and the size of each text request, in call order, so a test can see what the
  // renderer asked for and how often. Emoji requests aren't recorded.
  std::vector<std::string> fonts;
  std::vector<int> sizes;
  // The asked size is noted but doesn't change the block: "AB" is 16 by 10 even at size 14. That
  // keeps the expected pixels easy to work out, and the size is checked through the record.
  eng::Bitmap render_text(const eng::FontDesc& font, int p, const std::string& text, eng::Color c) override {
    fonts.push_back(font.name);
    sizes.push_back(p);
    return two_tone(static_cast<int>(text.size()) * 8, 10, c, c);
  }
  eng::Bitmap render_emoji(const std::string&, int p) override { return two_tone(2 * p, 2 * p, kBlue, kBlue); }
};

// The first column from the left in row y that is more than half opaque, or -1 if the row has
// none.
int first_opaque_x(const eng::Bitmap& bm, int y) {
  for (int x = 0; x < bm.w; ++x)
    if (px(bm, x, y).a > 128) return x;
  return -1;
}

TEST(Raster, RendersSpriteFramesWithTextAndEmoji) {
  eng::AssetDB db;
  // A font entry needs a file that exists, and any will do, as BlockGlyphs draws the text without
  // opening it.
  db.set_fonts_json(R"({"default": {"file": ")" + (fs::path(TEKA_SOURCE_DIR) / "CMakeLists.txt").string() +
                        R"(", "size": 20}})",
                    "fonts.json");
  // The four frames try left, right and centred text and an emoji. check_references() isn't
  // called, so the unknown font name in the second frame gets through to the renderer, which has
  // to fall back to the default.
  db.add_sprites_json(R"([{"name": "s", "w": 60, "h": 40,
    "base": [{"rect": [0, 0, 60, 40], "fill": "#ffffff"}],
    "frames": [
      [{"text": "AB", "at": [10, 20], "align": "left", "fill": "#ff0000"}],
      [{"text": "AB", "at": [50, 20], "align": "right", "fill": "#ff0000", "font": "unknown_is_default", "size": 14}],
      [{"text": "ABCD", "at": [30, 20], "fill": "#ff0000", "shadow": 2, "shadow_color": "#0000ff"}],
      [{"emoji": "x", "at": [30, 20], "size": 16}]]}])",
                      "s.json");
  const eng::SpriteDesc& s = *db.sprite("s");
  BlockGlyphs glyphs;

  // "AB" is 16 by 10 with its left edge at x 10 and its middle at y 20, so it fills columns 10 to
  // 25 and rows 15 to 24. The checks sit on both sides of those borders to catch a shift of one
  // pixel.
  eng::Bitmap f0 = eng::render_sprite_frame(s, 0, db, &glyphs);
  ASSERT_EQ(f0.w, 60);
  EXPECT_EQ(first_opaque_x(f0, 20), 0);   // the white base
  EXPECT_EQ(px(f0, 9, 20), kWhite);
  EXPECT_EQ(px(f0, 10, 20), kRed);       // left edge at x
  EXPECT_EQ(px(f0, 25, 20), kRed);
  EXPECT_EQ(px(f0, 26, 20), kWhite);
  EXPECT_EQ(px(f0, 12, 15), kRed);       // 10 px high, centred on y
  EXPECT_EQ(px(f0, 12, 14), kWhite);
  EXPECT_EQ(px(f0, 12, 24), kRed);
  EXPECT_EQ(px(f0, 12, 25), kWhite);
  EXPECT_EQ(glyphs.sizes.back(), 0);     // the font's own size
  EXPECT_EQ(glyphs.fonts.back(), "default");

  // Right-aligned at x 50, the 16 columns are 34 to 49; x itself is the first column outside.
  eng::Bitmap f1 = eng::render_sprite_frame(s, 1, db, &glyphs);
  EXPECT_EQ(px(f1, 49, 20), kRed);  // right edge at x
  EXPECT_EQ(px(f1, 50, 20), kWhite);
  EXPECT_EQ(px(f1, 34, 20), kRed);
  EXPECT_EQ(px(f1, 33, 20), kWhite);
  EXPECT_EQ(glyphs.sizes.back(), 14);

  // Four letters are 32 wide and end at column 45 and row 24. The shadow, moved by 2, ends at
  // column 47 and row 26, so the first blue check is its last corner and the red one shows that
  // the text lies on top.
  eng::Bitmap f2 = eng::render_sprite_frame(s, 2, db, &glyphs);
  EXPECT_EQ(px(f2, 14, 20), kRed);     // centred: 32 px wide from x=14
  EXPECT_EQ(px(f2, 13, 20), kWhite);
  EXPECT_EQ(px(f2, 47, 26), kBlue);    // the shadow peeks out 2 px right and down
  EXPECT_EQ(px(f2, 45, 24), kRed);

  // The source hands back 32 by 32 for a request of 16. Scaled down and centred it covers columns
  // 22 to 37 and rows 12 to 27; drawn at its given size it would spill over 21 and 38.
  eng::Bitmap f3 = eng::render_sprite_frame(s, 3, db, &glyphs);
  EXPECT_EQ(px(f3, 22, 12), kBlue);    // 16 px, centred on (30,20)
  EXPECT_EQ(px(f3, 37, 27), kBlue);
  EXPECT_EQ(px(f3, 21, 20), kWhite);
  EXPECT_EQ(px(f3, 38, 20), kWhite);

  eng::Bitmap wrapped = eng::render_sprite_frame(s, 5, db, &glyphs);  // frame 5 of 4 is frame 1
  EXPECT_EQ(wrapped.px, f1.px);
  eng::Bitmap bare = eng::render_sprite_frame(s, 0, db, nullptr);  // no glyphs: text skipped
  EXPECT_EQ(px(bare, 12, 20), kWhite);
}

// A whole-screen picture drawn in bands of rows on several threads, and a shorter one with the
// same shapes drawn whole. Their common rows must agree to the bit, for every kind of shape
// across the bands' edges (rotated and plain text with outline and shadow, emoji, strokes).
TEST(Raster, PictureDrawnInBandsEqualsOneDrawnWhole) {
  eng::AssetDB db;
  db.set_fonts_json(R"({"default": {"file": ")" + (fs::path(TEKA_SOURCE_DIR) / "CMakeLists.txt").string() +
                        R"(", "size": 20}})",
                    "fonts.json");
  // Both sprites take this same list, so their first 200 rows should match. The gradient runs over
  // the rectangle's 800 rows and not over the bitmap's height, so it has the same shade per row in
  // the strip, where the rest is cut off.
  const std::string shapes = R"([
      {"rect": [0, 0, 480, 800], "fill": "#4fd2ff", "fill2": "#9a63f0"},
      {"ellipse": [20, 10, 300, 150], "fill": "#ffffff80", "outline": "#203040", "outline_w": 3},
      {"polygon": [240, 5, 470, 90, 300, 190, 200, 60], "fill": "#ff000090", "outline": "#000000", "outline_w": 2},
      {"line": [0, 20, 480, 170], "outline": "#00ff00c0", "outline_w": 5},
      {"rect": [40, 25, 200, 100], "r": 18, "fill": "#ffd93b", "outline": "#ffffff", "outline_w": 4},
      {"text": "TEKA", "at": [240, 64], "size": 40, "fill": "#ff5c8a", "outline": "#ffffff", "outline_w": 9,
       "rotation": -7, "shadow": 2.5, "shadow_color": "#00000080"},
      {"text": "RIA", "at": [120, 97], "fill": "#3a1d6e", "outline": "#ffffff", "outline_w": 2, "align": "left"},
      {"emoji": "x", "at": [400, 60], "size": 72, "rotation": 12},
      {"emoji": "y", "at": [60, 150], "size": 30}])";
  db.add_sprites_json(R"([{"name": "screen", "w": 480, "h": 800, "shapes": )" + shapes +
                          R"(}, {"name": "strip", "w": 480, "h": 200, "shapes": )" + shapes + "}]",
                      "s.json");
  BlockGlyphs glyphs;
  // The thread count is set through a free function and not per picture, so it must be set before
  // each render. The test ends with it at 1, which later tests in the same process inherit.
  eng::set_picture_threads(4);
  eng::Bitmap screen = eng::render_sprite_frame(*db.sprite("screen"), 0, db, &glyphs);
  eng::set_picture_threads(1);
  eng::Bitmap strip = eng::render_sprite_frame(*db.sprite("strip"), 0, db, &glyphs);
  // Four bytes per pixel. Checked before the comparison, so that the loop below can't read past
  // the strip.
  ASSERT_EQ(strip.px.size(), 480u * 200 * 4);
  int differing = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 480; ++x) differing += std::memcmp(screen.at(x, y), strip.at(x, y), 4) != 0;
  EXPECT_EQ(differing, 0);
  // Per picture one request for "TEKA", one for its shadow and one for "RIA". A request per band
  // would push the count above 6.
  EXPECT_EQ(glyphs.fonts.size(), 2u * 3);  // each text (and its shadow) asked for once a picture, bands or not
}

// ---- synthesiser ---------------------------------------------------------------------------------------

eng::SoundDesc sound_of(const std::string& text) {
  eng::SoundDesc s;
  // The description is kept as parsed JSON and shared by pointer. Bad descriptions surface on the
  // next line, where working out the duration throws.
  s.spec = std::make_shared<nlohmann::json>(nlohmann::json::parse(text));
  s.duration = eng::sound_duration(*s.spec);
  return s;
}

// Loudness of the samples from "from" up to but not including "to", as a share of full scale. The
// default end means the end of the sound, a larger end is cut back to it, and an empty range gives
// 0.
double rms(const std::vector<std::int16_t>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, v.size());
  double acc = 0;
  for (std::size_t i = from; i < to; ++i) acc += double(v[i]) * v[i];
  return to > from ? std::sqrt(acc / double(to - from)) / 32767.0 : 0;
}

// Pitch within a window, by the first clear dip of the cumulative-mean normalised difference (YIN).
double pitch_hz(const eng::Pcm& p, double from_s, double to_s) {
  // The longest period tried is a fiftieth of a second, so pitches of 50 Hz or less aren't found.
  // At 44100 samples a second that is 882 samples.
  const int max_lag = p.rate / 50;
  std::size_t a = std::size_t(from_s * p.rate), b = std::min(p.samples.size(), std::size_t(to_s * p.rate));
  // The window must be longer than two of the longest periods, which is 40 ms at any rate. A
  // shorter one, or one beyond the end of the sound, gives 0 for no pitch.
  if (b <= a + 2 * std::size_t(max_lag)) return 0;
  // Leaves max_lag samples free at the end, so that i + lag in the inner loop stays within the
  // window.
  std::size_t win = b - a - std::size_t(max_lag);
  double running = 0, best = 1e9;
  int best_lag = 0;
  for (int lag = 1; lag < max_lag; ++lag) {
    double d = 0;
    for (std::size_t i = a; i < a + win; ++i) {
      // Compares the sound with itself moved by lag samples. When the lag equals one period the
      // two nearly cancel and the sum drops towards 0.
      double e = double(p.samples[i]) - p.samples[i + std::size_t(lag)];
      d += e * e;
    }
    running += d;
    // Divides this lag's sum by the average of all sums so far. Lag 1 therefore gives 1 and can't
    // be taken for a dip, although neighbouring samples are close. In pure silence the value stays
    // 1 too, and no pitch is found.
    double nd = running > 0 ? d * lag / running : 1;
    if (nd < 0.15) {  // keep descending to the bottom of this dip
      if (nd < best) best = nd, best_lag = lag;
      continue;
    }
    // The first dip has been left, so the search ends. Going on would reach two or three periods,
    // which match as well and would report the note an octave or more too low.
    if (best_lag) break;
  }
  // Periods are whole samples, so the result comes in steps: at 44100, lag 100 gives 441 Hz and
  // lag 101 about 437 Hz. That is fine for comparing notes but too coarse for tuning.
  return best_lag ? double(p.rate) / best_lag : 0;
}

TEST(Synth, DurationMatchesTheRenderedLength) {
  // The two loops don't fill their bars: 13 eighths are 6.5 beats and round up to 8, which is 3.75
  // s at 128 bpm, and one beat in a bar of three becomes 1.8 s at 100 bpm. The first two end with
  // a release or echoes.
  const char* specs[] = {
      R"({"tracks": [{"notes": "C4:1/4", "adsr": [0.01, 0.1, 0.5, 0.2]}]})",
      R"({"bpm": 90, "tracks": [{"notes": "C4:1/8 D4 E4:1/4. (R:2b)*2 X:0.1s", "wave": "noise"},
                                 {"notes": "G3+B3+D4:1/2", "wave": "saw", "echo": {"time": 0.1, "repeats": 2}}]})",
      R"({"bpm": 128, "loop": true, "tracks": [{"notes": "(C4:1/8)*13", "adsr": [0.01, 0.1, 0.5, 0.3]}]})",
      R"({"bpm": 100, "loop": true, "beats_per_bar": 3, "tracks": [{"notes": "C4:1b", "wave": "square"}]})",
  };
  for (const char* text : specs) {
    SCOPED_TRACE(text);
    eng::SoundDesc s = sound_of(text);
    for (int rate : {22050, 44100}) {
      eng::Pcm p = eng::synthesize(s, rate);
      EXPECT_EQ(p.rate, rate);
      EXPECT_NEAR(double(p.samples.size()) / rate, s.duration, 0.5 / rate + 1e-9);  // to the nearest sample
    }
  }
}

TEST(Synth, NoteTextTiming) {
  // 120 bpm: a beat is 0.5 s, a whole note 2 s.
  auto dur = [](const std::string& notes, const std::string& extra = "") {
    // The extra fields are pasted in before "notes", so a non-empty extra must end with a comma.
    // The notes are pasted as raw JSON, quotes included. The release is set to 0.1 s, the + 0.1 in
    // the sums below.
    return eng::sound_duration(nlohmann::json::parse(R"({"tracks": [{"adsr": [0.01, 0.1, 0.5, 0.1], )" + extra +
                                                     R"("notes": )" + notes + "}]}"));
  };
  // D4 has no length of its own and takes over the eighth before it. The dotted quarter is 0.5 +
  // 0.25 s, and the two-beat rest played twice adds 2 s.
  EXPECT_NEAR(dur(R"("C4:1/8 D4 E4:1/4. (R:2b)*2 X:0.1s")"), 0.25 + 0.25 + 0.75 + 2 + 0.1 + 0.1, 1e-9);
  EXPECT_NEAR(dur(R"("C4")"), 0.5 + 0.1, 1e-9);  // a quarter note by default
  EXPECT_NEAR(dur(R"("C4:0.125 R:3/8")"), 1.0, 1e-9);  // a trailing rest counts, the release hides in it
  // The list form of the same notation: a bare number is a fraction of a whole note, a string is
  // read like the text form, and whole notes as text may be mixed in.
  EXPECT_NEAR(dur(R"([["C4", 0.125], ["R", "1b"], "E4:1/8"])"), 0.25 + 0.5 + 0.25 + 0.1, 1e-9);
  // A gate of 0.5 sounds the note for half of its 0.5 s. Then come the release of 0.1 s and three
  // echoes 0.2 s apart, 0.95 s in all.
  EXPECT_NEAR(dur(R"("C4:1/4")", R"("gate": 0.5, "echo": {"time": 0.2, "repeats": 3}, )"), 0.25 + 0.1 + 0.6, 1e-9);
  EXPECT_NEAR(dur(R"("C4:1/4")", R"("echo": {"time": 0.2, "repeats": 3}, )"), 0.5 + 0.1 + 0.6, 1e-9);
  // Groups nest, and the rest takes over the sixteenth from inside the inner group: three
  // sixteenths of 0.125 s, three times over.
  EXPECT_NEAR(dur(R"("((C4:1/16)*2 R)*3")"), 9 * 0.125, 1e-9);
  // Loops are whole bars: 5 beats round up to 2 bars of 4, 7 beats to 3 bars of 3.
  EXPECT_NEAR(eng::sound_duration(nlohmann::json::parse(R"({"loop": true, "tracks": [{"notes": "C4:5b"}]})")), 4.0, 1e-9);
  // Seven beats round up to nine, 4.5 s. The release of 2 s adds nothing, because a loop's tail
  // folds back to its start; added on, it would give another bar.
  EXPECT_NEAR(eng::sound_duration(nlohmann::json::parse(
                  R"({"loop": true, "beats_per_bar": 3, "tracks": [{"notes": "C4:7b", "adsr": [0, 0, 1, 2]}]})")),
              4.5, 1e-9);
}

TEST(Synth, PitchesAreInTune) {
  struct Case {
    const char* notes;
    int transpose;
    double hz;
  };
  const Case cases[] = {{"A4:1s", 0, 440}, {"C4:1s", 0, 261.63}, {"Bb3:1s", 0, 233.08}, {"F#5:1s", 0, 739.99},
                        {"A4:1s", 12, 880}, {"330hz:1s", 0, 330}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notes);
    // The innermost braces form the track object, the next pair the array holding that single
    // track.
    nlohmann::json j = {{"tracks", {{{"wave", "sine"}, {"notes", c.notes}, {"transpose", c.transpose}}}}};
    eng::SoundDesc s;
    // The duration is left unset, as synthesize() works from the description itself.
    s.spec = std::make_shared<nlohmann::json>(j);
    eng::Pcm p = eng::synthesize(s, 44100);
    int crossings = 0;
    // Counts changes of sign over the first second. A sine has two per cycle, so 440 Hz gives
    // about 880 crossings; other wave shapes could cross more often.
    for (std::size_t i = 1; i < std::size_t(p.rate); ++i) crossings += (p.samples[i - 1] < 0) != (p.samples[i] < 0);
    EXPECT_NEAR(crossings / 2.0, c.hz, 2.0);
  }
}

TEST(Synth, LoudMixesSoftClipWithoutWrapping) {
  eng::SoundDesc s = sound_of(R"({"volume": 2, "tracks": [
    {"wave": "square", "volume": 4, "adsr": [0.01, 0, 1, 0.05], "notes": "A2:1s"},
    {"wave": "square", "volume": 4, "adsr": [0.01, 0, 1, 0.05], "notes": "A2:1s"}]})");
  eng::Pcm p = eng::synthesize(s);
  // Overdriven far past full scale: the middle is a flat-topped square near ±full scale, with
  // no sample wrapped round to the other sign.
  std::size_t from = p.rate / 10, to = p.rate * 9 / 10;
  int peak = 0;
  double mean_abs = 0;
  for (std::size_t i = from; i < to; ++i) {
    // Widened to int before abs(). A sample of -32768 would count as 32768 and fail the limit
    // below.
    peak = std::max(peak, std::abs(int(p.samples[i])));
    mean_abs += std::abs(int(p.samples[i]));
  }
  mean_abs /= double(to - from);
  EXPECT_LE(peak, 32767);
  EXPECT_GT(peak, 32000);
  // With the peak near full scale, an average this high means that almost every sample sits at the
  // flat top or bottom.
  EXPECT_GT(mean_abs, 30000);
}

TEST(Synth, EnvelopesStartAndEndSilentAndLoopsWrapTheirTails) {
  eng::SoundDesc once = sound_of(R"({"tracks": [{"wave": "square", "volume": 1, "notes": "C4:1/4"}]})");
  eng::Pcm p = eng::synthesize(once);
  ASSERT_GT(p.samples.size(), 100u);
  // A sound that starts or stops at a high value makes a click. 400 is a little over 1 percent of
  // full scale.
  EXPECT_LT(std::abs(p.samples.front()), 400);
  EXPECT_LT(std::abs(p.samples.back()), 400);
  EXPECT_GT(rms(p.samples), 0.2);

  // The note holds to the loop point and its release carries on from the start.
  eng::SoundDesc loop = sound_of(R"({"loop": true, "tracks": [{"wave": "sine", "volume": 1, "adsr": [0.01, 0, 1, 0.3],
    "notes": "R:1/2 A3:1/2"}]})");
  eng::Pcm l = eng::synthesize(loop);
  ASSERT_EQ(l.samples.size(), std::size_t(l.rate * 2));  // one bar
  // The loop opens with a rest, so what sounds in this first tenth of a second can only be the
  // release of the last note, wrapped round from the end.
  EXPECT_GT(rms(l.samples, 0, l.rate / 10), 0.2);
  // The step from the last sample back to the first, as heard on repeat. It may not be larger than
  // the largest step inside the sound, with a little slack, or the seam would click.
  int jump = std::abs(int(l.samples.front()) - int(l.samples.back()));
  int step = 0;
  for (std::size_t i = 1; i < l.samples.size(); ++i)
    step = std::max(step, std::abs(int(l.samples[i]) - int(l.samples[i - 1])));
  EXPECT_LE(jump, step + 50);
}

TEST(Synth, IsDeterministic) {
  eng::SoundDesc s = sound_of(R"({"tracks": [{"wave": "noise", "notes": "X:0.2s"}, {"wave": "saw", "notes": "C3:0.2s"}]})");
  // Renders twice and compares every sample. The noise wave is the critical part: its random
  // numbers must start from the same state on each call.
  EXPECT_EQ(eng::synthesize(s).samples, eng::synthesize(s).samples);
}

TEST(Synth, MalformedDescriptionsThrow) {
  struct Case {
    const char* text;
    const char* expect;
  };
  // Some cases are about limits: three nested repeats of 256 make over 16 million notes from a
  // short text, and 20 whole notes at 20 bpm last 240 s. The delimiter j is needed where a text
  // contains a bracket followed by a quote, which would end a plain raw string.
  const Case cases[] = {
      {R"([1])", "expected a sound object"},
      {R"({})", "missing \"tracks\""},
      {R"({"tracks": []})", "non-empty"},
      {R"({"tracks": {}})", "non-empty"},
      {R"({"tracks": [5]})", "track 0: expected a track object"},
      {R"({"tracks": [{}]})", "track 0: missing \"notes\""},
      {R"({"tracks": [{"notes": ""}]})", "no notes"},
      {R"({"tracks": [{"notes": 5}]})", "expected note text"},
      {R"({"tracks": [{"notes": "C4", "wave": "organ"}]})", "unknown wave \"organ\""},
      {R"({"tracks": [{"notes": "C4", "wave": 3}]})", "expected a string for \"wave\""},
      {R"({"tracks": [{"notes": "C4:1/0"}]})", "bad duration \"1/0\""},
      {R"({"tracks": [{"notes": "C4:-1"}]})", "bad duration"},
      {R"({"tracks": [{"notes": "C4:1/4x"}]})", "bad duration"},
      {R"({"tracks": [{"notes": "C10"}]})", "bad pitch \"C10\""},
      {R"({"tracks": [{"notes": "C4+"}]})", "bad pitch \"\""},
      {R"({"tracks": [{"notes": "5hz"}]})", "bad pitch"},
      {R"({"tracks": [{"notes": "(C4 D4"}]})", "unclosed \"(\""},
      {R"j({"tracks": [{"notes": "C4)"}]})j", "\")\" without \"(\""},
      {R"({"tracks": [{"notes": "(C4)*0"}]})", "repeat count"},
      {R"j({"tracks": [{"notes": "((((((((((C4))))))))))"}]})j", "nested too deeply"},
      {R"({"tracks": [{"notes": "(((C4:1/64)*256)*256)*256"}]})", "more than"},
      {R"({"bpm": 20, "tracks": [{"notes": "(C4:1/1)*20"}]})", "longer than"},
      {R"({"tracks": [{"notes": [["C4"]]}]})", "note 0: expected"},
      {R"({"tracks": [{"notes": [["C4", true]]}]})", "expected a duration"},
      {R"({"tracks": [{"notes": "C4", "adsr": [0.1, 0.1, 0.5]}]})", "\"adsr\" needs"},
      {R"({"tracks": [{"notes": "C4", "adsr": [0.1, 0.1, 1.5, 0.1]}]})", "\"adsr\" must be between 0 and 1"},
      {R"({"tracks": [{"notes": "C4", "volume": "loud"}]})", "expected a number for \"volume\""},
      {R"({"tracks": [{"notes": "C4", "filter": {"type": "notch", "from": 100}}]})", "filter: \"type\" needs"},
      {R"({"tracks": [{"notes": "C4", "filter": {"type": "lowpass"}}]})", "filter: missing \"from\""},
      {R"({"tracks": [{"notes": "C4", "echo": {"time": 0.1, "feedback": 1.5}}]})", "echo: \"feedback\""},
      {R"({"tracks": [{"notes": "C4", "vibrato": 5}]})", "\"vibrato\" needs"},
      {R"({"tracks": [{"notes": "C4", "atack": 5}]})", "track 0: unknown field \"atack\""},
      {R"({"bpm": 0, "tracks": [{"notes": "C4"}]})", "\"bpm\" must be between"},
      {R"({"loop": 1, "tracks": [{"notes": "C4"}]})", "\"loop\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsed outside error_of(), since the texts are valid JSON; the fault lies in what they
    // describe.
    nlohmann::json j = nlohmann::json::parse(c.text);
    // Working out the duration is enough to reject a bad description, even in fields that don't
    // affect the length, such as vibrato. So faults show up at loading, before any sound is
    // rendered.
    EXPECT_THAT(error_of([&] { eng::sound_duration(j); }), HasSubstr(c.expect));
  }
}

// ---- the game's own sounds -----------------------------------------------------------------------------

TEST(SharedSounds, EachSoundsLikeItsRole) {
  fs::path p = fs::path(TEKA_SOURCE_DIR) / "assets" / "sounds" / "shared.json";
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  eng::AssetDB db;
  db.add_sounds_json(ss.str(), p.string());
  struct Role {
    const char* name;
    // Bounds for the length in seconds, both included.
    double min_s, max_s;
  };
  const Role roles[] = {{"STOMBOL", 0.03, 0.1},   {"snd_pop", 0.05, 0.12},  {"snd_hapus", 0.1, 0.25},
                        {"SDBENAR", 0.4, 0.8},    {"SDSALAHXX", 0.35, 0.7}, {"sdmenyapu", 0.9, 1.5},
                        {"SDFINISH", 1.2, 1.9},   {"sdbacks", 8, 16}};
  for (const auto& r : roles) {
    SCOPED_TRACE(r.name);
    const eng::SoundDesc* s = db.sound(r.name);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->duration, r.min_s);
    EXPECT_LE(s->duration, r.max_s);
    eng::Pcm pcm = eng::synthesize(*s);
    // Measured over the whole sound, so one that is silent or has just a brief peak fails.
    EXPECT_GT(rms(pcm.samples), 0.04);
    int peak = 0;
    for (auto v : pcm.samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_LT(peak, 32000);  // mixed with headroom, not leaning on the soft clipper
  }

  // Music loops on whole bars.
  const eng::SoundDesc& music = *db.sound("sdbacks");
  const nlohmann::json& spec = *music.spec;
  ASSERT_TRUE(spec.value("loop", false));
  // Seconds per bar of four beats: 2 s at 120 bpm. The duration divided by it must be a whole
  // number, or the beat would stumble at each repeat.
  double bar = 4 * 60.0 / spec.value("bpm", 120.0);
  double bars = music.duration / bar;
  EXPECT_NEAR(bars, std::round(bars), 1e-9);
  // The fallback is 0 here, not 120 as above, so the music has to state its tempo.
  EXPECT_GE(spec.value("bpm", 0.0), 110);
  EXPECT_LE(spec.value("bpm", 0.0), 130);

  // Right goes up, wrong goes low and down.
  eng::Pcm right = eng::synthesize(*db.sound("SDBENAR"));
  // The later note must be well over half as high again as the first. The windows avoid the start
  // of the sound and are longer than the 40 ms that pitch_hz() needs.
  EXPECT_GT(pitch_hz(right, 0.23, 0.4), 1.6 * pitch_hz(right, 0.005, 0.065));
  eng::Pcm wrong = eng::synthesize(*db.sound("SDSALAHXX"));
  // One window in each of the two notes, with a gap between them so that the change of pitch falls
  // into neither.
  double first = pitch_hz(wrong, 0.02, 0.14), second = pitch_hz(wrong, 0.25, 0.42);
  EXPECT_LT(first, 400);
  EXPECT_LT(second, first);
}

}  // namespace
