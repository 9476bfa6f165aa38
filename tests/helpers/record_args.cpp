// Records the arguments it was started with, for the WinExec tests: writes them, each
// followed by a zero byte, to the file that RECORD_ARGS_TO names (through a temporary
// name and a rename, so that a reader sees all of it or nothing). When RECORD_ARGS_TO
// ends with '/', it is a directory and the record is named after the name this program
// was started under, so that copies under several names can be told apart. When
// RECORD_ARGS_HOLD names a file, the program goes on running after the record until that
// file exists, or its directory is gone (a minute at most), as a companion program stays
// open while it is used.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* setting = std::getenv("RECORD_ARGS_TO");
  if (setting == nullptr) return 1;
  std::string target = setting;
  if (!target.empty() && target.back() == '/') {
    std::string self = argv[0];
    target += self.substr(self.rfind('/') + 1);
  }
  std::string temp = target + ".part";
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) return 1;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, out);
  std::fclose(out);
  if (std::rename(temp.c_str(), target.c_str()) != 0) return 1;
  if (const char* hold = std::getenv("RECORD_ARGS_HOLD")) {
    std::string holdDir = std::string(hold).substr(0, std::string(hold).rfind('/') + 1);
    for (int i = 0; i < 6000 && access(hold, F_OK) != 0 && access(holdDir.c_str(), F_OK) == 0; ++i)
      usleep(10000);
  }
  return 0;
}
