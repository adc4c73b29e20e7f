// The two-image LoadWxImage of a 4096x4096 32-bit TGA from a memory stream, beside the TGA
// read alone and beside memcpy of the bytes the split writes. The split is what the load adds
// to the read; its bandwidth is printed as a ratio to memcpy's over the same output bytes.
#include <wx/image.h>
#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "comp/resmgr/comp_resmgr.h"
#include "gui/util/gui_util_resutil.h"
#include "support/bench_floor.h"
#include "support/bench_init.h"
#include "support/bench_report.h"
#include "util/image/util_tgawork.h"
#include "util/stream/util_memstream.h"

namespace {
constexpr int kSide = 4096;
constexpr std::size_t kOutputBytes = std::size_t(kSide) * kSide * 3 * 2;  // colour and alpha

// Hands out one memory stream, set back to its start: no copy of the file per call.
class OneStreamResMgr : public kvx_CCompResMgr {
 public:
  explicit OneStreamResMgr(std::string bytes) : stream(new kvx_CUtilMemStream(std::move(bytes))) {}

  bool OpenResource(const kvx_CUtilStr&, const kvx_CUtilStr&, bool, int, kvx_CUtilStr&,
                    kvx_CUtilPtr<kvx_CUtilStream>& outStream, bool&, int) override {
    stream->SetPos(0, 0);
    outStream = stream;
    return true;
  }

 private:
  kvx_CUtilPtr<kvx_CUtilStream> stream;
};

OneStreamResMgr& ResMgr() {
  static OneStreamResMgr resMgr([] {
    kvx_CUtilBitmap bitmap(kSide, kSide);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < std::size_t(kSide) * kSide; ++i) {
      seed = seed * 1664525u + 1013904223u;
      bitmap.GetPixels()[i] = seed;
    }
    kvx_CUtilMemStream stream;
    kvx_CUtilTgaWork::Write(nullptr, "", &stream, bitmap, {2, 32, true, false});
    return stream.GetBytes();
  }());
  return resMgr;
}

void BM_LoadWxImageTwo(benchmark::State& state) {
  const kvx_CUtilStr info("bench");
  const kvx_CUtilStr name("image.tga");
  for (auto _ : state) {
    wxImage colour;
    wxImage alpha;
    kvx_CGuiUtilResUtil::LoadWxImage(nullptr, info, &ResMgr(), name, colour, alpha);
    benchmark::DoNotOptimize(colour.GetData());
    benchmark::DoNotOptimize(alpha.GetData());
  }
}

// Everything the load does before the split: open the resource and read the TGA.
void BM_TgaRead(benchmark::State& state) {
  const kvx_CUtilStr info("bench");
  for (auto _ : state) {
    kvx_CUtilStr path;
    kvx_CUtilPtr<kvx_CUtilStream> stream;
    bool isCopy = false;
    ResMgr().OpenResource(info, "image.tga", true, 0, path, stream, isCopy, 0);
    const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap =
        kvx_CUtilTgaWork::Read(nullptr, info, stream.Get(), false);
    benchmark::DoNotOptimize(bitmap.Get());
  }
}

// The split writes two images it has just allocated: the floor copies into two fresh blocks.
void BM_MemcpyOutput(benchmark::State& state) {
  const std::vector<unsigned char> from(kOutputBytes / 2, 1);
  for (auto _ : state) {
    kvx_BenchCopyFresh(from.data(), from.size());
    kvx_BenchCopyFresh(from.data(), from.size());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kOutputBytes));
}

BENCHMARK(BM_LoadWxImageTwo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TgaRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatios(const kvx_CBenchReport& report) {
  const std::optional<double> load = report.Seconds("BM_LoadWxImageTwo");
  const std::optional<double> read = report.Seconds("BM_TgaRead");
  const std::optional<double> copy = report.Seconds("BM_MemcpyOutput");
  if (!load || !read || !copy) return;  // filtered out
  const double split = *load - *read;
  const double gib = double(kOutputBytes) / (1u << 30);
  std::printf("\n%dx%d 32-bit TGA, %.0f MiB written by the split\n", kSide, kSide,
              double(kOutputBytes) / (1u << 20));
  std::printf("whole load       %8.2f ms  = %.2fx the TGA read alone (%.2f ms)\n", *load * 1e3,
              *load / *read, *read * 1e3);
  std::printf("split            %8.2f ms  %6.2f GiB/s\n", split * 1e3, gib / split);
  std::printf("memcpy           %8.2f ms  %6.2f GiB/s\n", *copy * 1e3, gib / *copy);
  report.PrintRatio("split vs memcpy of the output, bandwidth",
                    kvx_CBenchReport::Ratio(copy, split), kvx_CBenchReport::AtLeast, 0.30);
  report.PrintRatio("whole load over the TGA read alone, time",
                    kvx_CBenchReport::Ratio(load, read));
}
}  // namespace

int main(int argc, char** argv) {
  const wxInitializer toolkit;  // wxImage needs the base library, no display
  kvx_BenchInitialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ResMgr();  // the TGA is made before any timing
  kvx_CBenchReport report(argv[0]);
  benchmark::RunSpecifiedBenchmarks(&report);
  PrintRatios(report);
  benchmark::Shutdown();
  return report.HasFailed() ? 1 : 0;
}
