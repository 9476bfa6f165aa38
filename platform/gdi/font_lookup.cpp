// Font files through fontconfig.
#include "gdi/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <atomic>
#include <set>

namespace gdi {
namespace {

std::atomic<FcConfig*> loaded{nullptr};

// Loaded once; kept until the process ends, as the fonts are.
FcConfig* Config() {
  static FcConfig* config = [] {
    FcConfig* c = FcInitLoadConfigAndFonts();
    loaded = c;
    return c;
  }();
  return config;
}

void AddAll(FcStrList* list, std::vector<std::string>* out) {
  if (!list) return;
  while (FcChar8* s = FcStrListNext(list)) out->emplace_back(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
}

bool HasFamily(FcPattern* font, std::string_view family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    const auto* text = reinterpret_cast<const char*>(name);
    if (family.size() == std::char_traits<char>::length(text) &&
        strncasecmp(text, family.data(), family.size()) == 0)
      return true;
  }
  return false;
}

std::string MatchFile(FcConfig* config, std::string_view family, bool bold) {
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return {};
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (!font) return {};
  std::string file;
  int weight = 0, slant = 0;
  FcChar8* path = nullptr;
  const bool weightOk = FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                        (weight >= FC_WEIGHT_DEMIBOLD) == bold;
  const bool upright =
      FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch || slant == FC_SLANT_ROMAN;
  if (result == FcResultMatch && HasFamily(font, family) && weightOk && upright &&
      FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  FcPatternDestroy(font);
  return file;
}

struct KnownFallback {
  FallbackFont font;
  FcCharSet* charset;  // kept until the process ends, as the fonts are
  bool bold;
};

std::vector<KnownFallback>& KnownFallbacks() {
  static std::vector<KnownFallback> known;
  return known;
}

// The first of the sorted fonts that has code, with its character set.
bool SortedFallback(FcConfig* config, char32_t code, bool bold, KnownFallback* out) {
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  if (!pattern || !wanted) {
    if (pattern) FcPatternDestroy(pattern);
    if (wanted) FcCharSetDestroy(wanted);
    return false;
  }
  FcCharSetAddChar(wanted, code);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!fonts) return false;
  bool found = false;
  for (int i = 0; i < fonts->nfont && !found; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcCharSet* charset = nullptr;
    FcChar8* path = nullptr;
    FcBool color = FcFalse;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
        !FcCharSetHasChar(charset, code) ||
        FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
      continue;
    if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color) continue;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    out->font = FallbackFont{reinterpret_cast<const char*>(path), index};
    out->charset = FcCharSetCopy(charset);
    out->bold = bold;
    found = true;
  }
  FcFontSetDestroy(fonts);
  return found;
}

}  // namespace

FallbackFont FontconfigFallback(char32_t code, bool bold) {
  for (const KnownFallback& k : KnownFallbacks())
    if (k.bold == bold && FcCharSetHasChar(k.charset, code)) return k.font;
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
  FcConfig* config = loaded;
  if (!config) return paths;
  AddAll(FcConfigGetConfigFiles(config), &paths);
  AddAll(FcConfigGetConfigDirs(config), &paths);
  AddAll(FcConfigGetFontDirs(config), &paths);
  AddAll(FcConfigGetCacheDirs(config), &paths);
  return paths;
}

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
