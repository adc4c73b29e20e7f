// Chunk text read and write on content of every shape, beside RapidJSON (DOM parse, also in
// situ and at full precision, and its Writer) and nlohmann::json on the same entries as JSON
// (a chunk is an object, a field the array of its items), at 1, 16 and 64 MB of chunk text.
//
// One benchmark per shape and size runs every operation once an iteration, in turn
// (kvx_CBenchInterleave): ratios are medians of ratios within one iteration. Each benchmark
// makes its content and drops it afterwards, so only one size lives at a time; the largest also
// keeps the smallest content of its shape and reads and writes it in the same turn, so that the
// growth of time per byte is a ratio within one run too (a 1 MB text read again and again
// straight after itself stays in the cache, which a first read does not find). Every timed read
// includes freeing what it read, and every write writes into fresh memory, alike for all.
// Peak memory: the resident memory a read adds, plus the text, over the text, at 16 MB.
//
// Shapes:
//   regular     object chunks with the same fields in the same order: a name with escapes, a
//               path, tags, integers, three-decimal reals, nested material and lod chunks;
//   varied      the same objects with their entries shuffled and the optional ones dropped,
//               each one time in four;
//   tiny        one flat chunk of many tiny entries `aN = ;`;
//   chunks      many tiny chunks `cN { v = N; }`;
//   deep        chains of chunks 64 levels deep, each level with one integer;
//   line        the regular content on one line (the writer's text with its line ends and
//               indentation made single blanks);
//   strings     fields of one long string each (1 to 16 KB of words, some escapes and UTF-8);
//   items       fields of 4096 integers and reals each.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/bench_interleave.h"
#include "support/bench_report.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"

namespace {
constexpr std::size_t kMiB = 1 << 20;
const int kSizes[] = {1, 16, 64};
constexpr int kTargetSize = 16;  // the size the targets are stated at

// A fixed sequence, so every run measures the same content.
class Numbers {
 public:
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  bool OneIn(std::uint32_t n) { return Next() % n == 0; }
  double Real(double range) {
    return (static_cast<double>(Next() % 2000001) - 1000000) / 1e6 * range;
  }
  double Short(double range) {
    return static_cast<double>(static_cast<long long>(Real(range) * 1000)) / 1000;
  }

