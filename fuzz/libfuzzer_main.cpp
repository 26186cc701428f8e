// libFuzzer entry: TEKA_FUZZ_ENTRY names the function of fuzz/targets.hpp this binary drives.
#include "fuzz/targets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return TEKA_FUZZ_ENTRY(data, size);
}
