// The TGA reader on a 4096x4096 image in every type, depth and origin, plain and run-length
// encoded, from a memory stream; beside memcpy of the same file bytes (into fresh memory, as the
// reader's bitmap is) and beside the toolkit's
// own TGA loader (wxTGAHandler from a wxMemoryInputStream) on the same file. The image has
// runs of 1 to 64 pixels in 256 colours, so that every form (colour map, grey) holds it and
// the run-length forms have runs to find, short and long.
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/bench_floor.h"
#include "support/bench_init.h"
#include "support/bench_report.h"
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

// The toolkit's loader does not read every form (15-bit colour, for one): tried on a small
// image first, so that it is timed on the forms it reads and a failure there is a real one.
bool ToolkitReads(const Form& form, const Origin& origin) {
  kvx_CUtilBitmap bitmap(4, 4);
  std::fill_n(bitmap.GetPixels(), 16, 0xFF336699u);
  kvx_CUtilMemStream stream;
  kvx_CUtilTgaWork::Write(nullptr, "", &stream, bitmap,
                          {form.type, form.bits, origin.top, origin.rightToLeft});
  const std::string& file = stream.GetBytes();
  wxMemoryInputStream in(file.data(), file.size());
  wxImage image;
  const wxLogNull quiet;
  return image.LoadFile(in, wxBITMAP_TYPE_TGA);
}

// The reader writes into a bitmap it has just allocated: so does the floor.
void Memcpy(benchmark::State& state) {
  const std::string& file = FileOf(kForms[0], kOrigins[0]);
  for (auto _ : state) kvx_BenchCopyFresh(file.data(), file.size());
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(file.size()));
}

std::string Name(const char* loader, const Form& form, const Origin& origin) {
  return std::string(loader) + "/" + form.name + "/" + origin.name;
}

void PrintTable(const kvx_CBenchReport& report) {
  const std::optional<double> copy = report.Counter("memcpy", "bytes_per_second");
  if (!copy) return;
  std::printf("\n%dx%d image; memcpy of the file bytes: %.2f GB/s\n", kSide, kSide, *copy / 1e9);
  std::printf("%-14s %-13s %9s %9s %9s %10s\n", "form", "origin", "ours ms", "wx ms", "wx/ours",
              "vs memcpy");
  for (const Form& form : kForms) {
    for (const Origin& origin : kOrigins) {
      const std::string ours = Name("ours", form, origin);
      const std::optional<double> oursSeconds = report.Seconds(ours);
      if (!oursSeconds) continue;
      const std::optional<double> wxSeconds = report.Seconds(Name("wx", form, origin));
      std::printf("%-14s %-13s %9.2f ", form.name, origin.name, *oursSeconds * 1e3);
      if (wxSeconds) {
        std::printf("%9.2f %8.2fx ", *wxSeconds * 1e3, *wxSeconds / *oursSeconds);
      } else {
        std::printf("%9s %9s ", "-", "-");
      }
      std::printf("%9.2fx\n", *report.BandwidthRatio(ours, "memcpy"));
    }
  }
}

// The targets: the plain 32-bit read at least 0.30x memcpy's bandwidth in every origin, and
// faster than the toolkit for every form and origin (one line a form: its slowest origin).
void PrintRatios(const kvx_CBenchReport& report) {
  const Form& true32 = kForms[0];
  for (const Origin& origin : kOrigins) {
    report.PrintRatio(std::string("read true32 ") + origin.name + " vs memcpy, bandwidth",
                      report.BandwidthRatio(Name("ours", true32, origin), "memcpy"),
                      kvx_CBenchReport::AtLeast, 0.30);
  }
  for (const Form& form : kForms) {
    std::optional<double> worst;
    for (const Origin& origin : kOrigins) {
      const std::optional<double> ratio =
          report.TimeRatio(Name("wx", form, origin), Name("ours", form, origin));
      if (ratio && (!worst || *ratio < *worst)) worst = ratio;
    }
    report.PrintRatio(std::string("read ") + form.name + " vs toolkit, time, worst origin", worst,
                      kvx_CBenchReport::Above, 1.0);
  }
}
}  // namespace

int main(int argc, char** argv) {
  const wxInitializer toolkit;  // wxImage needs the base library, no display
  wxImage::AddHandler(new wxTGAHandler);
  kvx_BenchInitialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Image();  // made before any timing
  benchmark::RegisterBenchmark("memcpy", Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
  for (const Form& form : kForms) {
    for (const Origin& origin : kOrigins) {
      for (const char* loader : {"ours", "wx"}) {
        const bool ours = loader[0] == 'o';
        if (!ours && !ToolkitReads(form, origin)) continue;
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
  kvx_CBenchReport report(argv[0]);
  benchmark::RunSpecifiedBenchmarks(&report);
  PrintTable(report);
  PrintRatios(report);
  benchmark::Shutdown();
  return report.HasFailed() ? 1 : 0;
}
