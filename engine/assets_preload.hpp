#pragma once
// Sprite frames rasterised ahead of use. Drawing a sprite description takes milliseconds (a
// background tens of them), too long for a frame: in a window, the frames a room shows on entry
// are drawn on a thread of their own before it is entered (the first rooms from the start, a
// game's room while its tile waits), and handed to the backend a few per frame. A frame asked for
// before it is ready is drawn there and then, as headless runs do. What rooms left long ago drew
// is freed once the kept pictures pass a budget.
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets.hpp"
#include "engine/backend.hpp"

namespace eng {

class ObjectRegistry;

class SpriteImages {
 public:
  SpriteImages(const AssetDB& assets, Backend& backend);
  ~SpriteImages();
  SpriteImages(const SpriteImages&) = delete;
  SpriteImages& operator=(const SpriteImages&) = delete;

  // The uploaded image of a frame (`frame` within the sprite's frames); -1 when it has none.
  // Frames that show the same pixels share one image, so a change between them changes nothing
  // on screen.
  ImageId get(int spr, int frame);
  // Starts drawing, in the background, what `room` shows on entry. An urgent room (about to be
  // entered) goes ahead of everything waiting; its pictures are kept through its entry.
  void prepare(const ObjectRegistry& objects, const RoomDesc& room, bool urgent);
  // Whether every picture `room` shows on entry is drawn (or never drawn ahead: a sprite of many
  // frames, one per level).
  bool ready(const ObjectRegistry& objects, const RoomDesc& room) const;
  // A room was entered: pictures not drawn since the room before it may go.
  void room_entered();
  // Uploads frames the background has finished, for at most `budget`; then, past the memory
  // budget, frees the pictures of rooms left longest ago.
  void collect(std::chrono::microseconds budget);
  // Bytes of the pictures uploaded and kept, four a pixel.
  std::size_t kept_bytes() const;
  // Frees a picture only once the kept ones pass `bytes` (the default keeps what a few rooms show).
  void set_budget(std::size_t bytes) { budget_ = bytes; }

 private:
  enum class State : unsigned char { None, Queued, Working, Done, Uploaded };
  struct Slot {
    State state = State::None;
    ImageId id = -1;
    Bitmap bm;
    std::uint64_t hash = 0;  // of the pixels, once uploaded
    std::uint64_t used = 0;  // the room (counted in entries) that last drew or asked for it
  };
  // A frame described exactly as an earlier one is that frame.
  Slot& slot(int spr, int frame) {
    auto& frames = slots_[static_cast<std::size_t>(spr)];
    return frames[static_cast<std::size_t>(same_[static_cast<std::size_t>(spr)][static_cast<std::size_t>(frame)])];
  }
  ImageId upload(int spr, Slot& s);
  void evict();
  void work();

  const AssetDB& assets_;
  Backend& backend_;
  std::vector<std::vector<Slot>> slots_;
  std::vector<std::vector<int>> same_;  // per frame: the first frame described alike
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<int, int>> queue_;
  std::deque<std::pair<int, int>> done_;
  std::vector<std::thread> workers_;
  bool stop_ = false;
  std::uint64_t room_ = 1;
  std::size_t bytes_ = 0, budget_, waiting_bytes_ = 0;
};

// The sprites a room shows when entered: its background and its objects' own sprites.
std::vector<int> room_sprites(const AssetDB& assets, const ObjectRegistry& objects, const RoomDesc& room);

}  // namespace eng
