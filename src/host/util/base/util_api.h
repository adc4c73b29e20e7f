#pragma once
// Export macro of the engine utility library.
#if defined(KVX_UTIL_BUILD)
#define KVX_UTIL_API __attribute__((visibility("default")))
#else
#define KVX_UTIL_API
#endif
