/*
 * Keeps the latest help request and a running count, which the headless functions hand out. Text
 * is stored as UTF-8, and the data argument ends up as either a keyword or a context number.
 */
#include "user/help_record.h"

#include <string>

#include "win/headless.h"
#include "win/user.h"

namespace {

headless::HelpRequest Last;
int Count = 0;

// Only these commands carry a string pointer; reading the number of another command as a pointer
// could crash.
bool TakesKeyword(UINT command) {
  return command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND;
}

}  // namespace

namespace platform {

void RecordHelpRequest(LPCSTR helpFile, UINT command, LPARAM data) {
  ++Count;
  // Clears the previous request, so an old keyword never stands beside a new context number.
  Last = {};
  Last.helpFile = helpFile ? Utf8FromAnsi(helpFile) : std::string();
  Last.command = command;
  if (TakesKeyword(command)) {
    const char* keyword = reinterpret_cast<const char*>(data);
    Last.keyword = keyword ? Utf8FromAnsi(keyword) : std::string();
  } else {
    Last.context = static_cast<DWORD>(data);
  }
}

}  // namespace platform

namespace headless {

HelpRequest LastHelpRequest() { return Last; }
int HelpRequestCount() { return Count; }

}  // namespace headless
