// Start-up measured from outside, one fresh process per iteration: the real program from its
// start until its first frame is complete (it ends itself there, see
// WRENFOLD_EXIT_AFTER_FIRST_PAINT), and a bare SDL2 program that shows one painted window.
// And the end: from the moment the program's last window goes, closed as the desktop's close
// box closes it (WRENFOLD_CLOSE_AFTER_FIRST_PAINT), to the end of its process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/child_process.h"
#include "bench/ini_sample.h"

namespace {

void RunStart(benchmark::State& state, const std::vector<std::string>& argv,
              const Environment& environment) {
  // Every start but the first after an install finds the fonts in the cache: so does this.
  RunChild(argv, environment);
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

// A user's first run: no options file yet, so the close writes one.
void BM_LastWindowToExitSdl(benchmark::State& state) {
  if (!HaveDisplay(state)) return;
  const std::string moment = Sample().dir + "/last-window.txt";
  const std::string config = Sample().dir + "/config";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(config);
    std::filesystem::remove(moment);
    state.ResumeTiming();
    ChildRun run =
        RunChild({WRENFOLD_BINARY, Sample().path},
                 {{"WRENFOLD_BACKEND", "sdl"}, {"WRENFOLD_CLOSE_AFTER_FIRST_PAINT", moment}});
    long long went = 0;
    std::ifstream in(moment);
    if (!run.started || run.exitCode != 0 || !(in >> went)) {
      state.SkipWithError("the program did not close its window and end");
      return;
    }
    state.SetIterationTime(static_cast<double>(run.endedNs - went) * 1e-9);
  }
}

}  // namespace

BENCHMARK(BM_LastWindowToExitSdl)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenToFirstPaintHeadless)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OpenToFirstPaintSdl)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareSdlFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();
