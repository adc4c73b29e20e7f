#pragma once
// The one installed object of a class of test hooks. The hooks of korvex::sys are plain
// functions, so they find their object here.
#include <cstdio>
#include <cstdlib>

// A private base of T that claims the slot for the object while it lives.
template <class T>
class kvx_CTestHookSlot {
 public:
  kvx_CTestHookSlot(const kvx_CTestHookSlot&) = delete;
  kvx_CTestHookSlot& operator=(const kvx_CTestHookSlot&) = delete;

 protected:
  kvx_CTestHookSlot(T* self, const char* className) {
    if (installed) {
      // The second would pass its requests on to the first, and both would take them for
      // their own: a fault of the test itself.
      std::fprintf(stderr, "FATAL: %s installed twice\n", className);
      std::abort();
    }
    installed = self;
  }
  ~kvx_CTestHookSlot() { installed = nullptr; }

  static T& Installed() noexcept { return *installed; }

 private:
  inline static T* installed = nullptr;
};
