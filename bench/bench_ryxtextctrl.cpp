// Load and StoreCheck of the chunk text control on large chunks, in a shown control, beside
// the toolkit's floor measured in the same run:
//   Load floor:       SetValue + one SetStyle of the same text on a plain rich text control of
//                     the same style, until the event queue is idle (the toolkit lays the text
//                     out then);
//   StoreCheck floor: GetValue of the library's control, which StoreCheck reads too (see
//                     StoreCheckOf), + the chunk reader on the same text in memory.
// The Load floor is also measured inside Freeze/Thaw, to show what freezing would save, and
// GetValue alone, to show the toolkit's share of the StoreCheck floor, also on the plain control.
// Time: the operation and its floors interleaved; at the largest size also the operation and its
// floor (and GetValue) on the 1 MiB sample, in controls of their own, so that the growth from 1 to
// 8 MiB is a ratio within one turn (a 1 MiB text handled again and again straight after itself
// stays in the cache, which its first handling does not find), beside each floor's growth. The
// growth target is 9x, or where the toolkit's own floor grows more, that floor's growth times the
// operation's floor ratio target: the operation cannot grow less than the toolkit calls it must
// make. Memory (the *Peak entries): the peak growth of the heap in use over one operation and
// over its floor, metered at the allocator. The ratio lines at the end give the figures the
// targets are stated in.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/interf/gui_interf_envstd.h"
#include "gui/util/gui_util_ryxtextctrl.h"
#include "support/bench_interleave.h"
#include "support/bench_report.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"

namespace {

const long kSizes[] = {100L << 10, 1L << 20, 8L << 20};
constexpr long kGrowthBase = 1L << 20;  // the size the largest one's growth is taken from
constexpr long kTextStyle = wxTE_MULTILINE | wxTE_RICH2 | wxHSCROLL;

// The toolkit lays out new text in GLib idle sources, which wxApp::Pending does not count:
// run the default main context until nothing in it is ready.
void DrainToIdle() {
  using Iterate = int (*)(void* context, int mayBlock);
  static const auto iterate =
      reinterpret_cast<Iterate>(dlsym(RTLD_DEFAULT, "g_main_context_iteration"));
  wxTheApp->ProcessPendingEvents();
  while (iterate(nullptr, 0)) {
  }
  wxTheApp->ProcessPendingEvents();
}

// Heap metering: the allocator is replaced by a thin layer over glibc's (at the end of this
// file) that, while metering is on, keeps the bytes allocated less the bytes freed and the peak
// of that sum, for the whole process (the toolkit included). It counts what is in use, not what
// the allocator keeps. A sanitizer brings its own allocator: no metering then.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapMetered = false;
#else
constexpr bool kHeapMetered = true;
#endif
std::atomic<bool> g_metering{false};
std::atomic<long long> g_heapGrowth{0};
std::atomic<long long> g_heapPeak{0};

// The peak growth of the heap in use over op, in MiB.
double PeakGrowthMiB(const std::function<void()>& op) {
  g_heapGrowth = 0;
  g_heapPeak = 0;
  g_metering = true;
  op();
  g_metering = false;
  return g_heapPeak / 1048576.0;
}

// A chunk whose text form has about `bytes` bytes: flat fields and small nested chunks, numbers
// and strings, some of them beyond Latin-1.
struct Sample {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
  std::string text;                         // the writer's text of chunk: what Load shows
  kvx_CUtilPtr<kvx_CUtilMemStream> stream;  // text, for the reader of the StoreCheck floor
};

Sample MakeSample(long bytes) {
  std::string source;
  for (long i = 0; static_cast<long>(source.size()) < bytes; ++i) {
    const std::string n = std::to_string(i);
    source += "entry_" + n + " = \"value " + n + " caf\xc3\xa9\", " + n + ", " + n + ".25;\n";
    if (i % 8 == 0) {
      source += "group_" + n + " {\n  name = \"\xe6\x97\xa5\xe6\x9c\xac " + n +
                "\";\n  pos = 1.5, -2.25, " + n + ";\n  inner {\n    flag = 1;\n  }\n}\n";
    }
  }
  Sample sample;
  sample.chunk = kvx_CUtilRyxWork::ReadText(nullptr, kvx_CUtilStr(), source);
  kvx_CUtilRyxWork::WriteText(sample.text, sample.chunk.Get(), false);
  sample.stream = new kvx_CUtilMemStream(sample.text);
  return sample;
}

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Shown frames of the same size: two with the library's control and two with a plain control of
// the same style (the second of each for the growth base); and one sample per size.
struct Rig {
  Rig() {
    env.GetTextAttr(attr);
    ctrlFrame = NewFrame("library");
    ctrl = new kvx_CGuiUtilRyxTextCtrl(ctrlFrame, &env);
    baseFrame = NewFrame("growth base");
    baseCtrl = new kvx_CGuiUtilRyxTextCtrl(baseFrame, &env);
    plainFrame = NewFrame("plain");
    plain = NewPlain(plainFrame);
    basePlainFrame = NewFrame("plain growth base");
    basePlain = NewPlain(basePlainFrame);
    for (wxFrame* frame : Frames()) frame->Show();
    DrainToIdle();
  }
  ~Rig() {
    for (wxFrame* frame : Frames()) frame->Destroy();
    DrainToIdle();
  }
  std::vector<wxFrame*> Frames() const {
    return {ctrlFrame, baseFrame, plainFrame, basePlainFrame};
  }
  static wxTextCtrl* NewPlain(wxFrame* frame) {
    return new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, kTextStyle);
  }
  static wxFrame* NewFrame(const char* title) {
    return new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), wxSize(1000, 800));
  }
  const Sample& SampleOf(long bytes) {
    auto found = samples.find(bytes);
    if (found == samples.end()) found = samples.emplace(bytes, MakeSample(bytes)).first;
    return found->second;
  }

  kvx_CGuiInterfEnvStd env;
  wxTextAttr attr;
  wxFrame* ctrlFrame;
  kvx_CGuiUtilRyxTextCtrl* ctrl;
  wxFrame* baseFrame;
  kvx_CGuiUtilRyxTextCtrl* baseCtrl;
  wxFrame* plainFrame;
  wxTextCtrl* plain;
  wxFrame* basePlainFrame;
  wxTextCtrl* basePlain;
  std::map<long, Sample> samples;
};

