#pragma once
// Sprite frames rasterised ahead of use. Drawing a sprite description takes milliseconds (a
// background tens of them), too long for a frame: in a window, the frames a room shows on entry
// are drawn on a thread of their own before it is entered (the first rooms from the start, a
// game's room while its tile waits), and handed to the backend a few per frame. A frame asked for
// before it is ready is drawn there and then, as headless runs do. What the rooms left drew is
// freed once the kept pictures pass a budget, unless a room that may follow asked for it.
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

// A picture to draw ahead: one frame of a sprite, or (frame -1) each of its frames.
struct PictureWant {
  int spr = -1;
  int frame = -1;
};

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
  // Starts drawing, in the background, the pictures a room about to come shows in its first
  // frames; they are kept through the next room's entry (`keep`: for good). An urgent room (about
  // to be entered) goes ahead of everything waiting. Each frame of a sprite of many frames, one
  // per level, is left out: its objects name the frame their state leads to.
  void prepare(const std::vector<PictureWant>& wants, bool urgent, bool keep = false);
  // Whether every picture wanted is drawn.
  bool ready(const std::vector<PictureWant>& wants) const;
  // Whether every picture asked for ahead is drawn.
  bool idle() const;
  // A room was entered: pictures it did not ask for (nor the room before it for it) may go.
  void room_entered();
  // Uploads frames the background has finished, for at most `budget`; then, past the memory
  // budget, frees the pictures of rooms left longest ago.
  void collect(std::chrono::microseconds budget);
  // Bytes of the pictures uploaded and kept, four a pixel.
  std::size_t kept_bytes() const;
  // Frees a picture only once the kept ones pass `bytes` (the default keeps what a few rooms show).
  void set_budget(std::size_t bytes) { budget_ = bytes; }
  // The frames drawn on first use (in the frame that asked for them) since the last call.
  struct Late {
    int spr, frame;
    double ms;
  };
  std::vector<Late> take_late();

 private:
  enum class State : unsigned char { None, Queued, Working, Done, Uploaded };
  struct Slot {
    State state = State::None;
    ImageId id = -1;
    Bitmap bm;
    std::uint64_t hash = 0;  // of the pixels, once uploaded
    std::uint64_t used = 0;  // the room (counted in entries) that last drew or asked for it
    bool shown = false;      // asked for since it was last drawn
  };
  // A frame described exactly as an earlier one is that frame.
  Slot& slot(int spr, int frame) {
    auto& frames = slots_[static_cast<std::size_t>(spr)];
    return frames[static_cast<std::size_t>(same_[static_cast<std::size_t>(spr)][static_cast<std::size_t>(frame)])];
  }
  ImageId upload(int spr, Slot& s);
  // The slots a want stands for, each once.
  template <class F>
  void each_slot(const PictureWant& w, F&& fn) const;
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
  std::vector<Late> late_;
  std::vector<std::thread> workers_;
  bool stop_ = false;
  int working_ = 0;
  std::uint64_t room_ = 1;
  std::size_t bytes_ = 0, budget_, waiting_bytes_ = 0;
  std::size_t looked_bytes_ = 0;  // what evict() last looked over
  std::uint64_t looked_room_ = 0;
};

}  // namespace eng
