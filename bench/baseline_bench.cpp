// What the program's loading and saving are measured against: a bare split of the lines,
// two INI libraries, and a bare write that reaches the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ini.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Bytes as they are (the sample is in code page 1251), and the whole library in this file.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "bench/ini_sample.h"
#include "bench/system_calls.h"

namespace {

// The least a loader must do: find every line and remember where it starts.
size_t SplitLines(const char* bytes, size_t size, std::vector<const char*>* starts) {
  starts->clear();
  const char* p = bytes;
  const char* end = bytes + size;
  while (p < end) {
    starts->push_back(p);
    const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!newline) break;
    p = static_cast<const char*>(newline) + 1;
  }
  return starts->size();
}

void BM_MemchrSplit(benchmark::State& state) {
  const std::string& bytes = Sample().bytes;
  std::vector<const char*> starts;
  starts.reserve(Sample().lines + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SplitLines(bytes.data(), bytes.size(), &starts));
    benchmark::ClobberMemory();
  }
}

void BM_MemchrSplitLongLines(benchmark::State& state) {
  const std::string& bytes = Sample().longBytes;
  std::vector<const char*> starts;
  starts.reserve(Sample().longLines + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SplitLines(bytes.data(), bytes.size(), &starts));
    benchmark::ClobberMemory();
  }
}

// The same, reading the file first, as any loader must.
void SplitFile(benchmark::State& state, const std::string& path, size_t lines) {
  std::vector<const char*> starts;
  starts.reserve(lines + 1);
  for (auto _ : state) {
    std::string bytes = ReadWholeFile(path);
    benchmark::DoNotOptimize(SplitLines(bytes.data(), bytes.size(), &starts));
    benchmark::ClobberMemory();
  }
}

void BM_MemchrSplitFile(benchmark::State& state) {
  SplitFile(state, Sample().path, Sample().lines);
}

void BM_MemchrSplitFileLongLines(benchmark::State& state) {
  SplitFile(state, Sample().longPath, Sample().longLines);
}

int CountEntry(void* user, const char*, const char*, const char*) {
  ++*static_cast<size_t*>(user);
  return 1;
}

void BM_InihParse(benchmark::State& state) {
  for (auto _ : state) {
    size_t entries = 0;
    ini_parse_string(Sample().bytes.c_str(), CountEntry, &entries);
    benchmark::DoNotOptimize(entries);
  }
}

void BM_InihParseLongLines(benchmark::State& state) {
  for (auto _ : state) {
    size_t entries = 0;
    ini_parse_string(Sample().longBytes.c_str(), CountEntry, &entries);
    benchmark::DoNotOptimize(entries);
  }
}

void BM_InihParseFile(benchmark::State& state) {
  for (auto _ : state) {
    size_t entries = 0;
    if (ini_parse(Sample().path.c_str(), CountEntry, &entries) < 0) {
      state.SkipWithError("inih cannot read the sample");
      break;
    }
    benchmark::DoNotOptimize(entries);
  }
}

void BM_SimpleIniLoad(benchmark::State& state) {
  for (auto _ : state) {
    // Duplicate keys kept and comments read, as an editor needs.
    CSimpleIniA ini(false, true, false);
    ini.LoadData(Sample().bytes);
    benchmark::DoNotOptimize(ini.GetSectionSize(nullptr));
  }
}

void BM_SimpleIniLoadFile(benchmark::State& state) {
  for (auto _ : state) {
    CSimpleIniA ini(false, true, false);
    if (ini.LoadFile(Sample().path.c_str()) < 0) {
      state.SkipWithError("SimpleIni cannot read the sample");
      break;
    }
    benchmark::DoNotOptimize(ini.GetSectionSize(nullptr));
  }
}

bool WriteAndSync(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// SimpleIni's own SaveFile does not reach the disk; its text is written and synced here the
// same way as the plain write, so that only the formatting differs.
void BM_SimpleIniSave(benchmark::State& state) {
  CSimpleIniA ini(false, true, false);
  ini.LoadData(Sample().bytes);
  const std::string path = Sample().dir + "/simpleini.ini";
  for (auto _ : state) {
    std::string text;
    ini.Save(text);
    if (!WriteAndSync(path, text)) {
      state.SkipWithError("cannot write the SimpleIni copy");
      break;
    }
  }
}

void BM_WriteFsync(benchmark::State& state) {
  const std::string path = Sample().dir + "/plain.ini";
  for (auto _ : state) {
    if (!WriteAndSync(path, Sample().bytes)) {
      state.SkipWithError("cannot write the plain copy");
      break;
    }
  }
}

// The least an atomic save must do: a synced temporary file renamed over the path.
void BM_WriteFsyncRename(benchmark::State& state) {
  const std::string path = Sample().dir + "/renamed.ini";
  const std::string temporary = Sample().dir + "/renamed.tmp";
  for (auto _ : state) {
    if (!WriteAndSync(temporary, Sample().bytes) ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
      state.SkipWithError("cannot write and rename the copy");
      break;
    }
  }
  static const double calls = SystemCallsPer(50, [&] {
    return WriteAndSync(temporary, Sample().bytes) &&
           std::rename(temporary.c_str(), path.c_str()) == 0;
  });
  if (calls >= 0) state.counters["syscalls"] = calls;
}

}  // namespace

BENCHMARK(BM_MemchrSplit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemchrSplitFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemchrSplitLongLines)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemchrSplitFileLongLines)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InihParse)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InihParseFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InihParseLongLines)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SimpleIniLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SimpleIniLoadFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SimpleIniSave)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WriteFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WriteFsyncRename)->Unit(benchmark::kMicrosecond)->UseRealTime();
