#pragma once
// Bytes of a text taken as one word at any place, for the scans that look at several bytes a
// step; the first byte in the text is the word's lowest on a little-endian machine.
#include <cstdint>
#include <cstring>

class kvx_CUtilTextWord {
 public:
  static std::uint64_t Load8(const char* at) noexcept {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  static std::uint32_t Load4(const char* at) noexcept {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
};
