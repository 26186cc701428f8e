#include "engine/assets_preload.hpp"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/game.hpp"
#include "engine/raster.hpp"

namespace eng {
namespace {

// A sprite of many frames is a set of pictures, one per level: each is drawn when its level comes.
constexpr std::size_t kMaxPreloadFrames = 16;
constexpr std::size_t kMaxWaiting = 3;
// Ahead of time no more than this is drawn (as the backend keeps it, four bytes a pixel); rooms
// past it draw their sprites on first use.
constexpr std::size_t kPreloadBytes = std::size_t{40} << 20;

// Size and pixels, eight bytes at a time.
std::uint64_t pixel_hash(const Bitmap& bm) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(bm.w) << 32 | static_cast<std::uint32_t>(bm.h));
  std::size_t n = bm.px.size(), i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, bm.px.data() + i, 8);
    h = (h ^ v) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ bm.px[i]) * 0x100000001B3ull;
  return h;
}

}  // namespace

SpriteImages::SpriteImages(const AssetDB& assets, Backend& backend) : assets_(assets), backend_(backend) {
  slots_.resize(assets_.sprites().size());
  same_.resize(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const auto& frames = assets_.sprites()[i].frames;
    slots_[i].resize(frames.size());
    same_[i].resize(frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
      std::size_t g = 0;
      while (g < f && !(frames[g] == frames[f])) ++g;
      same_[i][f] = static_cast<int>(g);
    }
  }
}

SpriteImages::~SpriteImages() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

ImageId SpriteImages::upload(int spr, Slot& s) {
  // Frames described apart may still draw the same pixels (a shape that adds nothing): such a
  // frame takes the image already made.
  auto& frames = slots_[static_cast<std::size_t>(spr)];
  if (frames.size() > 1) s.hash = pixel_hash(s.bm);
  for (const Slot& o : frames)
    if (&o != &s && o.state == State::Uploaded && o.hash == s.hash && frames.size() > 1) {
      s.id = o.id;
      s.bm = Bitmap{};
      s.state = State::Uploaded;
      return s.id;
    }
  s.id = backend_.upload(s.bm);
  s.bm = Bitmap{};
  s.state = State::Uploaded;
  return s.id;
}

ImageId SpriteImages::get(int spr, int frame) {
  std::unique_lock<std::mutex> lock(m_);
  Slot& s = slot(spr, frame);
  if (s.state == State::Uploaded) return s.id;
  cv_.wait(lock, [&] { return s.state != State::Working; });  // the background has it in hand
  if (s.state == State::Done) return upload(spr, s);
  if (s.state == State::Uploaded) return s.id;
  s.state = State::Working;
  lock.unlock();
  Bitmap bm = render_sprite_frame(assets_.sprites()[static_cast<std::size_t>(spr)], frame, assets_, &backend_);
  lock.lock();
  s.bm = std::move(bm);
  return upload(spr, s);
}

void SpriteImages::preload_rooms(const ObjectRegistry& objects, int first_room) {
  std::vector<const RoomDesc*> rooms;
  if (first_room >= 0 && first_room < static_cast<int>(assets_.rooms().size()))
    rooms.push_back(&assets_.rooms()[static_cast<std::size_t>(first_room)]);
  for (const std::string& name : assets_.room_order())
    if (const RoomDesc* r = assets_.room(name); r && (rooms.empty() || r != rooms.front())) rooms.push_back(r);
  std::set<int> seen;
  std::size_t bytes = 0;
  std::lock_guard<std::mutex> lock(m_);
  for (const RoomDesc* r : rooms)
    for (int spr : room_sprites(assets_, objects, *r)) {
      if (!seen.insert(spr).second) continue;
      auto& frames = slots_[static_cast<std::size_t>(spr)];
      const SpriteDesc& d = assets_.sprites()[static_cast<std::size_t>(spr)];
      std::size_t size = std::size_t{4} * static_cast<std::size_t>(std::max(d.w, 0)) * static_cast<std::size_t>(std::max(d.h, 0)) * frames.size();
      if (frames.size() > kMaxPreloadFrames || bytes + size > kPreloadBytes) continue;
      bytes += size;
      for (std::size_t f = 0; f < frames.size(); ++f)
        if (frames[f].state == State::None && same_[static_cast<std::size_t>(spr)][f] == static_cast<int>(f)) {
          frames[f].state = State::Queued;
          queue_.emplace_back(spr, static_cast<int>(f));
        }
    }
  if (!queue_.empty() && !worker_.joinable()) worker_ = std::thread([this] { work(); });
  cv_.notify_all();
}

void SpriteImages::collect(std::chrono::microseconds budget) {
  auto until = std::chrono::steady_clock::now() + budget;
  std::lock_guard<std::mutex> lock(m_);
  while (!done_.empty() && std::chrono::steady_clock::now() < until) {
    auto [spr, frame] = done_.front();
    done_.pop_front();
    Slot& s = slot(spr, frame);
    if (s.state == State::Done) upload(spr, s);
  }
  cv_.notify_all();
}

void SpriteImages::work() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    // Finished frames wait as bitmaps until uploaded: only a few at a time, to bound memory.
    cv_.wait(lock, [&] { return stop_ || (!queue_.empty() && done_.size() < kMaxWaiting); });
    if (stop_) return;
    auto [spr, frame] = queue_.front();
    queue_.pop_front();
    Slot& s = slot(spr, frame);
    if (s.state != State::Queued) continue;  // drawn on demand meanwhile
    s.state = State::Working;
    lock.unlock();
    Bitmap bm = render_sprite_frame(assets_.sprites()[static_cast<std::size_t>(spr)], frame, assets_, &backend_);
    lock.lock();
    s.bm = std::move(bm);
    s.state = State::Done;
    done_.emplace_back(spr, frame);
    cv_.notify_all();
  }
}

std::vector<int> room_sprites(const AssetDB& assets, const ObjectRegistry& objects, const RoomDesc& room) {
  std::vector<int> out;
  auto add = [&](const std::string& name) {
    int i = name.empty() ? -1 : assets.sprite_index(name);
    if (i >= 0 && std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
  };
  add(room.background.sprite);
  for (const RoomInstanceDesc& in : room.instances) {
    ObjId id = objects.id(in.object);
    if (id >= 0) add(objects.def(id).sprite);
  }
  return out;
}

}  // namespace eng
