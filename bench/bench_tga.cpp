// The TGA reader on a 4096x4096 image in every type, depth and origin, plain and run-length
// encoded, from a memory stream; beside memcpy of the same file bytes and beside the toolkit's
// own TGA loader (wxTGAHandler from a wxMemoryInputStream) on the same file. The image has
// runs of 1 to 64 pixels in 256 colours, so that every form (colour map, grey) holds it and
// the run-length forms have runs to find, short and long.
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "util/image/util_tgawork.h"
#include "util/stream/util_memstream.h"

namespace {
constexpr int kSide = 4096;

struct Form {
  const char* name;
  int type;
  int bits;
};
const Form kForms[] = {
    {"true32", 2, 32},      {"true24", 2, 24},      {"true16", 2, 16},    {"true15", 2, 15},
    {"grey8", 3, 8},        {"map8of24", 1, 24},    {"map8of32", 1, 32},  {"rle-true32", 10, 32},
    {"rle-true24", 10, 24}, {"rle-true16", 10, 16}, {"rle-grey8", 11, 8}, {"rle-map8of24", 9, 24},
};

struct Origin {
  const char* name;
  bool top;
  bool rightToLeft;
};
const Origin kOrigins[] = {
    {"bottom-left", false, false},
    {"top-left", true, false},
    {"bottom-right", false, true},
    {"top-right", true, true},
};

const kvx_CUtilBitmap& Image() {
  static const kvx_CUtilPtr<kvx_CUtilBitmap> image = [] {
    kvx_CUtilPtr<kvx_CUtilBitmap> bitmap(new kvx_CUtilBitmap(kSide, kSide));
    std::mt19937 random(2024);
    std::vector<std::uint32_t> palette(256);
    for (std::uint32_t& colour : palette) colour = random();
    std::uint32_t* pixels = bitmap->GetPixels();
    const std::size_t count = std::size_t(kSide) * kSide;
    for (std::size_t i = 0; i < count;) {
      const std::size_t run = std::min<std::size_t>(1 + random() % 64, count - i);
      std::fill_n(pixels + i, run, palette[random() % 256]);
      i += run;
    }
    return bitmap;
  }();
  return *image;
}

// The file of the benchmark that runs now; the previous one is dropped, so that only one
// 64 MB file lives at a time. Both loaders of a file run one after the other.
const std::string& FileOf(const Form& form, const Origin& origin) {
  static std::string key;
  static std::string file;
  const std::string wanted = std::string(form.name) + origin.name;
  if (wanted != key) {
    kvx_CUtilMemStream stream;
    kvx_CUtilTgaWork::Write(nullptr, "", &stream, Image(),
                            {form.type, form.bits, origin.top, origin.rightToLeft});
    file = stream.GetBytes();
    key = wanted;
  }
  return file;
}

void ReadOurs(benchmark::State& state, const Form& form, const Origin& origin) {
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(FileOf(form, origin)));
  const kvx_CUtilStr info("bench");
  for (auto _ : state) {
    stream->SetPos(0, kvx_CUtilStream::OriginStart);
    const kvx_CUtilPtr<kvx_CUtilBitmap> bitmap =
        kvx_CUtilTgaWork::Read(nullptr, info, stream.Get(), false);
    if (!bitmap) state.SkipWithError("no image");
    benchmark::DoNotOptimize(bitmap->GetPixels());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * stream->GetSize());
}

void ReadToolkit(benchmark::State& state, const Form& form, const Origin& origin) {
  const std::string& file = FileOf(form, origin);
  for (auto _ : state) {
    wxMemoryInputStream in(file.data(), file.size());
    wxImage image;
    const wxLogNull quiet;
    if (!image.LoadFile(in, wxBITMAP_TYPE_TGA)) {
      state.SkipWithError("toolkit cannot load");
      break;
    }
    benchmark::DoNotOptimize(image.GetData());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

void Memcpy(benchmark::State& state) {
  const std::string& file = FileOf(kForms[0], kOrigins[0]);
  std::vector<char> to(file.size(), 1);
  for (auto _ : state) {
    std::memcpy(to.data(), file.data(), file.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

std::string Name(const char* loader, const Form& form, const Origin& origin) {
  return std::string(loader) + "/" + form.name + "/" + origin.name;
}

// Keeps the median (or the only) time and the bytes per second of every benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Figures {
    double ms = 0;
    double bytesPerSecond = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool take = run.repetitions > 1
                            ? run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                            : run.run_type == Run::RT_Iteration;
      if (run.error_occurred || !take) continue;
      const auto found = run.counters.find("bytes_per_second");
      figures[run.run_name.function_name] = {
          run.GetAdjustedRealTime(), found != run.counters.end() ? double(found->second) : 0};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const Figures* Find(const std::string& name) const {
    const auto found = figures.find(name);
    return found != figures.end() ? &found->second : nullptr;
  }

 private:
  std::map<std::string, Figures> figures;
};

void PrintRatios(const RatioReporter& reporter) {
  const RatioReporter::Figures* copy = reporter.Find("memcpy");
  if (!copy) return;
  std::printf("\n%dx%d image; memcpy of the file bytes: %.2f GB/s\n", kSide, kSide,
              copy->bytesPerSecond / 1e9);
  std::printf("%-14s %-13s %9s %9s %9s %10s\n", "form", "origin", "ours ms", "wx ms", "wx/ours",
              "vs memcpy");
  for (const Form& form : kForms) {
    for (const Origin& origin : kOrigins) {
      const RatioReporter::Figures* ours = reporter.Find(Name("ours", form, origin));
      if (!ours) continue;
      const RatioReporter::Figures* wx = reporter.Find(Name("wx", form, origin));
      std::printf("%-14s %-13s %9.2f ", form.name, origin.name, ours->ms);
      if (wx) {
        std::printf("%9.2f %8.2fx ", wx->ms, wx->ms / ours->ms);
      } else {
        std::printf("%9s %9s ", "-", "-");
      }
      std::printf("%9.2fx\n", ours->bytesPerSecond / copy->bytesPerSecond);
    }
  }
  std::printf("targets: true32 plain >= 0.30x memcpy; wx/ours > 1 for every form and origin\n");
}
}  // namespace

int main(int argc, char** argv) {
  const wxInitializer toolkit;  // wxImage needs the base library, no display
  wxImage::AddHandler(new wxTGAHandler);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Image();  // made before any timing
  benchmark::RegisterBenchmark("memcpy", Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (const Form& form : kForms) {
    for (const Origin& origin : kOrigins) {
      for (const char* loader : {"ours", "wx"}) {
        const bool ours = loader[0] == 'o';
        benchmark::RegisterBenchmark(Name(loader, form, origin).c_str(),
                                     [&form, &origin, ours](benchmark::State& state) {
                                       ours ? ReadOurs(state, form, origin)
                                            : ReadToolkit(state, form, origin);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