Rig* g_rig = nullptr;

using Op = std::function<void()>;

// One measured operation of the library with the floors it is compared with; the first floor
// is the one of the targets. The first `growing` floors are measured on the growth base too;
// the others stay out of that turn, where each could leave the operation after it work of the
// toolkit's (as the frozen floor's Thaw does).
struct Measured {
  Op op;
  std::vector<std::pair<std::string, Op>> floors;
  std::size_t growing = 1;
};

void PlainLoad(wxTextCtrl* plain, const Sample& sample, bool frozen) {
  // The toolkit's own string belongs to the floor, so it is made here.
  const wxString text = wxString::FromUTF8(sample.text.data(), sample.text.size());
  if (frozen) plain->Freeze();
  plain->SetValue(text);
  plain->SetStyle(0, plain->GetLastPosition(), g_rig->attr);
  if (frozen) plain->Thaw();
  DrainToIdle();
}

Op LoadOn(kvx_CGuiUtilRyxTextCtrl* ctrl, const Sample& sample) {
  return [ctrl, &sample] {
    ctrl->Load(sample.chunk.Get());
    DrainToIdle();
  };
}

Measured LoadOf(kvx_CGuiUtilRyxTextCtrl* ctrl, wxTextCtrl* plain, const Sample& sample) {
  return {LoadOn(ctrl, sample),
          {{"floor", [plain, &sample] { PlainLoad(plain, sample, false); }},
           {"frozen", [plain, &sample] { PlainLoad(plain, sample, true); }}},
          1};
}

// Shows sample in ctrl first.
Op StoreCheckOn(kvx_CGuiUtilRyxTextCtrl* ctrl, const Sample& sample) {
  ctrl->Load(sample.chunk.Get());
  DrainToIdle();
  return [ctrl] {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> out;
    if (!ctrl->StoreCheck(out) || !out) std::abort();
    benchmark::DoNotOptimize(out);
  };
}

Op GetValueOf(wxTextCtrl* ctrl) {
  return [ctrl] {
    const wxString text = ctrl->GetValue();
    benchmark::DoNotOptimize(text);
  };
}

Measured StoreCheckOf(kvx_CGuiUtilRyxTextCtrl* ctrl, wxTextCtrl* plain, const Sample& sample) {
  // The plain control holds the text as the library's does after Load: styled and laid out.
  PlainLoad(plain, sample, false);
  Op storeCheck = StoreCheckOn(ctrl, sample);
  // The floor's GetValue reads the library's control, as StoreCheck does: two controls holding
  // the same text read it up to 8% apart, either one the faster, varying with the order they
  // were loaded in and run in. The plain control's GetValue runs beside it, to show that the
  // library's control reads no slower than a plain one.
  const Op getValue = GetValueOf(ctrl);
  return {std::move(storeCheck),
          {{"floor",
            [getValue, &sample] {
              getValue();
              sample.stream->SetPos(0, 0);
              kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadStreamSimple(
                  nullptr, kvx_CUtilStr(), sample.stream.Get(), false);
              benchmark::DoNotOptimize(chunk);
            }},
           {"getvalue", getValue},
           {"plain_getvalue", GetValueOf(plain)}},
          2};
}

