#pragma once
// Operations timed in turn within each iteration of one benchmark: the operation measured and
// the floors or baselines it is compared with run one after the other, so that a busy moment of
// a shared machine or drift of the program touches all alike. The order is shuffled afresh each
// iteration (from a fixed seed, the same orders every run): what one operation leaves behind,
// memory it freed or caches it filled, falls on each of the others alike, where in an order only
// turned round it always fell on the same one. Ratios are the medians of the ratios within one
// iteration, robust against the odd slow run.
//
// Usage, inside a benchmark function:
//   kvx_CBenchInterleave timing({{"ours", [&] { Read(); }}, {"floor", [&] { Copy(); }}});
//   timing.Run(state, 0);  // the iteration time is that of operation 0
//   state.counters["ratio"] = timing.MedianRatio(1, 0);
#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class kvx_CBenchInterleave {
 public:
  struct Op {
    Op() = default;
    Op(std::string name, std::function<void()> run, std::function<void()> prepare = {})
        : name(std::move(name)), run(std::move(run)), prepare(std::move(prepare)) {}

    std::string name;
    std::function<void()> run;
    // Untimed, right before each run (a fresh copy of the input of an in-place parser).
    std::function<void()> prepare;
  };

  explicit kvx_CBenchInterleave(std::vector<Op> ops);

  // One run of every operation each iteration; operation timed gives the iteration's time
  // (the benchmark uses manual time).
  void Run(benchmark::State& state, std::size_t timed);

  std::size_t GetCount() const noexcept { return ops.size(); }
  const std::string& GetName(std::size_t op) const { return ops[op].name; }
  double MedianSeconds(std::size_t op) const;
  // The median over the iterations of the time of a over the time of b.
  double MedianRatio(std::size_t a, std::size_t b) const;
  // A counter "<name>_ms" of each operation's median time.
  void SetTimeCounters(benchmark::State& state) const;

  static double Median(std::vector<double> values);

 private:
  std::vector<Op> ops;
  std::vector<std::vector<double>> seconds;  // for each operation, each iteration's
};