 private:
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
};

kvx_CUtilRyxField* AddField(kvx_CUtilRyxChunk* chunk, const std::string& name) {
  return chunk->AddField(nullptr, {}, kvx_CUtilStr(name));
}

void AddReals(kvx_CUtilRyxChunk* chunk, const char* name, int count, Numbers& numbers,
              double range) {
  kvx_CUtilRyxField* field = AddField(chunk, name);
  for (int i = 0; i < count; ++i) field->AppendReal(numbers.Short(range));
}

// The entries of one object, each added by one call, in their regular order; the first two are
// never dropped.
using EntryMaker = std::function<void(kvx_CUtilRyxChunk*, int, Numbers&)>;
const std::vector<EntryMaker>& ObjectEntries() {
  static const std::vector<EntryMaker> makers = {
      [](kvx_CUtilRyxChunk* obj, int index, Numbers&) {
        const std::string id = std::to_string(index);
        AddField(obj, "name")
            ->AppendStr("Crate \"" + id + "\"\tbig\n" + (index % 3 ? "" : "caf\xC3\xA9"));
      },
      [](kvx_CUtilRyxChunk* obj, int index, Numbers&) {
        AddField(obj, "id")->AppendInt(1000000 + index);
      },
      [](kvx_CUtilRyxChunk* obj, int index, Numbers&) {
        AddField(obj, "mesh")->AppendStr("meshes/props/crate_" + std::to_string(index) + ".msh");
      },
      [](kvx_CUtilRyxChunk* obj, int index, Numbers&) {
        kvx_CUtilRyxField* tags = AddField(obj, "tags");
        tags->AppendStr("wood");
        tags->AppendStr(index % 2 ? "static" : "dynamic");
      },
      [](kvx_CUtilRyxChunk* obj, int, Numbers& numbers) {
        kvx_CUtilRyxField* flags = AddField(obj, "flags");
        flags->AppendInt(numbers.Next() % 256);
        flags->AppendInt(-static_cast<int>(numbers.Next() % 100));
      },
      [](kvx_CUtilRyxChunk* obj, int, Numbers& numbers) {
        AddReals(obj, "position", 3, numbers, 1000);
      },
      [](kvx_CUtilRyxChunk* obj, int, Numbers& numbers) {
        AddReals(obj, "rotation", 4, numbers, 1);
      },
      [](kvx_CUtilRyxChunk* obj, int, Numbers& numbers) { AddReals(obj, "scale", 1, numbers, 10); },
      [](kvx_CUtilRyxChunk* obj, int index, Numbers& numbers) {
        kvx_CUtilRyxChunk* material = obj->AddChunk(nullptr, {}, kvx_CUtilStr("material"));
        AddReals(material, "color", 4, numbers, 1);
        AddField(material, "texture")
            ->AppendStr("textures\\crate_" + std::to_string(index % 50) + ".tga");
        AddField(material, "shininess")->AppendReal(numbers.Real(100));
      },
      [](kvx_CUtilRyxChunk* obj, int index, Numbers&) {
        kvx_CUtilRyxChunk* lod = obj->AddChunk(nullptr, {}, kvx_CUtilStr("lod"));
        kvx_CUtilRyxField* distances = AddField(lod, "distances");
        for (const int distance : {10, 50, 200}) distances->AppendInt(distance);
        AddField(lod, "enabled")->AppendInt(index % 2);
      },
  };
  return makers;
}

void AddRegular(kvx_CUtilRyxChunk* root, int index, Numbers& numbers) {
  kvx_CUtilRyxChunk* obj =
      root->AddChunk(nullptr, {}, kvx_CUtilStr("obj_" + std::to_string(index)));
  for (const EntryMaker& make : ObjectEntries()) make(obj, index, numbers);
}

void AddVaried(kvx_CUtilRyxChunk* root, int index, Numbers& numbers) {
  kvx_CUtilRyxChunk* obj =
      root->AddChunk(nullptr, {}, kvx_CUtilStr("obj_" + std::to_string(index)));
  const std::vector<EntryMaker>& makers = ObjectEntries();
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < makers.size(); ++i) {
    if (i < 2 || !numbers.OneIn(4)) order.push_back(i);
  }
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[numbers.Next() % i]);
  for (const std::size_t i : order) makers[i](obj, index, numbers);
}

void AddTiny(kvx_CUtilRyxChunk* root, int index, Numbers&) {
  AddField(root, "a" + std::to_string(index));
}

void AddTinyChunk(kvx_CUtilRyxChunk* root, int index, Numbers&) {
  kvx_CUtilRyxChunk* chunk = root->AddChunk(nullptr, {}, kvx_CUtilStr("c" + std::to_string(index)));
  AddField(chunk, "v")->AppendInt(index);
}

void AddDeep(kvx_CUtilRyxChunk* root, int index, Numbers&) {
  kvx_CUtilRyxChunk* chunk = root->AddChunk(nullptr, {}, kvx_CUtilStr("k" + std::to_string(index)));
  for (int depth = 2; depth <= kvx_CUtilRyxChunk::MaxDepth; ++depth) {
    AddField(chunk, "depth")->AppendInt(depth - 1);
    chunk = chunk->AddChunk(nullptr, {}, kvx_CUtilStr("l" + std::to_string(depth)));
  }
  AddField(chunk, "depth")->AppendInt(kvx_CUtilRyxChunk::MaxDepth);
}

void AddLongString(kvx_CUtilRyxChunk* root, int index, Numbers& numbers) {
  static const char* const words[] = {"lorem",
                                      "ipsum",
                                      "dolor",
                                      "sit",
                                      "amet",
                                      "caf\xC3\xA9",
                                      "\xE6\x97\xA5\xE6\x9C\xAC",
                                      "tab\there",
                                      "\"quoted\"",
                                      "line\nbreak",
                                      "path\\to",
                                      "consectetur"};
  const std::size_t length = 1024 + numbers.Next() % (15 * 1024);
  std::string value;
  while (value.size() < length) {
    value += words[numbers.Next() % (sizeof words / sizeof *words)];
    value += ' ';
  }
  AddField(root, "s" + std::to_string(index))->AppendStr(value);
}

