// The program's own loading and saving, called through the program while it runs on the
// headless back-end (bench_main.cpp starts it on the sample and runs every benchmark from
// its script, while the program waits for input).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/ini_sample.h"
#include "bench/system_calls.h"
#include "document/document.h"
#include "panel/panel.h"
#include "shell/shell.h"

namespace {

double ThreadKernelSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec * 1e-6;
}

// A load's time in the kernel (finding, checking, opening and reading the file): the part
// of it no splitting can make shorter.
void CountKernelTime(benchmark::State& state, double before) {
  if (state.iterations() == 0) return;
  const double perLoad = (ThreadKernelSeconds() - before) / static_cast<double>(state.iterations());
  state.counters["kernel_us"] = perLoad * 1e6;
}

// What the panel does when a file is opened: read, split, classify, fill the line list, the
// sections list and the lines of the first section.
void BM_Load(benchmark::State& state) {
  const double kernel = ThreadKernelSeconds();
  for (auto _ : state) {
    SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  }
  CountKernelTime(state, kernel);
  if (!DocumentLoaded || Document.count != Sample().lines) {
    state.SkipWithError("the program did not load the sample");
  }
}

// The same on the file of long lines; the sample is open again afterwards.
void BM_LoadLongLines(benchmark::State& state) {
  lstrcpy(CurrentPath, Sample().longPath.c_str());
  const double kernel = ThreadKernelSeconds();
  for (auto _ : state) {
    SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  }
  CountKernelTime(state, kernel);
  const bool loaded = DocumentLoaded && Document.count == Sample().longLines;
  lstrcpy(CurrentPath, Sample().path.c_str());
  SendMessage(PanelWindow, WM_COMMAND, IDM_OPEN, 0);
  if (!loaded) state.SkipWithError("the program did not load the long lines");
}

// Save: format, write the temporary file, sync it, check the stamp, rename over the file.
void BM_Save(benchmark::State& state) {
  for (auto _ : state) {
    if (UINT result = SaveDocument()) {
      state.SkipWithError(("the save failed with message " + std::to_string(result)).c_str());
      break;
    }
  }
  // Counted once, outside the timed loop: strace slows every call it sees.
  static const double calls = SystemCallsPer(50, [] { return SaveDocument() == 0; });
  if (calls >= 0) state.counters["syscalls"] = calls;
  // The sample is written as the program writes it, so a save must give it back unchanged.
  if (ReadWholeFile(Sample().path) != Sample().bytes) {
    state.SkipWithError("the saved file differs from the sample");
  }
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoadLongLines)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond)->UseRealTime();
