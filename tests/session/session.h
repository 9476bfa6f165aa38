// Random sessions: random user actions through real input on the headless back-end over
// random documents, with the program's invariants checked after every action.
#pragma once

#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

struct Session {
  explicit Session(unsigned seed) : rng(seed) {}
  std::mt19937 rng;
  std::string windowsDir;
  std::vector<std::string> files;             // names in the Windows directory, lower case
  std::map<std::string, std::string> onDisk;  // the bytes each file must hold
  std::vector<std::string> log;               // the actions so far, for a failure report

  // What a save may write: the file and the document as formatted when it was asked for.
  std::string pendingSaveFile;
  std::string pendingSaveBytes;
  bool asked = false;   // the save or revert question came up during this action
  bool loaded = false;  // a file was loaded during this action
  bool saved = false;   // the document was saved during this action (bytes checked)

  // The lines at the start of the document's history (as loaded): what undoing every step
  // must give back.
  std::vector<std::string> historyStart;

  int actions = 0;
  int saves = 0;
  int reloads = 0;
  int boxes = 0;

  int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool Chance(int percent) { return Pick(100) < percent; }
  template <class T>
  const T& OneOf(const std::vector<T>& items) { return items[static_cast<size_t>(Pick(static_cast<int>(items.size())))]; }
};

// A broken invariant: ends the session with this text.
struct SessionFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Documents and texts (UTF-8 as typed; files mostly in 1251, some in UTF-8 and UTF-16).
std::string RandomDocument(Session& s);
std::string RandomEditText(Session& s, bool sectionsList);

// The document's lines (in its code page) and the bytes a save writes for them, for a
// document loaded from the file that held loaded: its line end, its mark, its encoding.
std::vector<std::string> DocumentTexts();
std::string Formatted(const std::vector<std::string>& lines, const std::string& loaded);

// Checks after every action; each throws SessionFault.
void CheckInvariants(Session& s);
void CheckFilesOnDisk(Session& s);

// The table of actions: one drawn by weight, its name, and running it.
int ActionCount();
int PickAction(Session& s);
const char* ActionName(int index);
void RunAction(Session& s, int index);
// Answers whatever box or dialog is up, at random, until none is.
void AnswerBoxes(Session& s);
