#pragma once
// Random byte strings for round-trip tests of anything that carries bytes as text. Header only:
// the utility tests link no support source but the allocation helpers.
#include <cstddef>
#include <random>
#include <string>
#include <vector>

// Up to maxParts parts drawn from random, each one of pieces (a third of the time) or a random
// byte: the pieces a codec treats specially (sequences, cut sequences, escapes) meet each other
// and stray bytes. pieces must not be empty.
inline std::string kvx_TestMixedBytes(std::mt19937& random, const std::vector<std::string>& pieces,
                                      int maxParts) {
  std::uniform_int_distribution<int> parts(0, maxParts);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> kind(0, 2);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::string bytes;
  for (int n = parts(random); n > 0; --n) {
    if (kind(random) == 0)
      bytes += pieces[piece(random)];
    else
      bytes.push_back(static_cast<char>(byte(random)));
  }
  return bytes;
}
