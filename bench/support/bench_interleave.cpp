/*
 * Run appends one time per operation in each iteration, so equal indexes in the vectors of seconds
 * belong to the same iteration, which MedianRatio relies on to pair them.
 */
#include "support/bench_interleave.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>
#include <utility>

// The parameter is already moved from when seconds is sized, hence this->ops, the member declared
// and initialised first.
kvx_CBenchInterleave::kvx_CBenchInterleave(std::vector<Op> ops)
    : ops(std::move(ops)), seconds(this->ops.size()) {}

void kvx_CBenchInterleave::Run(benchmark::State& state, std::size_t timed) {
  std::vector<std::size_t> order(ops.size());
  std::iota(order.begin(), order.end(), 0);
  std::mt19937 shuffler(0x5eed);
  for (auto _ : state) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const std::size_t which : order) {
      const Op& op = ops[which];
      if (op.prepare) op.prepare();
      const auto start = std::chrono::steady_clock::now();
      op.run();
      seconds[which].push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      // The shuffle moves the timed operation about, so it is matched by index, not by position.
      if (which == timed) state.SetIterationTime(seconds[which].back());
    }
  }
}

double kvx_CBenchInterleave::Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // 1, 2, 4, 10 give (2 + 4) / 2 = 3.
  return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double kvx_CBenchInterleave::MedianSeconds(std::size_t op) const {
  return Median(seconds[op]);
}

double kvx_CBenchInterleave::MedianRatio(std::size_t a, std::size_t b) const {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < seconds[a].size() && i < seconds[b].size(); ++i) {
    // Skips iterations whose divisor is zero; if none remain, the ratio is 0.
    if (seconds[b][i] > 0) ratios.push_back(seconds[a][i] / seconds[b][i]);
  }
  return Median(ratios);
}

void kvx_CBenchInterleave::SetTimeCounters(benchmark::State& state) const {
  for (std::size_t op = 0; op < ops.size(); ++op) {
    state.counters[ops[op].name + "_ms"] = MedianSeconds(op) * 1e3;
  }
}
