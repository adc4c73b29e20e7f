// Chunk text read and write beside RapidJSON (DOM parse, Writer) and nlohmann::json on the
// same content as JSON, on 1 MB and 16 MB of text; the peak memory of reading 16 MB; the
// ratios the targets name, as ratio lines at the end of the run.
//
// Content mix: a root of object chunks, each with a name string holding escapes, a path, two
// short tags, an id and flags (integers), position, rotation and scale (reals of three
// decimals), a colour of four reals, and nested material and lod chunks.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "support/bench_init.h"
#include "support/bench_report.h"
#include "util/ryx/util_ryxwork.h"
#include "util/stream/util_memstream.h"

namespace {
constexpr std::size_t kMiB = 1 << 20;

// A fixed sequence, so every run measures the same content.
class Numbers {
 public:
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  double Real(double range) {
    return (static_cast<double>(Next() % 2000001) - 1000000) / 1e6 * range;
  }
  double Short(double range) {
    return static_cast<double>(static_cast<long long>(Real(range) * 1000)) / 1000;
  }

 private:
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
};

void AddReals(kvx_CUtilRyxChunk* chunk, const char* name, int count, Numbers& numbers,
              double range) {
  kvx_CUtilRyxField* field = chunk->AddField(nullptr, {}, kvx_CUtilStr(name));
  for (int i = 0; i < count; ++i) field->AppendReal(numbers.Short(range));
}

void AddObject(kvx_CUtilRyxChunk* root, int index, Numbers& numbers) {
  const std::string id = std::to_string(index);
  kvx_CUtilRyxChunk* obj = root->AddChunk(nullptr, {}, kvx_CUtilStr("obj_" + id));
  obj->AddField(nullptr, {}, kvx_CUtilStr("name"))
      ->AppendStr("Crate \"" + id + "\"\tbig\n" + (index % 3 ? "" : "caf\xC3\xA9"));
  obj->AddField(nullptr, {}, kvx_CUtilStr("mesh"))->AppendStr("meshes/props/crate_" + id + ".msh");
  kvx_CUtilRyxField* tags = obj->AddField(nullptr, {}, kvx_CUtilStr("tags"));
  tags->AppendStr("wood");
  tags->AppendStr(index % 2 ? "static" : "dynamic");
  obj->AddField(nullptr, {}, kvx_CUtilStr("id"))->AppendInt(1000000 + index);
  kvx_CUtilRyxField* flags = obj->AddField(nullptr, {}, kvx_CUtilStr("flags"));
  flags->AppendInt(numbers.Next() % 256);
  flags->AppendInt(-static_cast<int>(numbers.Next() % 100));
  AddReals(obj, "position", 3, numbers, 1000);
  AddReals(obj, "rotation", 4, numbers, 1);
  AddReals(obj, "scale", 1, numbers, 10);
  kvx_CUtilRyxChunk* material = obj->AddChunk(nullptr, {}, kvx_CUtilStr("material"));
  AddReals(material, "color", 4, numbers, 1);
  material->AddField(nullptr, {}, kvx_CUtilStr("texture"))
      ->AppendStr("textures\\crate_" + std::to_string(index % 50) + ".tga");
  material->AddField(nullptr, {}, kvx_CUtilStr("shininess"))->AppendReal(numbers.Real(100));
  kvx_CUtilRyxChunk* lod = obj->AddChunk(nullptr, {}, kvx_CUtilStr("lod"));
  lod->AddField(nullptr, {}, kvx_CUtilStr("distances"))->AppendInt(10);
  lod->GetField(0)->AppendInt(50);
  lod->GetField(0)->AppendInt(200);
  lod->AddField(nullptr, {}, kvx_CUtilStr("enabled"))->AppendInt(index % 2);
}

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
  std::string text;
  std::string json;
  rapidjson::Document dom;
  nlohmann::json nlohmannDom;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk;
};

Content& ContentOf(std::size_t size) {
  static std::map<std::size_t, Content> contents;
  Content& content = contents[size];
  if (content.chunk) return content;
  Numbers numbers;
  kvx_CUtilPtr<kvx_CUtilRyxChunk> built(new kvx_CUtilRyxChunk);
  // About 440 bytes of text an object.
  const int objects = static_cast<int>(size / 440);
  for (int i = 0; i < objects; ++i) AddObject(built.Get(), i, numbers);
  kvx_CUtilRyxWork::WriteText(content.text, built.Get(), false);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  WriteJson(writer, *built);
  content.json.assign(buffer.GetString(), buffer.GetSize());
  content.dom.Parse(content.json.data(), content.json.size());
  content.nlohmannDom = nlohmann::json::parse(content.json);
  content.chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, content.text);
  return content;
}

std::size_t SizeOfArg(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0)) * kMiB;
}

void BM_RyxRead(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  for (auto _ : state) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
        kvx_CUtilRyxWork::ReadText(nullptr, kvx_CUtilStr("bench.ryx"), content.text);
    benchmark::DoNotOptimize(chunk.Get());
  }
  state.SetBytesProcessed(state.iterations() * content.text.size());
}

void BM_RyxReadStream(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(content.text));
  for (auto _ : state) {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
        kvx_CUtilRyxWork::ReadStreamSimple(nullptr, kvx_CUtilStr("bench.ryx"), stream.Get(), true);
    benchmark::DoNotOptimize(chunk.Get());
  }
  state.SetBytesProcessed(state.iterations() * content.text.size());
}