void AddManyItems(kvx_CUtilRyxChunk* root, int index, Numbers& numbers) {
  kvx_CUtilRyxField* field = AddField(root, "v" + std::to_string(index));
  for (int i = 0; i < 4096; ++i) {
    if (i % 2) {
      field->AppendReal(numbers.Short(1000));
    } else {
      field->AppendInt(static_cast<std::int64_t>(numbers.Next() % 100000) - 50000);
    }
  }
}

// The writer's text on one line: each line end with the indentation after it becomes a blank.
std::string OnOneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      line.push_back(text[i]);
      continue;
    }
    line.push_back(' ');
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return line;
}

struct Shape {
  const char* name;
  void (*add)(kvx_CUtilRyxChunk* root, int index, Numbers& numbers);
  bool oneLine;
  // Targets at 16 MB: read time vs RapidJSON DOM (at least), write time vs RapidJSON Writer (at
  // least; 0 for none), peak memory over the text (at most).
  double readTarget;
  double writeTarget;
  double peakTarget;
};
const Shape kShapes[] = {
    {"regular", AddRegular, false, 0.8, 1.0, 6},  {"varied", AddVaried, false, 0.7, 1.0, 6},
    {"tiny", AddTiny, false, 0.5, 0, 7},          {"chunks", AddTinyChunk, false, 0.4, 0, 7},
    {"deep", AddDeep, false, 0.4, 0, 7},          {"line", AddRegular, true, 0.4, 0, 7},
    {"strings", AddLongString, false, 0.4, 0, 7}, {"items", AddManyItems, false, 0.4, 0, 7},
};
constexpr double kScalingTarget = 1.3;

// The same content as JSON: a chunk is an object, a field an array of its items.
template <class Writer>
void WriteJson(Writer& writer, const kvx_CUtilRyxChunk& chunk) {
  writer.StartObject();
  for (int i = 0; i < chunk.GetCount(); ++i) {
    const std::string_view name = chunk.GetName(i).GetView();
    writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    if (const kvx_CUtilRyxChunk* sub = chunk.GetChunk(i)) {
      WriteJson(writer, *sub);
      continue;
    }
    const kvx_CUtilRyxField& field = *chunk.GetField(i);
    writer.StartArray();
    for (int k = 0; k < field.GetCount(); ++k) {
      switch (field.GetKind(k)) {
        case kvx_UtilRyxItemStr: {
          const std::string_view value = field.GetStrView(k);
          writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
          break;
        }
        case kvx_UtilRyxItemInt:
          writer.Int64(field.GetInt(k));
          break;
        case kvx_UtilRyxItemReal:
          writer.Double(field.GetReal(k));
          break;
      }
    }
    writer.EndArray();
  }
  writer.EndObject();
}

struct Content {
  std::string text;         // what is read
  std::size_t writtenSize;  // what the writer gives (the text unless on one line)
  std::string json;
  rapidjson::Document dom;
  nlohmann::json nlohmannDom;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
};

// Only the sizes below this one run every operation; the largest runs those the targets name.
constexpr int kReferenceSizes = 64;

// About size MB of text: units are added in batches until the writer's text holds size.
std::unique_ptr<Content> MakeContent(const Shape& shape, int size) {
  auto content = std::make_unique<Content>();
  Numbers numbers;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> built(new kvx_CUtilRyxChunk);
  std::string text;
  int units = 0;
  // Each batch at most doubles the units, and takes nine tenths of what the last text says is
  // missing: names grow longer with the count, so the size is approached from below.
  for (int batch = 1; text.size() < size * kMiB;) {
    for (int i = 0; i < batch; ++i) shape.add(built.Get(), units++, numbers);
    text.clear();
    kvx_CUtilRyxWork::WriteText(text, built.Get(), false);
    const double perUnit = static_cast<double>(text.size()) / units;
    const double missing = static_cast<double>(size * kMiB) - static_cast<double>(text.size());
    batch = std::min(units, static_cast<int>(missing / perUnit * 0.9)) + 1;
  }
  content->writtenSize = text.size();
  content->text = shape.oneLine ? OnOneLine(text) : std::move(text);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  WriteJson(writer, *built);
  content->json.assign(buffer.GetString(), buffer.GetSize());
  content->dom.Parse(content->json.data(), content->json.size());
  if (size < kReferenceSizes) content->nlohmannDom = nlohmann::json::parse(content->json);
  content->chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, content->text);
  if (!content->chunk || !content->chunk->IsEqual(*built) || content->dom.HasParseError()) {
    return nullptr;
  }
  return content;
}

