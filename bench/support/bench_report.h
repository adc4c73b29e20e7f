#pragma once
// The one reporter of every benchmark program: the console table as usual, plus each run's
// figures by name, and ratio lines in one fixed format that scripts/bench gathers into a table.
//
// Usage, in a program's main:
//   kvx_CBenchReport report(argv[0]);
//   benchmark::RunSpecifiedBenchmarks(&report);
//   report.PrintRatio("ours vs memcpy, bandwidth", report.BandwidthRatio("ours", "memcpy"),
//                     kvx_CBenchReport::AtLeast, 0.30);
//   report.PrintRatio("stream reader vs DOM parse", report.TimeRatio("dom/16", "stream/16"));
//   return report.HasFailed() ? 1 : 0;
// A run's name is the one it was registered with plus its arguments ("BM_Read/16"), without
// the /real_time, /manual_time, /iterations: and /repeats: parts. With repetitions the
// figures are the median's.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class kvx_CBenchReport : public benchmark::ConsoleReporter {
 public:
  enum Bound { AtLeast, Above, AtMost };

  explicit kvx_CBenchReport(const char* programPath);

  void ReportRuns(const std::vector<Run>& runs) override;

  // Real time of one iteration in seconds (manual time for a manual-time run), and a counter
  // such as "bytes_per_second" or "items_per_second"; nothing for a run that did not run
  // (filtered out) or failed.
  std::optional<double> Seconds(const std::string& name) const;
  std::optional<double> Counter(const std::string& name, const std::string& counter) const;

  // a / b; nothing when either is missing or b is 0.
  static std::optional<double> Ratio(std::optional<double> a, std::optional<double> b);
  // Time of run a over time of run b: how many times faster b is than a.
  std::optional<double> TimeRatio(const std::string& a, const std::string& b) const;
  // Bytes per second of run a over those of run b.
  std::optional<double> BandwidthRatio(const std::string& a, const std::string& b) const;
  std::optional<double> CounterRatio(const std::string& a, const std::string& b,
                                     const std::string& counter) const;

  // One line "ratio | program | what | value x | target | ok or MISS" on stdout; the second
  // form has no target ("-" in both columns). No line for a missing value. `what` holds no '|'.
  void PrintRatio(const std::string& what, std::optional<double> value, Bound bound,
                  double target) const;
  void PrintRatio(const std::string& what, std::optional<double> value) const;

  // Whether a run failed (SkipWithError): the program should then end with a failure.
  bool HasFailed() const { return failed; }

 private:
  struct Figures {
    double seconds = 0;
    std::map<std::string, double> counters;
    bool isMedian = false;
  };
  const Figures* Find(const std::string& name) const;
  void PrintLine(const std::string& what, double value, const std::string& target,
                 const char* verdict) const;

  std::string program;
  std::map<std::string, Figures> figures;
  bool failed = false;
};
