// The help viewer's windows: the main window with its button row, the topic view inside it,
// and the search and history dialogs.
#pragma once

#include <string>
#include <vector>

#include "help/help_file.h"
#include "win/user.h"

namespace help {

constexpr char kViewerClass[] = "WrenfoldHelpWindow";
constexpr char kTopicViewClass[] = "WrenfoldHelpTopic";

// Sent by the topic view to its parent when the user follows a jump: lParam is the target
// topic's name (1251, valid during the call).
constexpr UINT kFollowJump = WM_USER + 40;
// Sent to the topic view: show this topic (lParam: const Topic*, owned by the caller, kept
// alive while shown; 0 shows nothing). The view's window text becomes the topic's title.
constexpr UINT kShowTopic = WM_USER + 41;
// Sent to the topic view: the number of jumps of the topic shown.
constexpr UINT kGetJumpCount = WM_USER + 43;

// The viewer's command that copies the topic shown; the topic view sends it for Ctrl+C.
constexpr WORD kCopyCommand = 33;

bool RegisterTopicView();
// The text of the topic a topic view shows (1251): its title, then its paragraphs, one a line;
// read to assistive technologies.
std::string TopicViewText(HWND view);

// The search dialog over file: starts at keyword (1251) in the keyword list; returns the
// index of the chosen topic, or -1 when the user cancels.
int RunSearchDialog(HWND owner, const File& file, const std::string& keyword);
// The history dialog over the titles of the topics seen (most recent first); returns the
// chosen position, or -1.
int RunHistoryDialog(HWND owner, const std::vector<std::string>& titles);

}  // namespace help
