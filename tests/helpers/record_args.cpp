// Records the arguments it was started with, for the WinExec tests: writes them, each
// followed by a zero byte, to the file that RECORD_ARGS_TO names (through a temporary
// name and a rename, so that a reader sees all of it or nothing).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* target = std::getenv("RECORD_ARGS_TO");
  if (target == nullptr) return 1;
  std::string temp = std::string(target) + ".part";
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) return 1;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, out);
  std::fclose(out);
  return std::rename(temp.c_str(), target) == 0 ? 0 : 1;
}
