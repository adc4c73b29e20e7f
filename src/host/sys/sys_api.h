#pragma once
// Export macro of the engine system library.
#if defined(KVX_SYS_BUILD)
#define KVX_SYS_API __attribute__((visibility("default")))
#else
#define KVX_SYS_API
#endif
