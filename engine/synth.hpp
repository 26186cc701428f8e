#pragma once
// Sounds are synthesised from short JSON descriptions (tones, chords, noise bursts, short loops).
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.hpp"

namespace eng {

struct Pcm {
  int rate = 44100;
  std::vector<std::int16_t> samples;  // mono
};

// Length in seconds of a described sound, without synthesising it. Throws AssetError
// (message without file name) when the description is malformed.
double sound_duration(const nlohmann::json& spec);
Pcm synthesize(const SoundDesc& sound, int rate = 44100);

}  // namespace eng
