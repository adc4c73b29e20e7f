#pragma once
// Export macro of the GUI utility library.
#if defined(KVX_GUI_UTIL_BUILD)
#define KVX_GUI_UTIL_API __attribute__((visibility("default")))
#else
#define KVX_GUI_UTIL_API
#endif
