#pragma once
// Event pumping for GUI tests: wait for a condition with a bound, never for a fixed time.
#include <functional>

// Processes events until `condition` holds or `timeoutMs` has passed; returns the condition.
// Between checks it blocks until the next event (at most 10 ms), so it neither sleeps blindly
// nor spins. Usable from a plain test body: it makes an event loop current if none runs.
bool kvx_TestPumpUntil(const std::function<bool()>& condition, long timeoutMs = 5000);

// Delivers everything queued now: pending events, CallAfter calls, timers that are due, idle
// handlers and deferred deletions (Destroy). Call it before a test's captures go out of scope.
void kvx_TestPumpPending(int rounds = 5);