void Counters(benchmark::State& state, const Sample& sample) {
  state.counters["text_MiB"] = sample.text.size() / 1048576.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sample.text.size()));
}

// A measured operation of the library with its floors on a sample, in a library control and a
// plain one.
struct Operation {
  const char* name;
  Measured (*of)(kvx_CGuiUtilRyxTextCtrl* ctrl, wxTextCtrl* plain, const Sample& sample);
  int iterations[std::size(kSizes)];  // enough for a steady median in a few minutes in all
};

// The operation and its floors in turn (kvx_CBenchInterleave), at the largest size with the
// operation and its growing floors on the growth base too. The iteration time is the operation's.
// Counters: the medians of the times, and the medians of the ratios within one iteration
// (robust against the odd slow run on a busy machine).
void Time(benchmark::State& state, const Operation& operation) {
  const Sample& sample = g_rig->SampleOf(state.range(0));
  const bool largest = state.range(0) == kSizes[std::size(kSizes) - 1];
  const Measured measured = operation.of(g_rig->ctrl, g_rig->plain, sample);
  std::vector<kvx_CBenchInterleave::Op> ops{{"op", measured.op}};
  for (const auto& [name, floor] : measured.floors) ops.emplace_back(name, floor);
  const std::size_t base = ops.size();
  if (largest) {
    const Measured onBase =
        operation.of(g_rig->baseCtrl, g_rig->basePlain, g_rig->SampleOf(kGrowthBase));
    ops.emplace_back("base", onBase.op);
    for (std::size_t k = 0; k < onBase.growing; ++k) {
      ops.emplace_back("base_" + onBase.floors[k].first, onBase.floors[k].second);
    }
  }
  kvx_CBenchInterleave timing(std::move(ops));
  timing.Run(state, 0);
  state.counters["op_ms"] = timing.MedianSeconds(0) * 1e3;
  state.counters["floor_ms"] = timing.MedianSeconds(1) * 1e3;
  state.counters["ratio"] = timing.MedianRatio(0, 1);
  for (std::size_t k = 2; k <= measured.floors.size(); ++k) {
    state.counters[timing.GetName(k) + "_ratio"] = timing.MedianRatio(k, 1);
  }
  if (largest) {
    state.counters["growth"] = timing.MedianRatio(0, base);
    for (std::size_t k = 1; k <= measured.growing; ++k) {
      state.counters[timing.GetName(k) + "_growth"] = timing.MedianRatio(k, base + k);
    }
  }
  Counters(state, sample);
}

// The median of three peaks of the operation and of its floor.
void Peak(benchmark::State& state, const Operation& operation) {
  const Sample& sample = g_rig->SampleOf(state.range(0));
  const Measured measured = operation.of(g_rig->ctrl, g_rig->plain, sample);
  const auto median = [](const Op& op) {
    std::vector<double> peaks;
    for (int run = 0; run < 3; ++run) peaks.push_back(PeakGrowthMiB(op));
    return kvx_CBenchInterleave::Median(peaks);
  };
  double opPeak = 0;
  double floorPeak = 0;
  for (auto _ : state) {
    floorPeak = median(measured.floors[0].second);
    opPeak = median(measured.op);
  }
  state.counters["floor_peak_MiB"] = floorPeak;
  state.counters["peak_MiB"] = opPeak;
  state.counters["extra_peak_x_text"] = (opPeak - floorPeak) / (sample.text.size() / 1048576.0);
  Counters(state, sample);
}

std::string NameOf(const char* operation, long size) {
  return std::string(operation) + "/" + std::to_string(size);
}

// The floor ratio targets of the large sizes.
constexpr double kLoadRatioTarget = 1.05;
constexpr double kStoreCheckRatioTarget = 1.08;
constexpr double kGrowthTarget = 9.0;

