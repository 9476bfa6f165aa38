#include "tests/program/companion_helpers.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

void CompanionTest::SetUp() {
  ProgramTest::SetUp();
  records = (dir / "records").string() + "/";
  std::filesystem::create_directories(records);
  setenv("RECORD_ARGS_TO", records.c_str(), 1);
}

std::string CompanionTest::Install(const std::string& where, const std::string& name) {
  std::filesystem::path target = dir / where / name;
  std::filesystem::create_directories(target.parent_path());
  std::filesystem::copy_file(RECORD_ARGS_PROGRAM, target,
                             std::filesystem::copy_options::overwrite_existing);
  chmod(target.c_str(), 0755);
  return target.string();
}

std::optional<std::vector<std::string>> CompanionTest::Started(const std::string& name) {
  std::string record = records + name;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!std::filesystem::exists(record)) return std::nullopt;
  std::string bytes = ReadFile(record);
  std::filesystem::remove(record);
  std::vector<std::string> args;
  for (size_t pos = 0; pos < bytes.size();) {
    size_t zero = bytes.find('\0', pos);
    args.push_back(bytes.substr(pos, zero - pos));
    pos = zero + 1;
  }
  return args;
}

bool CompanionTest::HasStarted(const std::string& name) const {
  return std::filesystem::exists(records + name);
}

void CompanionTest::HoldStarted() {
  setenv("RECORD_ARGS_HOLD", (dir / "release").c_str(), 1);
}

void CompanionTest::ReleaseStarted() { WriteFile("release", ""); }

bool CompanionTest::Disappears(const std::string& path) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::filesystem::exists(path) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !std::filesystem::exists(path);
}
