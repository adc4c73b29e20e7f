#include "support/bench_init.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

void kvx_BenchInitialize(int& argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  // Five short repetitions take the time of the library's one long run.
  static char minTime[] = "--benchmark_min_time=0.1";
  std::vector<char*> args(argv, argv + argc);
  bool chosen = false;
  for (int i = 1; i < argc; ++i) {
    chosen = chosen || std::string_view(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
  }
  if (!chosen) args.insert(args.begin() + 1, {repetitions, aggregates, interleaving, minTime});
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  // What the library left unparsed goes back to the caller, in argv's own room: the defaults
  // are always parsed, so at most argc entries remain.
  for (int i = 0; i < count; ++i) argv[i] = args[i];
  argv[count] = nullptr;
  argc = count;
}