// The ratio lines of the targets: time over the floor's, growth with size, and the heap's peak
// beyond the floor's in text sizes.
void PrintTargets(const kvx_CBenchReport& report) {
  for (const long size : kSizes) {
    const std::string load = NameOf("Load", size);
    const std::string store = NameOf("StoreCheck", size);
    const std::string label = std::to_string(size) + " bytes";
    const std::optional<double> loadRatio = report.Counter(load, "ratio");
    const bool large = size >= (1L << 20);
    if (large) {
      report.PrintRatio("Load / floor, " + label, loadRatio, kvx_CBenchReport::AtMost,
                        kLoadRatioTarget);
    } else {
      report.PrintRatio("Load / floor, " + label, loadRatio);
    }
    report.PrintRatio("frozen floor / floor, " + label, report.Counter(load, "frozen_ratio"));
    report.PrintRatio("StoreCheck / floor, " + label, report.Counter(store, "ratio"),
                      kvx_CBenchReport::AtMost, large ? kStoreCheckRatioTarget : 1.10);
    report.PrintRatio("GetValue, library control / plain control, " + label,
                      kvx_CBenchReport::Ratio(report.Counter(store, "getvalue_ratio"),
                                              report.Counter(store, "plain_getvalue_ratio")));
    for (const char* operation : {"Load", "StoreCheck"}) {
      report.PrintRatio(
          std::string(operation) + " heap peak beyond the floor's in text sizes, " + label,
          report.Counter(NameOf((std::string(operation) + "Peak").c_str(), size),
                         "extra_peak_x_text"),
          kvx_CBenchReport::AtMost, 3.0);
    }
  }
  const struct {
    const char* operation;
    double ratioTarget;
    const char* otherFloor;
  } growths[] = {{"Load", kLoadRatioTarget, nullptr},
                 {"StoreCheck", kStoreCheckRatioTarget, "getvalue"}};
  for (const auto& growth : growths) {
    const std::string largest = NameOf(growth.operation, kSizes[std::size(kSizes) - 1]);
    const std::string operation = growth.operation;
    const std::optional<double> floorGrowth = report.Counter(largest, "floor_growth");
    const double target = std::max(kGrowthTarget, floorGrowth.value_or(0) * growth.ratioTarget);
    report.PrintRatio(operation + " time, 8 MiB / 1 MiB, in one turn",
                      report.Counter(largest, "growth"), kvx_CBenchReport::AtMost, target);
    report.PrintRatio(operation + " floor time, 8 MiB / 1 MiB, in one turn", floorGrowth);
    if (growth.otherFloor) {
      report.PrintRatio(
          operation + " " + growth.otherFloor + " floor time, 8 MiB / 1 MiB, in one turn",
          report.Counter(largest, std::string(growth.otherFloor) + "_growth"));
    }
  }
}

// On a shared machine one 8 MiB StoreCheck over its floor ranged from 0.74x to 1.30x from one
// iteration to the next, and the median of 25 from 1.02x to 1.08x from run to run: 49 there, and
// two more of the 8 MiB Load, whose iterations take seconds.
const Operation kOperations[] = {{"Load", LoadOf, {101, 25, 9}},
                                 {"StoreCheck", StoreCheckOf, {401, 101, 49}}};

void Register() {
  for (std::size_t size = 0; size < std::size(kSizes); ++size) {
    for (const Operation& operation : kOperations) {
      benchmark::RegisterBenchmark(
          operation.name, [&operation](benchmark::State& state) { Time(state, operation); })
          ->Arg(kSizes[size])
          ->Iterations(operation.iterations[size])
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const long size : kSizes) {
    for (const Operation& operation : kOperations) {
      if (!kHeapMetered) break;
      benchmark::RegisterBenchmark(
          (std::string(operation.name) + "Peak").c_str(),
          [&operation](benchmark::State& state) { Peak(state, operation); })
          ->Arg(size)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace {
void Meter(long long delta) {
  if (!g_metering.load(std::memory_order_relaxed)) return;
  const long long now = g_heapGrowth.fetch_add(delta, std::memory_order_relaxed) + delta;
  long long peak = g_heapPeak.load(std::memory_order_relaxed);
  while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

long long SizeOf(void* block) {
  return block ? static_cast<long long>(malloc_usable_size(block)) : 0;
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
  void* block = __libc_malloc(size);
  Meter(SizeOf(block));
  return block;
}
void* calloc(std::size_t count, std::size_t size) {
  void* block = __libc_calloc(count, size);
  Meter(SizeOf(block));
  return block;
}
void* realloc(void* block, std::size_t size) {
  const long long before = SizeOf(block);
  void* moved = __libc_realloc(block, size);
  if (moved || size == 0) Meter(SizeOf(moved) - before);
  return moved;
}
void free(void* block) {
  Meter(-SizeOf(block));
  __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
  void* block = __libc_memalign(alignment, size);
  Meter(SizeOf(block));
  return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* block = memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}
void* valloc(std::size_t size) {
  return memalign(sysconf(_SC_PAGESIZE), size);
}
void* pvalloc(std::size_t size) {
  const std::size_t page = sysconf(_SC_PAGESIZE);
  return memalign(page, (size + page - 1) / page * page);
}
}
#endif

int main(int argc, char** argv) {
  setenv("GDK_BACKEND", "x11", 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "FATAL: wxWidgets/GTK initialisation failed; run under Xvfb\n");
    return 2;
  }
  int result = 1;
  if (wxTheApp->CallOnInit()) {
    auto rig = std::make_unique<Rig>();
    g_rig = rig.get();
    Register();
    kvx_CBenchReport report(argv[0]);
    benchmark::RunSpecifiedBenchmarks(&report);
    PrintTargets(report);
    g_rig = nullptr;
    rig.reset();
    result = report.HasFailed() ? 1 : 0;
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
