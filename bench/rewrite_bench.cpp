// The keyword rewrite on generated Chinese-keyword sources of 1 MB and 10 MB,
// next to a plain memcpy of the same bytes and the entry-by-entry reference.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/ratio_reporter.h"
#include "translate/rewrite.h"

namespace {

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
  s.resize(bytes);
  return s;
}

const std::string& Source(std::size_t mb) {
  static const std::string one = MakeSource(1u << 20);
  static const std::string ten = MakeSource(10u << 20);
  return mb == 1 ? one : ten;
}

void BM_Memcpy(benchmark::State& state) {
  const std::string& src = Source(static_cast<std::size_t>(state.range(0)));
  std::string dst(src.size(), '\0');
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

void BM_Rewrite(benchmark::State& state) {
  const std::string& src = Source(static_cast<std::size_t>(state.range(0)));
  std::size_t out = 0;
  for (auto _ : state) {
    std::string r = ux::RewriteToJava(src);
    out = r.size();
    benchmark::DoNotOptimize(r.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
  state.counters["out/in"] = static_cast<double>(out) / static_cast<double>(src.size());
}

void BM_EntryByEntry(benchmark::State& state) {
  const std::string& src = Source(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::string r = ux::RewriteToJavaEntryByEntry(src);
    benchmark::DoNotOptimize(r.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}

BENCHMARK(BM_Memcpy)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rewrite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryByEntry)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ux::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios from this run (goal: rewrite/memcpy <= 10, reference/rewrite >= 10)\n");
  for (const char* mb : {"1", "10"}) {
    const std::string m = std::string("BM_Memcpy/") + mb;
    const std::string r = std::string("BM_Rewrite/") + mb;
    const std::string e = std::string("BM_EntryByEntry/") + mb;
    std::printf("%s MB:\n", mb);
    reporter.PrintRatio("  rewrite time / memcpy time", r, m);
    reporter.PrintRatio("  entry-by-entry time / rewrite time", e, r);
  }
  benchmark::Shutdown();
  return 0;
}
