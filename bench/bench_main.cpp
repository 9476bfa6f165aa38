// Runs the document and start-up benchmarks: writes the sample, starts the real program on
// it on the headless back-end, runs every benchmark from the program's script while the
// program waits for input, and ends with the ratios against the targets.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/child_process.h"
#include "bench/figure_reporter.h"
#include "bench/ini_sample.h"
#include "document/document.h"
#include "resources/resources.h"
#include "shell/shell.h"
#include "win/headless.h"

namespace {

void Ratio(const std::map<std::string, Figure>& f, const char* what, const char* a, const char* b,
           bool atMost, double target) {
  auto x = f.find(a);
  auto y = f.find(b);
  if (x == f.end() || y == f.end() || y->second.seconds <= 0 || x->second.seconds <= 0) {
    std::printf("  %-50s not measured\n", what);
    return;
  }
  // "at most" compares a/b with the target; "at least" asks b to be target times slower.
  const double ratio =
      atMost ? x->second.seconds / y->second.seconds : y->second.seconds / x->second.seconds;
  const bool met = atMost ? ratio <= target : ratio >= target;
  std::printf("  %-50s %7.2fx  (target %s %.1fx)  %s\n", what, ratio, atMost ? "<=" : ">=", target,
              met ? "met" : "MISSED");
}

void MemoryDifference(const std::map<std::string, Figure>& f, const char* a, const char* b,
                      double targetMiB) {
  auto x = f.find(a);
  auto y = f.find(b);
  if (x == f.end() || y == f.end() || x->second.peakRssMiB <= 0 || y->second.peakRssMiB <= 0) {
    std::printf("  %-50s not measured\n", "peak memory, program - bare SDL2");
    return;
  }
  const double difference = x->second.peakRssMiB - y->second.peakRssMiB;
  std::printf("  %-50s %+7.1f MiB (%.1f vs %.1f; target <= %.0f MiB)  %s\n",
              "peak memory, program - bare SDL2", difference, x->second.peakRssMiB,
              y->second.peakRssMiB, targetMiB, difference <= targetMiB ? "met" : "MISSED");
}

// How much of an operation's time its system calls take, beside a baseline's whole time.
void KernelTime(const std::map<std::string, Figure>& f, const char* what, const char* a,
                const char* b) {
  auto x = f.find(a);
  auto y = f.find(b);
  if (x == f.end() || y == f.end() || x->second.kernelSeconds < 0 || y->second.seconds <= 0) {
    std::printf("  %-50s not measured\n", what);
    return;
  }
  std::printf("  %-50s %7.2fx  (%.1f of %.1f us in the kernel; no target)\n", what,
              x->second.kernelSeconds / y->second.seconds, x->second.kernelSeconds * 1e6,
              x->second.seconds * 1e6);
}

// The system calls of one operation beside those of its baseline.
void SystemCalls(const std::map<std::string, Figure>& f, const char* what, const char* a,
                 const char* b) {
  auto x = f.find(a);
  auto y = f.find(b);
  if (x == f.end() || y == f.end() || x->second.systemCalls < 0 || y->second.systemCalls < 0) {
    std::printf("  %-50s not counted (strace)\n", what);
    return;
  }
  std::printf("  %-50s %7.0f    (write + fsync + rename: %.0f)\n", what, x->second.systemCalls,
              y->second.systemCalls);
}

// A figure against a time of its own.
void Within(const std::map<std::string, Figure>& f, const char* what, const char* name,
            double targetSeconds) {
  auto x = f.find(name);
  if (x == f.end() || x->second.seconds <= 0) {
    std::printf("  %-50s not measured\n", what);
    return;
  }
  const bool met = x->second.seconds <= targetSeconds;
  std::printf("  %-50s %7.1f ms (target <= %.0f ms)  %s\n", what, x->second.seconds * 1e3,
              targetSeconds * 1e3, met ? "met" : "MISSED");
}

// Another program's figure, shown beside ours with no target of its own.
void Peer(const std::map<std::string, Figure>& f, const char* what, const char* name) {
  auto x = f.find(name);
  if (x == f.end() || x->second.seconds <= 0) {
    std::printf("  %-50s not measured (not installed, or not run)\n", what);
    return;
  }
  std::printf("  %-50s %7.1f ms\n", what, x->second.seconds * 1e3);
}

void PrintSummary(const std::map<std::string, Figure>& f) {
  std::printf("\nSamples: %zu bytes in %zu lines; %zu bytes in %zu long lines\n",
              Sample().bytes.size(), Sample().lines, Sample().longBytes.size(),
              Sample().longLines);
  std::printf("Programs started from outside ran as %s.\n", ChildUserName());
  std::printf("Ratios (time per operation):\n");
  Ratio(f, "loading / memchr split of the bytes in memory", "BM_Load", "BM_MemchrSplit", true, 2);
  Ratio(f, "loading / read the file + memchr split", "BM_Load", "BM_MemchrSplitFile", true, 2);
  Ratio(f, "inih (bytes in memory) / loading", "BM_Load", "BM_InihParse", false, 5);
  Ratio(f, "inih (reading the file) / loading", "BM_Load", "BM_InihParseFile", false, 5);
  Ratio(f, "long lines: loading / memchr split", "BM_LoadLongLines", "BM_MemchrSplitLongLines",
        true, 2);
  Ratio(f, "long lines: loading / read the file + memchr split", "BM_LoadLongLines",
        "BM_MemchrSplitFileLongLines", true, 2);
  KernelTime(f, "loading's time in the kernel / memchr split", "BM_Load", "BM_MemchrSplit");
  KernelTime(f, "long lines: that time in the kernel / memchr split", "BM_LoadLongLines",
             "BM_MemchrSplitLongLines");
  Ratio(f, "long lines: inih / loading", "BM_LoadLongLines", "BM_InihParseLongLines", false, 5);
  Ratio(f, "saving / write + fsync + rename", "BM_Save", "BM_WriteFsyncRename", true, 1.2);
  Ratio(f, "saving / plain write + fsync (no rename)", "BM_Save", "BM_WriteFsync", true, 1.2);
  SystemCalls(f, "system calls per save", "BM_Save", "BM_WriteFsyncRename");
  Ratio(f, "start to first paint (sdl) / bare SDL2", "BM_OpenToFirstPaintSdl",
        "BM_BareSdlFirstPaint", true, 1.0);
  Ratio(f, "start to painted window (sdl) / bare SDL2", "BM_PaintedWindowSdl",
        "BM_PaintedWindowBareSdl", true, 1.0);
  Peer(f, "start to painted window (sdl), screen reader on", "BM_PaintedWindowSdlAccessible");
  for (const char* peer : {"xedit", "mousepad"}) {
    const std::string what = std::string("start to painted window, ") + peer + " (peer)";
    Peer(f, what.c_str(), ("BM_PaintedWindowPeer_" + std::string(peer)).c_str());
  }
  MemoryDifference(f, "BM_OpenToFirstPaintSdl", "BM_BareSdlFirstPaint", 3);
  Within(f, "last window gone to process end (sdl)", "BM_LastWindowToExitSdl", 0.1);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const BenchSample& sample = MakeBenchSample();
  // Everything the program reads or writes stays in the scratch directory. The Windows
  // directory is one of its own, as quiet as a user's between two starts: the program search
  // trusts its kept answers only while the directories it searched are unchanged, and every
  // save of the sample changes the scratch directory.
  const std::string windows = sample.dir + "/windows";
  mkdir(windows.c_str(), 0755);
  setenv("WRENFOLD_WINDIR", windows.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (sample.dir + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (sample.dir + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (sample.dir + "/cache").c_str(), 1);
  RunChildrenAsUser(sample.dir);

  // Each benchmark's median when repeated.
  FigureReporter reporter("median", false);
  bool loaded = false;
  headless::Run({sample.path}, WinMain, ProgramResources(), [&] {
    loaded = DocumentLoaded && Document.count == sample.lines;
    if (!loaded) return;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  });
  benchmark::Shutdown();
  RemoveBenchSample();
  if (!loaded) {
    std::fprintf(stderr, "bench: the program did not load the sample\n");
    return 1;
  }
  PrintSummary(reporter.figures);
  return 0;
}
