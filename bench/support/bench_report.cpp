/*
 * Gathers each benchmark's figures into a map while the library reports runs, then answers lookups
 * and ratios from that map. A lookup that finds nothing gives an empty optional, which passes
 * through the ratio functions to the printing ones, so a filtered-out benchmark needs no check by
 * the caller. Ratios therefore have to be asked for after the benchmarks have run.
 */
#include "support/bench_report.h"

#include <cstdio>

kvx_CBenchReport::kvx_CBenchReport(const char* programPath) : program(programPath) {
  const std::size_t slash = program.rfind('/');
  // "build/bench/read" becomes "read"; a path without a slash stays whole.
  if (slash != std::string::npos) program.erase(0, slash + 1);
}

void kvx_CBenchReport::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred) {
      // Nothing here clears the flag again, so one failed run marks the whole program.
      failed = true;
      continue;
    }
    // With repetitions the median row comes after the repetitions and replaces them; the
    // other aggregates (mean, deviation) are left out.
    const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !isMedian) continue;
    std::string name = run.run_name.function_name;
    if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
    Figures& kept = figures[name];
    // Without a median the last row of a name wins; once one is held, a plain row can't overwrite
    // it.
    if (kept.isMedian && !isMedian) continue;
    // The adjusted time is in the run's own unit and the multiplier is units per second: 250 ns /
    // 1e9 = 2.5e-7 s.
    kept.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    // The entry may hold an earlier repetition's counters, and one absent from this row would
    // otherwise linger.
    kept.counters.clear();
    for (const auto& [counter, value] : run.counters) kept.counters[counter] = value;
    kept.isMedian = isMedian;
  }
  // The base class gets the full list, so the console still shows the failed runs and aggregates
  // skipped above.
  ConsoleReporter::ReportRuns(runs);
}

const kvx_CBenchReport::Figures* kvx_CBenchReport::Find(const std::string& name) const {
  const auto found = figures.find(name);
  return found != figures.end() ? &found->second : nullptr;
}

std::optional<double> kvx_CBenchReport::Seconds(const std::string& name) const {
  const Figures* run = Find(name);
  if (!run) return std::nullopt;
  return run->seconds;
}

std::optional<double> kvx_CBenchReport::Counter(const std::string& name,
                                                const std::string& counter) const {
  const Figures* run = Find(name);
  if (!run) return std::nullopt;
  const auto found = run->counters.find(counter);
  if (found == run->counters.end()) return std::nullopt;
  return found->second;
}

std::optional<double> kvx_CBenchReport::Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0) return std::nullopt;
  return *a / *b;
}

std::optional<double> kvx_CBenchReport::TimeRatio(const std::string& a,
                                                  const std::string& b) const {
  // With a at 8 ms and b at 2 ms the result is 4.
  return Ratio(Seconds(a), Seconds(b));
}

std::optional<double> kvx_CBenchReport::BandwidthRatio(const std::string& a,
                                                       const std::string& b) const {
  return CounterRatio(a, b, "bytes_per_second");
}

std::optional<double> kvx_CBenchReport::CounterRatio(const std::string& a, const std::string& b,
                                                     const std::string& counter) const {
  return Ratio(Counter(a, counter), Counter(b, counter));
}

void kvx_CBenchReport::PrintRatio(const std::string& what, std::optional<double> value, Bound bound,
                                  double target) const {
  if (!value) return;
  // Indexed by Bound, so the order must follow the enum's.
  const char* const symbols[] = {">=", ">", "<="};
  // The unrounded value is compared: 0.296 against AtLeast 0.30 prints as 0.30x and is still a
  // MISS.
  const bool ok = bound == AtLeast ? *value >= target
                  : bound == Above ? *value > target
                                   : *value <= target;
  char text[32];
  std::snprintf(text, sizeof text, "%s %.2fx", symbols[bound], target);
  PrintLine(what, *value, text, ok ? "ok" : "MISS");
}

void kvx_CBenchReport::PrintRatio(const std::string& what, std::optional<double> value) const {
  if (value) PrintLine(what, *value, "-", "-");
}

void kvx_CBenchReport::PrintLine(const std::string& what, double value, const std::string& target,
                                 const char* verdict) const {
  std::printf("ratio | %s | %s | %.2fx | %s | %s\n", program.c_str(), what.c_str(), value,
              target.c_str(), verdict);
}
