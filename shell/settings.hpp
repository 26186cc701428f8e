#pragma once
// Build-time settings: advertising identifiers, test devices and links. Placeholder values of
// the right form; a release build replaces them here.
#include <string>

namespace teka::settings {

// Three device identifiers of 32 hexadecimal digits, joined by commas without blanks.
inline constexpr const char* kTestDevices =
    "0A1B2C3D4E5F60718293A4B5C6D7E8F9,33C8D1E2F3A4B5C6D7E8F9A0B1C2D3E4,F0E1D2C3B4A5968778695A4B3C2D1E0F";
inline constexpr const char* kInterstitialUnit = "ca-app-pub-0000000000000000/1000000001";
inline constexpr const char* kBannerUnit = "ca-app-pub-0000000000000000/1000000002";
inline constexpr const char* kRewardedUnit = "ca-app-pub-0000000000000000/1000000003";
inline constexpr int kBannerOption = 6;

inline constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=id.tekaria.game";
inline constexpr const char* kSiblingStorePage = "https://play.google.com/store/apps/details?id=id.tekaria.tebakkata";
inline constexpr const char* kOtherStorePage = "https://play.google.com/store/apps/details?id=id.tekaria.kuis";
inline constexpr const char* kShareDialog = "https://www.facebook.com/sharer/sharer.php";
inline constexpr const char* kShareAddress = "https://s.id/tekaria";
inline constexpr const char* kShareQuote =
    "Ayo main Teka Ria bareng aku! Tebak-tebakan lucu, kuis seru & teka-teki silang gratis. Siapa paling pintar?";

// Percent-encodes everything but unreserved characters (RFC 3986).
std::string url_encode(const std::string& s);
// The share-dialog link with its `u` and `quote` query values encoded.
std::string share_link();

}  // namespace teka::settings
