/*
 * Moves the failure point one allocation further per run until the operation finishes before
 * reaching it. The hooks supply both the failure and the live count that exposes leaks.
 */
#include "support/alloc_failure.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

long kvx_TestEachAllocFailure(kvx_CTestAllocHooks& hooks, const std::function<void()>& operation,
                              const std::function<void()>& check) {
  for (long n = 1;; ++n) {
    const std::size_t liveBefore = hooks.GetLiveCount();
    hooks.FailAt(n);
    bool threw = false;
    try {
      operation();
    } catch (const std::bad_alloc&) {
      if (!hooks.HasFailed()) throw;  // a real shortage, not ours
      threw = true;
    }
    // Read before FailAt(0), which clears the flag and disarms a countdown that the run did not
    // use up.
    const bool failed = hooks.HasFailed();
    hooks.FailAt(0);
    // With three allocations, runs 1 to 3 fail and run 4 completes, giving 3.
    if (!failed) return n - 1;
    EXPECT_TRUE(threw) << "allocation " << n << " failed but the operation did not throw "
                       << "std::bad_alloc";
    EXPECT_EQ(hooks.GetLiveCount(), liveBefore)
        << "blocks leaked after allocation " << n << " failed";
    if (check) {
      SCOPED_TRACE("after allocation " + std::to_string(n) + " failed");
      check();
    }
  }
}
