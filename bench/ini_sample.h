// The sample documents the load and save benchmarks work on, written once into a scratch
// directory: a realistic INI file of about 8,000 short lines in 64 KB, and one of 2,300
// long lines in as many bytes.
#pragma once

#include <string>

struct BenchSample {
  std::string dir;    // scratch directory; the Windows and configuration directories are in it
  std::string path;   // the sample file
  std::string bytes;  // its exact contents
  size_t lines;       // how many lines the program should see
  std::string longPath;  // the file of long lines
  std::string longBytes;
  size_t longLines;
};

// Generates the sample (the same bytes every time) into a fresh scratch directory.
const BenchSample& MakeBenchSample();
const BenchSample& Sample();
void RemoveBenchSample();

// Opens, reads and closes path; the bytes, or empty on failure.
std::string ReadWholeFile(const std::string& path);
