#pragma once
// Exception safety under failing allocations.
#include <functional>

#include "support/alloc_hooks.h"

// Runs operation again and again, the n-th allocation failing in run n (n = 1, 2, ...), until a
// run completes without reaching its failing allocation. Each failed run must end in
// std::bad_alloc with every block it allocated freed again (a test failure names n otherwise);
// then check runs, for the test to compare its state with the state before. The last run
// succeeds normally. Returns the number of failed runs: the allocations the operation makes.
// An exception other than std::bad_alloc passes to the test.
long kvx_TestEachAllocFailure(kvx_CTestAllocHooks& hooks, const std::function<void()>& operation,
                              const std::function<void()>& check = {});
