// The desktop's list of recently used files ($XDG_DATA_HOME/recently-used.xbel), kept
// through GLib's bookmark file, which file managers and file choosers read too. GLib is
// loaded the first time a document is added, so that a start never waits for it.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "kernel/paths.h"
#include "win/kernel.h"
#include "win/shellapi.h"

namespace {

// A list this large is no ordinary one: reading and writing it would hold up the program,
// and a file of that size is more likely something else under that name. It is left alone.
constexpr off_t kLargestList = 4 * 1024 * 1024;

struct GError {
  unsigned domain;
  int code;
  char* message;
};
struct GBookmarkFile;
using gboolean = int;

struct GLib {
  GBookmarkFile* (*bookmarkNew)();
  void (*bookmarkFree)(GBookmarkFile*);
  gboolean (*loadFromFile)(GBookmarkFile*, const char*, GError**);
  gboolean (*toFile)(GBookmarkFile*, const char*, GError**);
  void (*setMimeType)(GBookmarkFile*, const char*, const char*);
  void (*addApplication)(GBookmarkFile*, const char*, const char*, const char*);
  char* (*filenameToUri)(const char*, const char*, GError**);
  void (*free)(void*);
  void (*errorFree)(GError*);
};

template <typename F>
bool Take(void* library, const char* name, F* into) {
  *into = reinterpret_cast<F>(dlsym(library, name));
  return *into != nullptr;
}

const GLib* LoadGLib() {
  static bool tried = false;
  static GLib glib;
  static bool loaded = false;
  if (tried) return loaded ? &glib : nullptr;
  tried = true;
  void* library = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  loaded = Take(library, "g_bookmark_file_new", &glib.bookmarkNew) &&
           Take(library, "g_bookmark_file_free", &glib.bookmarkFree) &&
           Take(library, "g_bookmark_file_load_from_file", &glib.loadFromFile) &&
           Take(library, "g_bookmark_file_to_file", &glib.toFile) &&
           Take(library, "g_bookmark_file_set_mime_type", &glib.setMimeType) &&
           Take(library, "g_bookmark_file_add_application", &glib.addApplication) &&
           Take(library, "g_filename_to_uri", &glib.filenameToUri) &&
           Take(library, "g_free", &glib.free) && Take(library, "g_error_free", &glib.errorFree);
  // The library stays loaded: GLib is not made to be unloaded.
  return loaded ? &glib : nullptr;
}

std::string ListPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::string dir = data && data[0] == '/' ? data : HomeDirectoryUtf8() + "/.local/share";
  return dir + "/recently-used.xbel";
}

void AddDocument(const std::string& utf8Path) {
  const std::string list = ListPath();
  struct stat st;
  bool exists = lstat(list.c_str(), &st) == 0;
  // Only a plain file is rewritten: a link would be replaced by a file of its own.
  if (exists && (!S_ISREG(st.st_mode) || st.st_size > kLargestList)) return;
  if (!exists) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(list).parent_path(), ignored);
  }
  const GLib* glib = LoadGLib();
  if (glib == nullptr) return;
  GError* error = nullptr;
  char* uri = glib->filenameToUri(utf8Path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    if (error) glib->errorFree(error);
    return;
  }
  GBookmarkFile* bookmarks = glib->bookmarkNew();
  // A list that cannot be read is somebody's damaged file: it is not written over.
  bool readable = !exists || glib->loadFromFile(bookmarks, list.c_str(), &error);
  if (readable) {
    glib->setMimeType(bookmarks, uri, "text/plain");
    glib->addApplication(bookmarks, uri, "Wrenfold", "wrenfold -- %f");
    // GLib writes a new file beside the list and renames it over the old one.
    glib->toFile(bookmarks, list.c_str(), &error);
  }
  if (error) glib->errorFree(error);
  glib->bookmarkFree(bookmarks);
  glib->free(uri);
}

}  // namespace

void SHAddToRecentDocs(UINT flags, const void* path) {
  if (flags != SHARD_PATH || path == nullptr) return;
  const char* path1251 = static_cast<const char*>(path);
  if (path1251[0] != '/' && path1251[0] != '\\') return;
  std::string utf8 = ResolvePath(path1251);
  if (utf8.empty()) return;
  AddDocument(utf8);
}
