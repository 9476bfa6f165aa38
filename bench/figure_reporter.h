// The console's report of a benchmark run, keeping each benchmark's time per iteration for
// the summary that follows it.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

struct Figure {
  double seconds = 0;  // per iteration
  double peakRssMiB = 0;
  double systemCalls = -1;    // per iteration, where counted
  double kernelSeconds = -1;  // per iteration, where measured
};

class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // aggregate names the repetitions' figure that stands for a benchmark ("median", "min");
  // a benchmark run once stands for itself. withArgs keys figures by name and arguments.
  FigureReporter(std::string aggregate, bool withArgs)
      : aggregate_(std::move(aggregate)), withArgs_(withArgs) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  std::map<std::string, Figure> figures;

 private:
  std::string aggregate_;
  bool withArgs_;
  std::map<std::string, bool> aggregated_;
};
