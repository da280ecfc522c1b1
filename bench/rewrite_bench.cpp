// The keyword rewrite on generated Chinese-keyword sources of 1 MB and 10 MB,
// next to a plain memcpy of the same bytes and the entry-by-entry reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/text/files.h"
#include "translate/rewrite.h"

namespace {

// Repeats one Chinese-keyword unit until the size is reached, then cuts back to exactly the given
// number of bytes.
std::string MakeSource(std::size_t bytes) {
  static const char* kUnit =
      "类 示例{\r\n"
      "    修饰词 静态 整数型 计数=0；\r\n"
      "    调用方法打印（）{\r\n"
      "        输出换行(\"你好，世界\")；\r\n"
      "    }\r\n"
      "    主方法{\r\n"
      "        创建输入对象()\r\n"
      "        整数型 n=输入对象\r\n"
      "        循环(整数型 i=0；i<n；i++){\r\n"
      "            如果(i%2==0 或 i>10 与 真){输出(i)；}否则{输出(\"-\")；}\r\n"
      "        }\r\n"
      "        双精度浮点型 x=1.5；布尔型 b=真；字符型 c='a'；\r\n"
      "        普通循环(b){b=false；}\r\n"
      "    }\r\n"
      "}\r\n";
  std::string s;
  s.reserve(bytes + 512);
  while (s.size() < bytes) s += kUnit;
  // The cut makes every benchmark of one size process the same byte count, which SetBytesProcessed
  // reports.
  s.resize(bytes);
  return s;
}

// The six example programs one after the other, repeated: real teaching
// code, with comments and Chinese output strings between the keywords.
std::string MakeFromExamples(std::size_t bytes) {
  std::string all;
  for (const char* name : {"我的第一个Java程序", "变量的不同和运算符", "三目运算和判断成绩小游戏",
                           "判断加对象加嵌套", "打印图形", "方法调用和重载"}) {
    const std::string n = name;
    all += ux::ReadWholeFile(std::string(UX_SOURCE_DIR) + "/data/Routine/" + ux::LocalToUtf8(n) +
                             "/" + ux::LocalToUtf8(n) + ".ux");
  }
  // When no example file yields any text, the "examples" cases measure the generated keyword-dense
  // code instead.
  if (all.empty()) return MakeSource(bytes);
  std::string s;
  // Room for one whole extra copy, since the loop overshoots by less than that before the resize.
  s.reserve(bytes + all.size());
  while (s.size() < bytes) s += all;
  s.resize(bytes);
  return s;
}

// range(0): megabytes; range(1): 0 keyword-dense generated code, 1 the examples.
const std::string& Source(const benchmark::State& state) {
  // Function-local statics: each source is built once, on first use, and outside the timed loop.
  // All three benchmarks then run on the same bytes: 1 << 20 = 1,048,576 bytes and 10 << 20 =
  // 10,485,760 bytes.
  static const std::string dense1 = MakeSource(1u << 20);
  static const std::string dense10 = MakeSource(10u << 20);
  static const std::string real1 = MakeFromExamples(1u << 20);
  static const std::string real10 = MakeFromExamples(10u << 20);
  // Any size other than 10 selects the 1 MB source, and any second argument other than 0 selects
  // the examples.
  const bool ten = state.range(0) == 10;
  if (state.range(1) == 0) return ten ? dense10 : dense1;
  return ten ? real10 : real1;
}

void BM_Memcpy(benchmark::State& state) {
  const std::string& src = Source(state);
  // Allocated once, so the loop times only the copy.
  std::string dst(src.size(), '\0');
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    // Together with ClobberMemory, keeps the copy from being removed as unused.
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  // Throughput counts input bytes: the iteration count times the source size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void BM_Rewrite(benchmark::State& state) {
  const std::string& src = Source(state);
  std::size_t out = 0;
  for (auto _ : state) {
    std::string r = ux::RewriteToJava(src);
    out = r.size();
    benchmark::DoNotOptimize(r.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
  // Output size over input size, taken from the last iteration; for example 1.2 MB written from 1
  // MB gives 1.2.
  state.counters["out/in"] = static_cast<double>(out) / static_cast<double>(src.size());
}

void BM_EntryByEntry(benchmark::State& state) {
  const std::string& src = Source(state);
  for (auto _ : state) {
    std::string r = ux::RewriteToJavaEntryByEntry(src);
    benchmark::DoNotOptimize(r.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

// Each pair is megabytes and source kind, so runs are named like "BM_Rewrite/10/1", the names main
// builds again.
#define UX_SIZES ->Args({1, 0})->Args({10, 0})->Args({1, 1})->Args({10, 1})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Memcpy) UX_SIZES;
BENCHMARK(BM_Rewrite) UX_SIZES;
BENCHMARK(BM_EntryByEntry) UX_SIZES;
#undef UX_SIZES

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ux::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The goals are only printed; nothing here checks them or changes the exit code.
  std::printf("\nRatios from this run (goal: rewrite/memcpy <= 10, reference/rewrite >= 10)\n");
  // One entry per registered pair, in "size/kind" form.
  for (const char* run : {"1/0", "10/0", "1/1", "10/1"}) {
    const std::string m = std::string("BM_Memcpy/") + run;
    const std::string r = std::string("BM_Rewrite/") + run;
    const std::string e = std::string("BM_EntryByEntry/") + run;
    const std::string k(run);
    // For "10/1" this prints "10 MB" with the label for the examples; the kind is the last
    // character.
    std::printf("%s MB, %s:\n", k.substr(0, k.find('/')).c_str(),
                k.back() == '0' ? "keyword-dense generated code" : "the six examples repeated");
    reporter.PrintRatio("  rewrite time / memcpy time", r, m);
    reporter.PrintRatio("  entry-by-entry time / rewrite time", e, r);
  }
  benchmark::Shutdown();
  return 0;
}
