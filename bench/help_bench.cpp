// Reading a help file: the time must grow with the file's size alone, however many topics
// it has.
#include <benchmark/benchmark.h>

#include <string>

#include "help/help_file.h"

namespace {

std::string HelpText(int topics) {
  std::string text = ".file Проба\n";
  for (int i = 0; i < topics; ++i) {
    std::string n = std::to_string(i);
    text += ".topic t" + n + " " + n + "\n.title Раздел " + n + "\n.key общее\n.key слово " + n +
            "\nТекст раздела {дальше|t" + std::to_string(i + 1) + "}.\n\n";
  }
  return text;
}

void BM_ParseHelpFile(benchmark::State& state) {
  std::string text = HelpText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    help::File file = help::Parse(text);
    benchmark::DoNotOptimize(file.topics.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}

void BM_BuildKeywordIndex(benchmark::State& state) {
  help::File file = help::Parse(HelpText(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(help::BuildIndex(file).size());
}

}  // namespace

BENCHMARK(BM_ParseHelpFile)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildKeywordIndex)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
