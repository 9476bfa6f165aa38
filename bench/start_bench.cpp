// Start-up measured from outside, one fresh process per iteration: the real program from its
// start until its first frame is complete (it ends itself there, see
// WRENFOLD_EXIT_AFTER_FIRST_PAINT), and a bare SDL2 program that shows one painted window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/child_process.h"
#include "bench/ini_sample.h"

namespace {

void RunStart(benchmark::State& state, const std::vector<std::string>& argv,
              const Environment& environment) {
  for (auto _ : state) {
    ChildRun run = RunChild(argv, environment);
    if (!run.started || run.exitCode != 0) {
      state.SkipWithError(("cannot run " + argv[0]).c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
  }
  // Memory from separate runs, outside the timing.
  double peak = 0;
  for (int i = 0; i < 3; ++i) {
    peak = std::max(peak, PeakMemoryMiB(argv, environment, Sample().dir));
  }
  state.counters["peak_rss_MiB"] = peak;
}

bool HaveDisplay(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return true;
  state.SkipWithError("no DISPLAY (run it under xvfb-run)");
  return false;
}

// Opening the sample up to the first painted main window, with no display at all.
void BM_OpenToFirstPaintHeadless(benchmark::State& state) {
  RunStart(state, {WRENFOLD_BINARY, Sample().path},
           {{"WRENFOLD_BACKEND", "headless"}, {"WRENFOLD_EXIT_AFTER_FIRST_PAINT", "1"}});
}

void BM_OpenToFirstPaintSdl(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  RunStart(state, {WRENFOLD_BINARY, Sample().path},
           {{"WRENFOLD_BACKEND", "sdl"}, {"WRENFOLD_EXIT_AFTER_FIRST_PAINT", "1"}});
}

void BM_BareSdlFirstPaint(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  RunStart(state, {BARE_SDL_BINARY}, {});
}

}  // namespace

BENCHMARK(BM_OpenToFirstPaintHeadless)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenToFirstPaintSdl)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareSdlFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();
