// A program for the restart test: every run appends its command line (UTF-8) and a line
// end to the file that RECORD_ARGS_TO names. The first run then asks ExitWindows for a
// restart: on the command line "снова на этом файле.ini" (in 1251), or, when its own command
// line begins with "keep", on the one it was started with.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "win/platform.h"

namespace {

int ProbeMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const char* record = std::getenv("RECORD_ARGS_TO");
  if (!record) return 1;
  std::stringstream before;
  before << std::ifstream(record, std::ios::binary).rdbuf();
  bool first = before.str().empty();
  std::ofstream(record, std::ios::binary | std::ios::app) << Utf8FromAnsi(commandLine) << "\n";
  if (!first) return 0;
  std::string line = commandLine;
  if (line.rfind("keep", 0) == 0) {
    SetRestartCommandLine(nullptr);
  } else {
    SetRestartCommandLine(AnsiFromUtf8("снова на этом файле.ini").c_str());
  }
  ExitWindows(EW_REBOOTSYSTEM, 0);
  return 5;  // the session did not end
}

const ResourceSet NoResources = {};

}  // namespace

int main(int argc, char** argv) { return PlatformMain(argc, argv, ProbeMain, &NoResources); }
