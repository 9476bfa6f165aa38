// The executable's entry: start the back-end and hand over to the program's WinMain.
#include "win/platform.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
const ResourceSet* ProgramResources();
const CommandLineTexts* ProgramCommandLineTexts();

int main(int argc, char** argv) {
  return PlatformMain(argc, argv, WinMain, ProgramResources(), ProgramCommandLineTexts());
}