void BM_RyxWrite(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  for (auto _ : state) {
    std::string out;
    kvx_CUtilRyxWork::WriteText(out, content.chunk.Get(), false);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * content.text.size());
}

void BM_RapidJsonParse(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  for (auto _ : state) {
    rapidjson::Document dom;
    dom.Parse(content.json.data(), content.json.size());
    benchmark::DoNotOptimize(dom.HasParseError());
  }
  state.SetBytesProcessed(state.iterations() * content.json.size());
}

void BM_RapidJsonWrite(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    content.dom.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(state.iterations() * content.json.size());
}

void BM_NlohmannParse(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  for (auto _ : state) {
    nlohmann::json dom = nlohmann::json::parse(content.json);
    benchmark::DoNotOptimize(dom.size());
  }
  state.SetBytesProcessed(state.iterations() * content.json.size());
}

void BM_NlohmannDump(benchmark::State& state) {
  const Content& content = ContentOf(SizeOfArg(state));
  for (auto _ : state) {
    std::string out = content.nlohmannDom.dump();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * content.json.size());
}

#define KVX_BENCH_SIZES(name) BENCHMARK(name)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)
KVX_BENCH_SIZES(BM_RyxRead);
KVX_BENCH_SIZES(BM_RyxReadStream);
KVX_BENCH_SIZES(BM_RapidJsonParse);
KVX_BENCH_SIZES(BM_NlohmannParse);
KVX_BENCH_SIZES(BM_RyxWrite);
KVX_BENCH_SIZES(BM_RapidJsonWrite);
KVX_BENCH_SIZES(BM_NlohmannDump);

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
template <class Read>
double PeakRatio(std::size_t textSize, Read read) {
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

void PrintRatios(const kvx_CBenchReport& report, double textPeak, double streamPeak) {
  using Report = kvx_CBenchReport;
  for (const std::string size : {"1", "16"}) {
    const std::string mb = ", " + size + " MB";
    const std::string s = "/" + size;
    report.PrintRatio("chunk read vs RapidJSON DOM parse, time" + mb,
                      report.TimeRatio("BM_RapidJsonParse" + s, "BM_RyxRead" + s), Report::AtLeast,
                      0.5);
    report.PrintRatio("chunk read vs nlohmann parse, time" + mb,
                      report.TimeRatio("BM_NlohmannParse" + s, "BM_RyxRead" + s), Report::AtLeast,
                      3);
    report.PrintRatio("chunk read from a stream vs RapidJSON DOM parse, time" + mb,
                      report.TimeRatio("BM_RapidJsonParse" + s, "BM_RyxReadStream" + s));
    report.PrintRatio("chunk write vs RapidJSON Writer, time" + mb,
                      report.TimeRatio("BM_RapidJsonWrite" + s, "BM_RyxWrite" + s), Report::AtLeast,
                      0.8);
    report.PrintRatio("chunk write vs nlohmann dump, time" + mb,
                      report.TimeRatio("BM_NlohmannDump" + s, "BM_RyxWrite" + s));
  }
  report.PrintRatio("chunk read, time of 16 MB over 1 MB",
                    report.TimeRatio("BM_RyxRead/16", "BM_RyxRead/1"), Report::AtMost, 18);
  report.PrintRatio("chunk write, time of 16 MB over 1 MB",
                    report.TimeRatio("BM_RyxWrite/16", "BM_RyxWrite/1"), Report::AtMost, 18);
  const auto peak = [](double ratio) {
    return ratio > 0 ? std::optional<double>(ratio) : std::nullopt;
  };
  report.PrintRatio("chunk read of 16 MB, peak memory over the text size, text included",
                    peak(textPeak), Report::AtMost, 6);
  report.PrintRatio("chunk read of 16 MB through a memory stream, peak memory over the text size",
                    peak(streamPeak), Report::AtMost, 6);
}
}  // namespace

int main(int argc, char** argv) {
  kvx_BenchInitialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const Content& big = ContentOf(16 * kMiB);
  std::printf("Content: %zu bytes of chunk text, %zu bytes of the same as JSON (1 MB: %zu, %zu)\n",
              big.text.size(), big.json.size(), ContentOf(kMiB).text.size(),
              ContentOf(kMiB).json.size());
  const double textPeak = PeakRatio(big.text.size(), [&] {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk = kvx_CUtilRyxWork::ReadText(nullptr, {}, big.text);
    benchmark::DoNotOptimize(chunk.Get());
  });
  kvx_CUtilPtr<kvx_CUtilMemStream> stream(new kvx_CUtilMemStream(big.text));
  const double streamPeak = PeakRatio(big.text.size(), [&] {
    kvx_CUtilPtr<kvx_CUtilRyxChunk> chunk =
        kvx_CUtilRyxWork::ReadStreamSimple(nullptr, {}, stream.Get(), true);
    benchmark::DoNotOptimize(chunk.Get());
  });
  kvx_CBenchReport report(argv[0]);
  benchmark::RunSpecifiedBenchmarks(&report);
  PrintRatios(report, textPeak, streamPeak);
  benchmark::Shutdown();
  return report.HasFailed() ? 1 : 0;
}
