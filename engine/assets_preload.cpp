#include "engine/assets_preload.hpp"

#include <algorithm>
#include <malloc.h>

#include <cstring>
#include <functional>
#include <unordered_map>

#include "engine/game.hpp"
#include "engine/raster.hpp"

namespace eng {
namespace {

// A sprite of many frames is a set of pictures, one per level: each is drawn when its level comes.
constexpr std::size_t kMaxPreloadFrames = 16;
// Finished pictures waiting for their upload, at most (a whole-screen background is 1.5 MB).
constexpr std::size_t kMaxWaitingBytes = std::size_t{3} << 20;
// Pictures kept (as the backend keeps them, four bytes a pixel) before those of rooms left are
// freed: the menu's, a game's room and the rooms that may follow it fit.
constexpr std::size_t kKeptBytes = std::size_t{12} << 20;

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

SpriteImages::SpriteImages(const AssetDB& assets, Backend& backend)
    : assets_(assets), backend_(backend), budget_(kKeptBytes) {
  // Pictures are drawn into large buffers, on several threads: with the allocator's own moving
  // threshold, freed ones would stay in its pools and hold the peak; mapped apiece, they go back.
  // Each drawing thread would also take a pool of its own, which keeps what it once held.
  static const bool mapped = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0 && mallopt(M_ARENA_MAX, 2) != 0;
  (void)mapped;
  slots_.resize(assets_.sprites().size());
  same_.resize(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const auto& frames = assets_.sprites()[i].frames;
    slots_[i].resize(frames.size());
    same_[i].resize(frames.size());
    // Frames compared only when a short digest of theirs agrees: sprites of a hundred pictures.
    std::unordered_map<std::size_t, std::vector<int>> by_digest;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      std::size_t h = frames[f].shapes.size();
      for (const Shape& sh : frames[f].shapes)
        h = h * 1000003u ^ (static_cast<std::size_t>(sh.kind) + std::hash<float>{}(sh.x + 3 * sh.y + 7 * sh.w + 11 * sh.h) +
                            std::hash<std::string>{}(sh.text) + sh.points.size());
      auto& alike = by_digest[h];
      same_[i][f] = static_cast<int>(f);
      for (int g : alike)
        if (frames[static_cast<std::size_t>(g)] == frames[f]) {
          same_[i][f] = g;
          break;
        }
      if (same_[i][f] == static_cast<int>(f)) alike.push_back(static_cast<int>(f));
    }
  }
}

SpriteImages::~SpriteImages() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  for (std::thread& t : workers_) t.join();
}

ImageId SpriteImages::upload(int spr, Slot& s) {
  if (s.state == State::Done) waiting_bytes_ -= std::min(waiting_bytes_, s.bm.px.size());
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
  bytes_ += s.bm.px.size();
  s.bm = Bitmap{};
  s.state = State::Uploaded;
  return s.id;
}

ImageId SpriteImages::get(int spr, int frame) {
  std::unique_lock<std::mutex> lock(m_);
  Slot& s = slot(spr, frame);
  s.used = std::max(s.used, room_);
  if (!s.shown) {
    s.shown = true;
    // A sprite of one picture per level or question goes on to the next one: drawn ahead while
    // this one shows.
    auto& frames = slots_[static_cast<std::size_t>(spr)];
    if (frames.size() > kMaxPreloadFrames && !workers_.empty()) {
      Slot& next = slot(spr, (frame + 1) % static_cast<int>(frames.size()));
      next.used = std::max(next.used, room_ + 1);
      if (next.state == State::None) {
        next.state = State::Queued;
        queue_.emplace_back(spr, (frame + 1) % static_cast<int>(frames.size()));
        cv_.notify_all();
      }
    }
  }
  if (s.state == State::Uploaded) return s.id;
  cv_.wait(lock, [&] { return s.state != State::Working; });  // the background has it in hand
  if (s.state == State::Done) return upload(spr, s);
  if (s.state == State::Uploaded) return s.id;
  s.state = State::Working;
  lock.unlock();
  auto t0 = std::chrono::steady_clock::now();
  Bitmap bm = render_sprite_frame(assets_.sprites()[static_cast<std::size_t>(spr)], frame, assets_, &backend_);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  lock.lock();
  late_.push_back({spr, frame, ms});
  s.bm = std::move(bm);
  return upload(spr, s);
}

template <class F>
void SpriteImages::each_slot(const PictureWant& w, F&& fn) const {
  if (w.spr < 0 || static_cast<std::size_t>(w.spr) >= slots_.size()) return;
  const auto& same = same_[static_cast<std::size_t>(w.spr)];
  int n = static_cast<int>(same.size());
  if (n == 0) return;
  if (w.frame >= 0) {
    fn(same[static_cast<std::size_t>(w.frame % n)]);
    return;
  }
  if (static_cast<std::size_t>(n) > kMaxPreloadFrames) return;
  for (int f = 0; f < n; ++f)
    if (same[static_cast<std::size_t>(f)] == f) fn(f);
}