// Resident memory of the process, in bytes: "VmRSS" now or "VmHWM", the peak since the last
// reset.
std::size_t ResidentBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoull(line.substr(std::strlen(key) + 1)) * 1024;
  }
  return 0;
}

// The peak resident memory while reading, over the text size, the text itself included; 0 when
// the system cannot reset the peak.
double PeakRatio(std::size_t textSize, const std::function<void()>& read) {
  malloc_trim(0);
  {
    std::ofstream reset("/proc/self/clear_refs");
    if (!(reset << "5")) return 0;
  }
  const std::size_t before = ResidentBytes("VmRSS:");
  read();
  const std::size_t peak = ResidentBytes("VmHWM:");
  return static_cast<double>(textSize + (peak > before ? peak - before : 0)) / textSize;
}

// The operations of one benchmark, in this order; the reads first.
enum Op : std::size_t {
  kRead,
  kReadStream,
  kRapidJson,
  kRapidJsonInsitu,
  kRapidJsonFull,
  kNlohmann,
  kWrite,
  kRapidJsonWrite,
  kNlohmannDump,
  // At the largest size: the smallest size's content of the same shape, read and written in
  // the same turn as the others, so that time per byte is compared within one run.
  kReadSmall,
  kWriteSmall,
  kOpCount
};
const char* const kOpNames[] = {"read",           "read_stream", "rapidjson",  "rapidjson_insitu",
                                "rapidjson_full", "nlohmann",    "write",      "rapidjson_write",
                                "nlohmann_dump",  "read_small",  "write_small"};

// The operations at a size; the others do nothing at the largest size, to keep the run short.
// The reads and writes of one content: the text read into a chunk, the chunk written.
void ReadOnce(const Content& content) {
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
      kvx_CUtilRyxWork::ReadText(nullptr, kvx_CUtilStr("bench.ryx"), content.text);
  benchmark::DoNotOptimize(chunk.Get());
}
void WriteOnce(const Content& content) {
  std::string out;
  kvx_CUtilRyxWork::WriteText(out, content.chunk.Get(), false);
  benchmark::DoNotOptimize(out.data());
}

// small: the smallest size's content, at the largest size only.
std::vector<kvx_CBenchInterleave::Op> OpsOf(const Content& content, const Content* small, int size,
                                            std::string& scratch, kvx_CUtilMemStream& stream) {
  std::vector<kvx_CBenchInterleave::Op> ops(kOpCount);
  ops[kRead] = {kOpNames[kRead], [&content] { ReadOnce(content); }};
  ops[kReadStream] = {kOpNames[kReadStream], [&stream] {
                        kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadStreamSimple(
                            nullptr, kvx_CUtilStr("bench.ryx"), &stream, true);
                        benchmark::DoNotOptimize(chunk.Get());
                      }};
  ops[kRapidJson] = {kOpNames[kRapidJson], [&content] {
                       rapidjson::Document dom;
                       dom.Parse(content.json.data(), content.json.size());
                       benchmark::DoNotOptimize(dom.HasParseError());
                     }};
  ops[kRapidJsonInsitu] = {kOpNames[kRapidJsonInsitu],
                           [&scratch] {
                             rapidjson::Document dom;
                             dom.ParseInsitu(scratch.data());
                             benchmark::DoNotOptimize(dom.HasParseError());
                           },
                           [&scratch, &content] { scratch.assign(content.json); }};
  ops[kRapidJsonFull] = {kOpNames[kRapidJsonFull], [&content] {
                           rapidjson::Document dom;
                           dom.Parse<rapidjson::kParseFullPrecisionFlag>(content.json.data(),
                                                                         content.json.size());
                           benchmark::DoNotOptimize(dom.HasParseError());
                         }};
  ops[kNlohmann] = {kOpNames[kNlohmann], [&content] {
                      nlohmann::json dom = nlohmann::json::parse(content.json);
                      benchmark::DoNotOptimize(dom.size());
                    }};
  ops[kWrite] = {kOpNames[kWrite], [&content] { WriteOnce(content); }};
  ops[kRapidJsonWrite] = {kOpNames[kRapidJsonWrite], [&content] {
                            rapidjson::StringBuffer buffer;
                            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                            content.dom.Accept(writer);
                            benchmark::DoNotOptimize(buffer.GetString());
                          }};
  ops[kNlohmannDump] = {kOpNames[kNlohmannDump], [&content] {
                          std::string out = content.nlohmannDom.dump();
                          benchmark::DoNotOptimize(out.data());
                        }};
  ops[kReadSmall] = {kOpNames[kReadSmall], [small] {
                       if (small) ReadOnce(*small);
                     }};
  ops[kWriteSmall] = {kOpNames[kWriteSmall], [small] {
                        if (small) WriteOnce(*small);
                      }};
  if (size >= kReferenceSizes) {
    for (const Op reference :
         {kReadStream, kRapidJsonInsitu, kRapidJsonFull, kNlohmann, kNlohmannDump}) {
      ops[reference].run = [] {};
      ops[reference].prepare = nullptr;
    }
  }
  return ops;
}

