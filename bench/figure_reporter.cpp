#include "bench/figure_reporter.h"

namespace {

double Seconds(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond:
      return 1e-9;
    case benchmark::kMicrosecond:
      return 1e-6;
    case benchmark::kMillisecond:
      return 1e-3;
    default:
      return 1;
  }
}

}  // namespace

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool aggregate = run.run_type == Run::RT_Aggregate;
    if (aggregate && run.aggregate_name != aggregate_) continue;
    std::string name = run.run_name.function_name;
    if (withArgs_) name += "/" + run.run_name.args;
    // Once the aggregate is known, the single repetitions no longer count.
    if (!aggregate && aggregated_.count(name)) continue;
    if (aggregate) aggregated_[name] = true;
    Figure figure;
    figure.seconds = run.GetAdjustedRealTime() * Seconds(run.time_unit);
    auto rss = run.counters.find("peak_rss_MiB");
    if (rss != run.counters.end()) figure.peakRssMiB = rss->second.value;
    auto calls = run.counters.find("syscalls");
    if (calls != run.counters.end()) figure.systemCalls = calls->second.value;
    auto kernel = run.counters.find("kernel_us");
    if (kernel != run.counters.end()) figure.kernelSeconds = kernel->second.value * 1e-6;
    figures[name] = figure;
  }
}
