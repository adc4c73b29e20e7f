#pragma once
// Floors that take memory as the code they are compared with does: an operation that writes its
// result into memory it has just allocated pays for the first touch of every page, so its memcpy
// floor copies into a fresh block too, allocated and freed in the timed part. The block is
// taken the cheapest way the system offers, as the library takes its large buffers: backed by
// large pages where the system gives them on advice.
#include <cstddef>

// Copies size bytes from `from` into a block fresh from malloc, which it frees afterwards.
void kvx_BenchCopyFresh(const void* from, std::size_t size);