void Measure(benchmark::State& state, const Shape& shape, int size) {
  const std::unique_ptr<Content> content = MakeContent(shape, size);
  if (!content) {
    state.SkipWithError("the content does not read back");
    return;
  }
  const bool largest = size == kSizes[std::size(kSizes) - 1];
  const std::unique_ptr<Content> small = largest ? MakeContent(shape, kSizes[0]) : nullptr;
  if (largest && !small) {
    state.SkipWithError("the smallest content does not read back");
    return;
  }
  std::string scratch;
  kvx_CUtilMemStream stream(content->text);
  kvx_CBenchInterleave timing(OpsOf(*content, small.get(), size, scratch, stream));
  timing.Run(state, kRead);
  timing.SetTimeCounters(state);
  if (small) {
    // Time per byte here over that of the smallest content, both from this run.
    state.counters["read_scaling"] = timing.MedianRatio(kRead, kReadSmall) *
                                     static_cast<double>(small->text.size()) /
                                     static_cast<double>(content->text.size());
    state.counters["write_scaling"] = timing.MedianRatio(kWrite, kWriteSmall) *
                                      static_cast<double>(small->writtenSize) /
                                      static_cast<double>(content->writtenSize);
  }
  state.counters["text_MiB"] = content->text.size() / double(kMiB);
  state.counters["written_MiB"] = content->writtenSize / double(kMiB);
  state.counters["json_MiB"] = content->json.size() / double(kMiB);
  for (const Op baseline : {kRapidJson, kRapidJsonInsitu, kRapidJsonFull, kNlohmann}) {
    if (size < kReferenceSizes || baseline == kRapidJson) {
      state.counters[std::string("read_vs_") + kOpNames[baseline]] =
          timing.MedianRatio(baseline, kRead);
    }
  }
  state.counters["write_vs_rapidjson"] = timing.MedianRatio(kRapidJsonWrite, kWrite);
  if (size < kReferenceSizes)
    state.counters["write_vs_nlohmann"] = timing.MedianRatio(kNlohmannDump, kWrite);
  if (size == kTargetSize) {
    state.counters["read_peak_x"] = PeakRatio(content->text.size(), [&] { ReadOnce(*content); });
    state.counters["rapidjson_peak_x"] = PeakRatio(content->json.size(), [&] {
      rapidjson::Document dom;
      dom.Parse(content->json.data(), content->json.size());
      benchmark::DoNotOptimize(dom.HasParseError());
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * content->text.size()));
}

std::string NameOf(const Shape& shape, int size) {
  return std::string(shape.name) + "/" + std::to_string(size);
}

void Register() {
  for (const Shape& shape : kShapes) {
    for (const int size : kSizes) {
      // Medians of at least 5; more where an iteration is short.
      const int iterations = size == 1 ? 15 : 5;
      benchmark::RegisterBenchmark(
          NameOf(shape, size).c_str(),
          [&shape, size](benchmark::State& state) { Measure(state, shape, size); })
          ->Iterations(iterations)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// One line a shape and size: the speeds and every ratio, then the peaks at 16 MB.
void PrintTable(const kvx_CBenchReport& report) {
  std::printf("\n%-8s %5s %8s %8s %8s %8s %8s %8s %8s %8s %8s %7s %7s\n", "shape", "MB", "text",
              "read", "vs DOM", "insitu", "fullprec", "nlohmann", "write", "vs Wrtr", "nlohmann",
              "peak", "DOMpeak");
  std::printf("%-8s %5s %8s %8s %8s %8s %8s %8s %8s %8s %8s %7s %7s\n", "", "", "MiB", "MB/s", "x",
              "x", "x", "x", "MB/s", "x", "x", "x", "x");
  const auto cell = [](std::optional<double> value, const char* format) {
    if (value) {
      std::printf(format, *value);
    } else {
      std::printf(" %8s", "-");
    }
  };
  for (const Shape& shape : kShapes) {
    for (const int size : kSizes) {
      const std::string name = NameOf(shape, size);
      const std::optional<double> mib = report.Counter(name, "text_MiB");
      if (!mib) continue;
      // MiB a millisecond to 10^6 bytes a second.
      const auto speed = [&](const char* op, const char* bytes) -> std::optional<double> {
        const std::optional<double> perMs =
            kvx_CBenchReport::Ratio(report.Counter(name, bytes), report.Counter(name, op));
        if (!perMs) return std::nullopt;
        return *perMs * 1048.576;
      };
      std::printf("%-8s %5d %8.2f", shape.name, size, *mib);
      cell(speed("read_ms", "text_MiB"), " %8.0f");
      for (const char* ratio : {"read_vs_rapidjson", "read_vs_rapidjson_insitu",
                                "read_vs_rapidjson_full", "read_vs_nlohmann"}) {
        cell(report.Counter(name, ratio), " %8.2f");
      }
      cell(speed("write_ms", "written_MiB"), " %8.0f");
      cell(report.Counter(name, "write_vs_rapidjson"), " %8.2f");
      cell(report.Counter(name, "write_vs_nlohmann"), " %8.2f");
      if (size == kTargetSize) {
        cell(report.Counter(name, "read_peak_x"), " %7.2f");
        cell(report.Counter(name, "rapidjson_peak_x"), " %7.2f");
      }
      std::printf("\n");
    }
  }
  std::printf(
      "(MB/s: 10^6 bytes of chunk text a second; x: times faster than the other, or "
      "the peak over the text size)\n");
}

void PrintRatios(const kvx_CBenchReport& report) {
  using Report = kvx_CBenchReport;
  const std::string mb = std::to_string(kTargetSize) + " MB";
  for (const Shape& shape : kShapes) {
    const std::string name = NameOf(shape, kTargetSize);
    const std::string of = std::string(", ") + shape.name + ", ";
    report.PrintRatio("read vs RapidJSON DOM parse, time" + of + mb,
                      report.Counter(name, "read_vs_rapidjson"), Report::AtLeast, shape.readTarget);
    if (shape.writeTarget > 0) {
      report.PrintRatio("write vs RapidJSON Writer, time" + of + mb,
                        report.Counter(name, "write_vs_rapidjson"), Report::AtLeast,
                        shape.writeTarget);
    } else {
      report.PrintRatio("write vs RapidJSON Writer, time" + of + mb,
                        report.Counter(name, "write_vs_rapidjson"));
    }
    const std::optional<double> peak = report.Counter(name, "read_peak_x");
    report.PrintRatio("read peak memory over the text, text included" + of + mb,
                      peak && *peak > 0 ? peak : std::nullopt, Report::AtMost, shape.peakTarget);
    const std::string largest = NameOf(shape, kSizes[std::size(kSizes) - 1]);
    report.PrintRatio("read time per byte, 64 MB over 1 MB" + of.substr(0, of.size() - 2),
                      report.Counter(largest, "read_scaling"), Report::AtMost, kScalingTarget);
    report.PrintRatio("write time per byte, 64 MB over 1 MB" + of.substr(0, of.size() - 2),
                      report.Counter(largest, "write_scaling"), Report::AtMost, kScalingTarget);
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Each benchmark interleaves its operations itself, over a fixed number of iterations.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  kvx_CBenchReport report(argv[0]);
  benchmark::RunSpecifiedBenchmarks(&report);
  PrintTable(report);
  PrintRatios(report);
  benchmark::Shutdown();
  return report.HasFailed() ? 1 : 0;
}
