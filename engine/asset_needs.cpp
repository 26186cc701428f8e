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

void list_asset_need(AssetKind kind, const char* name) { needs().push_back({kind, name}); }

const std::vector<AssetNeed>& asset_needs() { return needs(); }

std::vector<AssetNeed> missing_assets(const AssetDB& assets, const std::vector<AssetNeed>& list) {
  std::vector<AssetNeed> out;
  for (const AssetNeed& n : list) {
    bool there = n.kind == AssetKind::Sprite  ? assets.sprite(n.name) != nullptr
                 : n.kind == AssetKind::Sound ? assets.sound(n.name) != nullptr
                                              : assets.font(n.name) != nullptr;
    if (!there) out.push_back(n);
  }
  return out;
}

}  // namespace eng
