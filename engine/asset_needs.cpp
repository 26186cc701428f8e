#include "engine/asset_needs.hpp"

#include "engine/assets.hpp"

namespace eng {
namespace {

// Filled during static initialisation: a function-local list is there whenever the first
// name is listed, whatever the order the program's files are initialised in.
std::vector<AssetNeed>& needs() {
  static std::vector<AssetNeed> list;
  return list;
}

}  // namespace

template <AssetKind K>
AssetName<K> AssetName<K>::listed(const char* s) {
  needs().push_back({K, s});
  AssetName n;
  n.name_ = s;
  return n;
}

template class AssetName<AssetKind::Sprite>;
template class AssetName<AssetKind::Sound>;

const std::vector<AssetNeed>& asset_needs() { return needs(); }

std::vector<AssetNeed> missing_assets(const AssetDB& assets, const std::vector<AssetNeed>& list) {
  std::vector<AssetNeed> out;
  for (const AssetNeed& n : list) {
    bool there = n.kind == AssetKind::Sprite ? assets.sprite(n.name) != nullptr : assets.sound(n.name) != nullptr;
    if (!there) out.push_back(n);
  }
  return out;
}

}  // namespace eng
