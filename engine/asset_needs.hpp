#pragma once
// The sprites, sounds and fonts the game's code asks for by name. A name can only reach a lookup
// as `eng::sprite<"name">`, `eng::sound<"name">` or `eng::font<"name">`, and each such name in
// the program is listed before main runs, whether or not the code that names it ever runs, so
// start-up can check them all against the loaded assets like the names the room files place.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class AssetDB;

enum class AssetKind { Sprite, Sound, Font };

// A string literal as a template argument.
template <std::size_t N>
struct Literal {
  char text[N];
  consteval Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};

void list_asset_need(AssetKind kind, const char* name);

template <AssetKind K, Literal N>
struct Listing;

template <AssetKind K>
class AssetName {
 public:
  constexpr AssetName() = default;  // none
  constexpr const char* c_str() const { return name_ ? name_ : ""; }
  constexpr bool empty() const { return !name_ || !*name_; }

 private:
  template <AssetKind, Literal>
  friend struct Listing;
  constexpr AssetName(const char* s, const bool*) : name_(s) {}
  const char* name_ = nullptr;
};

// Naming `Listing<K, N>::name` lists N before main (its `listed` is then initialised at start-up);
// the name itself is a constant, so tables at namespace scope may hold it.
template <AssetKind K, Literal N>
struct Listing {
  static inline const bool listed = (list_asset_need(K, N.text), true);
  static constexpr AssetName<K> name{N.text, &listed};
};

using SpriteName = AssetName<AssetKind::Sprite>;
using SoundName = AssetName<AssetKind::Sound>;
using FontName = AssetName<AssetKind::Font>;

template <Literal N>
inline constexpr SpriteName sprite = Listing<AssetKind::Sprite, N>::name;
template <Literal N>
inline constexpr SoundName sound = Listing<AssetKind::Sound, N>::name;
template <Literal N>
inline constexpr FontName font = Listing<AssetKind::Font, N>::name;

struct AssetNeed {
  AssetKind kind;
  std::string name;
};
// Every name listed so far, in no particular order.
const std::vector<AssetNeed>& asset_needs();
// The needs that `assets` does not describe.
std::vector<AssetNeed> missing_assets(const AssetDB& assets, const std::vector<AssetNeed>& needs);

}  // namespace eng
