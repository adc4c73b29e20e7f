#pragma once
// Export macro of the GUI interface library.
#if defined(KVX_GUI_INTERF_BUILD)
#define KVX_GUI_INTERF_API __attribute__((visibility("default")))
#else
#define KVX_GUI_INTERF_API
#endif
