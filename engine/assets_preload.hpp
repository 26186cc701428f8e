#pragma once
// Sprite frames rasterised ahead of use. Drawing a sprite description takes milliseconds (a
// background tens of them), too long for a frame: in a window, the frames every room shows on
// entry are drawn on a thread of their own from the start, and handed to the backend a few per
// frame. A frame asked for before it is ready is drawn there and then, as headless runs do.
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
  // Starts drawing, in the background, what the rooms show on entry: first `first_room`, then
  // the rest in room order.
  void preload_rooms(const ObjectRegistry& objects, int first_room);
  // Uploads frames the background has finished, for at most `budget`.
  void collect(std::chrono::microseconds budget);

 private:
  enum class State : unsigned char { None, Queued, Working, Done, Uploaded };
  struct Slot {
    State state = State::None;
    ImageId id = -1;
    Bitmap bm;
    std::uint64_t hash = 0;  // of the pixels, once uploaded
  };
  // A frame described exactly as an earlier one is that frame.
  Slot& slot(int spr, int frame) {
    auto& frames = slots_[static_cast<std::size_t>(spr)];
    return frames[static_cast<std::size_t>(same_[static_cast<std::size_t>(spr)][static_cast<std::size_t>(frame)])];
  }
  ImageId upload(int spr, Slot& s);
  void work();

  const AssetDB& assets_;
  Backend& backend_;
  std::vector<std::vector<Slot>> slots_;
  std::vector<std::vector<int>> same_;  // per frame: the first frame described alike
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::pair<int, int>> queue_;
  std::deque<std::pair<int, int>> done_;
  std::thread worker_;
  bool stop_ = false;
};

// The sprites a room shows when entered: its background and its objects' own sprites.
std::vector<int> room_sprites(const AssetDB& assets, const ObjectRegistry& objects, const RoomDesc& room);

}  // namespace eng
