#pragma once
// Fuzz entry points, one per input format the game reads. Each takes any bytes and must neither
// crash nor leak; a broken property aborts. The libFuzzer mains and the replay runner of the
// normal build both call these.
#include <cstddef>
#include <cstdint>

int fuzz_ini(const std::uint8_t* data, std::size_t size);
int fuzz_content(const std::uint8_t* data, std::size_t size);
int fuzz_sprites(const std::uint8_t* data, std::size_t size);
int fuzz_sounds(const std::uint8_t* data, std::size_t size);
int fuzz_room(const std::uint8_t* data, std::size_t size);
int fuzz_fonts(const std::uint8_t* data, std::size_t size);
int fuzz_script(const std::uint8_t* data, std::size_t size);