void SpriteImages::prepare(const std::vector<PictureWant>& wants, bool urgent, bool keep) {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<std::pair<int, int>> wanted;
  const std::uint64_t until = keep ? UINT64_MAX : room_ + 1;
  for (const PictureWant& w : wants)
    each_slot(w, [&](int f) {
      Slot& s = slots_[static_cast<std::size_t>(w.spr)][static_cast<std::size_t>(f)];
      s.used = std::max(s.used, until);
      if (s.state == State::None || (urgent && s.state == State::Queued)) {
        s.state = State::Queued;
        wanted.emplace_back(w.spr, f);
      }
    });
  if (urgent) queue_.insert(queue_.begin(), wanted.begin(), wanted.end());
  else queue_.insert(queue_.end(), wanted.begin(), wanted.end());
  // A few threads, each drawing a picture of its own (a room's dozens of pictures in a fraction
  // of the tile's delay).
  if (!queue_.empty() && workers_.empty()) {
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
  }
  cv_.notify_all();
}

bool SpriteImages::ready(const std::vector<PictureWant>& wants) const {
  std::lock_guard<std::mutex> lock(m_);
  bool all = true;
  for (const PictureWant& w : wants)
    each_slot(w, [&](int f) {
      State st = slots_[static_cast<std::size_t>(w.spr)][static_cast<std::size_t>(f)].state;
      if (st != State::Done && st != State::Uploaded) all = false;
    });
  return all;
}

bool SpriteImages::idle() const {
  std::lock_guard<std::mutex> lock(m_);
  return queue_.empty() && working_ == 0;
}

void SpriteImages::room_entered() {
  std::lock_guard<std::mutex> lock(m_);
  ++room_;
}

std::vector<SpriteImages::Late> SpriteImages::take_late() {
  std::lock_guard<std::mutex> lock(m_);
  return std::exchange(late_, {});
}

std::size_t SpriteImages::kept_bytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return bytes_;
}

// Oldest rooms' pictures first; nothing the current room drew, nothing asked for ahead.
void SpriteImages::evict() {
  // The menu's pictures alone pass the budget: without a picture uploaded or a room entered since
  // the last look, nothing more could go (what is asked for only stays longer).
  if (bytes_ <= budget_ || (bytes_ == looked_bytes_ && room_ == looked_room_)) return;
  looked_bytes_ = bytes_, looked_room_ = room_;
  struct Old {
    std::uint64_t used;
    ImageId id;
    std::size_t bytes;
  };
  std::vector<Old> old;
  for (std::size_t spr = 0; spr < slots_.size(); ++spr)
    for (std::size_t f = 0; f < slots_[spr].size(); ++f) {
      const Slot& s = slots_[spr][f];
      const SpriteDesc& d = assets_.sprites()[spr];
      if (s.state == State::Uploaded && s.used < room_ && s.id >= 0)
        old.push_back({s.used, s.id, std::size_t{4} * static_cast<std::size_t>(d.w) * static_cast<std::size_t>(d.h)});
    }
  std::sort(old.begin(), old.end(), [](const Old& a, const Old& b) { return a.used < b.used; });
  std::vector<ImageId> freed;
  for (const Old& o : old) {
    if (bytes_ <= budget_) break;
    if (std::find(freed.begin(), freed.end(), o.id) != freed.end()) continue;  // a shared image
    freed.push_back(o.id);
    bytes_ -= std::min(bytes_, o.bytes);
  }
  if (freed.empty()) return;
  for (auto& frames : slots_)
    for (Slot& s : frames)
      if (s.state == State::Uploaded && std::find(freed.begin(), freed.end(), s.id) != freed.end()) {
        s.state = State::None;
        s.id = -1;
        s.shown = false;
      }
  for (ImageId id : freed) backend_.release(id);
}

void SpriteImages::collect(std::chrono::microseconds budget) {
  auto until = std::chrono::steady_clock::now() + budget;
  std::lock_guard<std::mutex> lock(m_);
  bool taken = false;
  while (!done_.empty() && std::chrono::steady_clock::now() < until) {
    auto [spr, frame] = done_.front();
    done_.pop_front();
    Slot& s = slot(spr, frame);
    if (s.state == State::Done) upload(spr, s), taken = true;
  }
  evict();
  // Only room freed for waiting pictures lets a drawing thread go on: waking them every frame
  // for nothing costs an idle room a tenth of its time.
  if (taken) cv_.notify_all();
}

void SpriteImages::work() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    // Finished frames wait as bitmaps until uploaded: only so many bytes, to bound memory.
    cv_.wait(lock, [&] { return stop_ || (!queue_.empty() && waiting_bytes_ < kMaxWaitingBytes); });
    if (stop_) return;
    auto [spr, frame] = queue_.front();
    queue_.pop_front();
    Slot& s = slot(spr, frame);
    if (s.state != State::Queued) continue;  // drawn on demand meanwhile
    s.state = State::Working;
    ++working_;
    lock.unlock();
    Bitmap bm = render_sprite_frame(assets_.sprites()[static_cast<std::size_t>(spr)], frame, assets_, &backend_);
    lock.lock();
    --working_;
    s.bm = std::move(bm);
    s.state = State::Done;
    waiting_bytes_ += s.bm.px.size();
    done_.emplace_back(spr, frame);
    cv_.notify_all();
  }
}

}  // namespace eng
