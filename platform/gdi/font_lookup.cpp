// Font files through fontconfig.
#include "gdi/font_lookup.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <atomic>
#include <set>

namespace gdi {
namespace {

// fontconfig is loaded when a font is first looked up through it: a start that finds its fonts
// in our own cache never loads it.
#define WRENFOLD_FONTCONFIG_FUNCTIONS(X) \
  X(CharSetAddChar) \
  X(CharSetCopy) \
  X(CharSetCreate) \
  X(CharSetDestroy) \
  X(CharSetHasChar) \
  X(ConfigGetCacheDirs) \
  X(ConfigGetConfigDirs) \
  X(ConfigGetConfigFiles) \
  X(ConfigGetFontDirs) \
  X(ConfigSubstitute) \
  X(DefaultSubstitute) \
  X(FontMatch) \
  X(FontSetDestroy) \
  X(FontSort) \
  X(InitLoadConfigAndFonts) \
  X(PatternAddCharSet) \
  X(PatternAddInteger) \
  X(PatternAddString) \
  X(PatternCreate) \
  X(PatternDestroy) \
  X(PatternGetBool) \
  X(PatternGetCharSet) \
  X(PatternGetInteger) \
  X(PatternGetString) \
  X(StrListDone) \
  X(StrListNext)

// One pointer for each name in the list, typed from the header through decltype, which needs no
// link to the library. X(FontSort), for example, declares FontSort with the type of FcFontSort. A
// function used through Fc() has to be in the list.
struct Fontconfig {
#define WRENFOLD_DECLARE(name) decltype(&::Fc##name) name = nullptr;
  WRENFOLD_FONTCONFIG_FUNCTIONS(WRENFOLD_DECLARE)
#undef WRENFOLD_DECLARE
};

// Null when the library or one of its functions is missing; never unloaded, as the fonts are
// kept until the process ends.
const Fontconfig* Fc() {
  // A static initialiser runs once, so a failed load is remembered as null and not tried again.
  static const Fontconfig* functions = []() -> const Fontconfig* {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Fontconfig f;
    // One missing function makes the whole table unavailable, so callers test Fc() alone and never
    // a single pointer.
    bool all = true;
#define WRENFOLD_LOOK_UP(name)                                                   \
  f.name = reinterpret_cast<decltype(f.name)>(dlsym(library, "Fc" #name)); \
  all = all && f.name;
    WRENFOLD_FONTCONFIG_FUNCTIONS(WRENFOLD_LOOK_UP)
#undef WRENFOLD_LOOK_UP
    return all ? &f : nullptr;
  }();
  return functions;
}

// Lets FontconfigSources see whether a configuration exists without loading one, which calling
// Config would do.
std::atomic<FcConfig*> loaded{nullptr};

// Loaded once; kept until the process ends, as the fonts are.
FcConfig* Config() {
  static FcConfig* config = []() -> FcConfig* {
    if (!Fc()) return nullptr;
    FcConfig* c = Fc()->InitLoadConfigAndFonts();
    loaded = c;
    return c;
  }();
  return config;
}

void AddAll(FcStrList* list, std::vector<std::string>* out) {
  if (!list) return;
  while (FcChar8* s = Fc()->StrListNext(list)) out->emplace_back(reinterpret_cast<const char*>(s));
  // The strings belong to the list, so they are copied in the loop before it is released here.
  Fc()->StrListDone(list);
}

// A font may carry several family names, for instance in different languages, so each is tried
// until the index runs out. Lengths are compared first because strncasecmp alone would let Sans
// match the start of Sans Mono.
bool HasFamily(FcPattern* font, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; Fc()->PatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    const auto* text = reinterpret_cast<const char*>(name);
    if (family.size() == std::char_traits<char>::length(text) &&
        strncasecmp(text, family.data(), family.size()) == 0)
      return true;
  }
  return false;
}

// FontMatch returns the nearest font even when the family is not installed. The result is
// therefore checked for family, weight and slant, and an empty string tells the caller that this
// family has no proper match.
std::string MatchFile(FcConfig* config, std::string_view family, bool bold) {
  // A string_view need not end in a null character, which fontconfig requires.
  const std::string name(family);
  FcPattern* pattern = Fc()->PatternCreate();
  if (!pattern) return {};
  Fc()->PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  Fc()->PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  Fc()->PatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions have to precede FontMatch: first the user's and system's rules, then
  // defaults for what is still unset.
  Fc()->ConfigSubstitute(config, pattern, FcMatchPattern);
  Fc()->DefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = Fc()->FontMatch(config, pattern, &result);
  Fc()->PatternDestroy(pattern);
  if (!font) return {};
  std::string file;
  int weight = 0, slant = 0;
  FcChar8* path = nullptr;
  // Demibold (180) and heavier count as bold, so a medium font (100) serves a regular request but
  // not a bold one. A font without a weight is refused, whereas one without a slant passes as
  // upright.
  const bool weightOk = Fc()->PatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                        (weight >= FC_WEIGHT_DEMIBOLD) == bold;
  const bool upright =
      Fc()->PatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch || slant == FC_SLANT_ROMAN;
  if (result == FcResultMatch && HasFamily(font, family) && weightOk && upright &&
      Fc()->PatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  // The path points into the font pattern, so it is copied to file before this.
  Fc()->PatternDestroy(font);
  return file;
}

// The character set is kept beside the font so that later characters can be answered from it
// without another sort.
struct KnownFallback {
  FallbackFont font;
  FcCharSet* charset;  // kept until the process ends, as the fonts are
  bool bold;
};

std::vector<KnownFallback>& KnownFallbacks() {
  // Never destroyed: the font thread may still use it while the process ends.
  static auto* known = new std::vector<KnownFallback>;
  return *known;
}

// The first of the sorted fonts that has code, with its character set.
bool SortedFallback(FcConfig* config, char32_t code, bool bold, KnownFallback* out) {
  FcPattern* pattern = Fc()->PatternCreate();
  FcCharSet* wanted = Fc()->CharSetCreate();
  // Either creation may fail alone, so whichever one succeeded is released.
  if (!pattern || !wanted) {
    if (pattern) Fc()->PatternDestroy(pattern);
    if (wanted) Fc()->CharSetDestroy(wanted);
    return false;
  }
  Fc()->CharSetAddChar(wanted, code);
  Fc()->PatternAddCharSet(pattern, FC_CHARSET, wanted);
  // The pattern holds its own reference to the set, so ours can go.
  Fc()->CharSetDestroy(wanted);
  Fc()->PatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  Fc()->PatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  Fc()->ConfigSubstitute(config, pattern, FcMatchPattern);
  Fc()->DefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // FcFalse asks for the full list, without dropping fonts that add no characters to those before
  // them.
  FcFontSet* fonts = Fc()->FontSort(config, pattern, FcFalse, nullptr, &result);
  Fc()->PatternDestroy(pattern);
  if (!fonts) return false;
  bool found = false;
  for (int i = 0; i < fonts->nfont && !found; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcCharSet* charset = nullptr;
    FcChar8* path = nullptr;
    FcBool color = FcFalse;
    int index = 0;
    if (Fc()->PatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
        !Fc()->CharSetHasChar(charset, code) ||
        Fc()->PatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
      continue;
    // Colour fonts are passed over; a font that does not state the property counts as not
    // coloured.
    if (Fc()->PatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color) continue;
    // Picks the face within a collection file; it stays 0 when the font names none.
    Fc()->PatternGetInteger(font, FC_INDEX, 0, &index);
    out->font = FallbackFont{reinterpret_cast<const char*>(path), index};
    // The set belongs to the font list destroyed below, so a reference of our own must be taken
    // first.
    out->charset = Fc()->CharSetCopy(charset);
    out->bold = bold;
    found = true;
  }
  Fc()->FontSetDestroy(fonts);
  return found;
}

}  // namespace

FallbackFont FontconfigFallback(char32_t code, bool bold) {
  // Fonts already chosen are asked first, in the order they were found. If one was found for
  // U+4E00 and also has U+4E01, the second character needs no sort. Regular and bold are kept
  // apart.
  for (const KnownFallback& k : KnownFallbacks())
    if (k.bold == bold && Fc()->CharSetHasChar(k.charset, code)) return k.font;
  // Remembers characters that no font supplied, per weight, because a full sort for each
  // occurrence would be slow.
  static std::set<std::pair<char32_t, bool>> none;
  if (none.count({code, bold})) return {};
  FcConfig* config = Config();
  KnownFallback found{};
  if (!config || !SortedFallback(config, code, bold, &found)) {
    none.insert({code, bold});
    return {};
  }
  KnownFallbacks().push_back(found);
  return found.font;
}

std::vector<std::string> FontconfigSources() {
  std::vector<std::string> paths;
  // Empty here means that fontconfig has not been loaded, or that loading failed; the font cache
  // then keeps the sources it read from its file.
  FcConfig* config = loaded;
  if (!config) return paths;
  AddAll(Fc()->ConfigGetConfigFiles(config), &paths);
  AddAll(Fc()->ConfigGetConfigDirs(config), &paths);
  AddAll(Fc()->ConfigGetFontDirs(config), &paths);
  AddAll(Fc()->ConfigGetCacheDirs(config), &paths);
  return paths;
}

// The files follow the order of the families, so the caller's preference is kept. A family without
// a proper match leaves no gap, and without fontconfig the list is empty.
std::vector<std::string> FontconfigFiles(const std::vector<std::string_view>& families, bool bold) {
  std::vector<std::string> files;
  FcConfig* config = Config();
  if (!config) return files;
  for (std::string_view family : families) {
    std::string file = MatchFile(config, family, bold);
    if (!file.empty()) files.push_back(std::move(file));
  }
  return files;
}

}  // namespace gdi
