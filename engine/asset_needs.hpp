#pragma once
// The sprites and sounds the game's code asks for by name. A name can only reach a lookup as
// `eng::sprite<"name">` or `eng::sound<"name">`, and each such name in the program is listed
// before main runs, whether or not the code that names it ever runs, so start-up can check
// them all against the loaded assets like the names the room files place.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class AssetDB;

enum class AssetKind { Sprite, Sound };

// A string literal as a template argument.
template <std::size_t N>
struct Literal {
  char text[N];
  consteval Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};

template <AssetKind K>
class AssetName {
 public:
  AssetName() = default;  // none
  const char* c_str() const { return name_ ? name_ : ""; }
  bool empty() const { return !name_ || !*name_; }

  // The name `s` listed as needed; only for the templates below.
  static AssetName listed(const char* s);

 private:
  const char* name_ = nullptr;
};

using SpriteName = AssetName<AssetKind::Sprite>;
using SoundName = AssetName<AssetKind::Sound>;

template <Literal N>
inline const SpriteName sprite = SpriteName::listed(N.text);
template <Literal N>
inline const SoundName sound = SoundName::listed(N.text);

struct AssetNeed {
  AssetKind kind;
  std::string name;
};
// Every name listed so far, in no particular order.
const std::vector<AssetNeed>& asset_needs();
// The needs that `assets` does not describe.
std::vector<AssetNeed> missing_assets(const AssetDB& assets, const std::vector<AssetNeed>& needs);

}  // namespace eng
