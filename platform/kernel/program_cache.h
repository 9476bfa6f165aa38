// The program search's answers kept in $XDG_CACHE_HOME/wrenfold/programs, so that a start
// with nothing changed finds its companion programs with a few stats instead of reading
// every directory along PATH. An answer is kept with the steps that led to it; it holds
// while the searched directories are as they were (a name they lack needs no step) and is
// taken again step by step, so that it is the answer a search would give now.
#pragma once

#include <string>
#include <vector>

namespace programcache {

// One thing the search looked at that a directory's stamp does not stand for.
struct Step {
  enum Kind { CHECK, SETTING, LIVE };
  Kind kind = CHECK;
  bool comparesTwoFiles = false;  // CHECK: what a program found here is
  // CHECK: the path tested for a program (UTF-8); SETTING: a [programs] key; LIVE: a
  // [programs] value with a directory, searched again each time (1251).
  std::string text;
  std::string value;  // SETTING: the value as read
};

struct Answer {
  std::vector<Step> steps;  // in the order the search took them
  bool complete = false;    // the search took them all and found nothing; else the last found it
};

// What else the answers depend on: who asks, PATH as it is, the Windows directory, the
// searched directories as they are now, and what the caller names in extra.
struct World {
  std::string head;      // the file's head for it; "" when it cannot be written
  bool settled = false;  // no searched directory changed so recently that a change could hide
};
World Current(const std::vector<std::string>& directories, const std::string& extra);

// The answer kept for name in this world; false when there is none.
bool Find(const World& world, const std::string& name1251, Answer* answer);
// Keeps the answer a search just gave, found in this world.
void Remember(const World& world, const std::string& name1251, const Answer& answer);

std::string Path();

}  // namespace programcache
