#include "platform/graphics/text_font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace vpm::text {

namespace {

// Wide, clear sans-serif faces first; fontconfig's own sans-serif alias last.
constexpr const char* kFamilies[] = {"DejaVu Sans",     "Bitstream Vera Sans", "Verdana",
                                     "Liberation Sans", "Noto Sans",           "sans-serif"};

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

bool HasCacheDirectory(FcConfig* config) {
    FcStrList* dirs = FcConfigGetCacheDirs(config);
    if (!dirs) return false;
    const bool any = FcStrListNext(dirs) != nullptr;
    FcStrListDone(dirs);
    return any;
}

bool HasConfigFile(FcConfig* config) {
    FcChar8* file = FcConfigGetFilename(config, nullptr);
    if (!file) return false;
    FcStrFree(file);
    return true;
}

// The system's configuration and its fonts. FcInitLoadConfigAndFonts
// would also parse every file of fontconfig's directory of available
// configurations, only to describe them to tools that list them: on a
// Debian desktop that is half the time of the whole lookup, spent on files
// that change nothing it finds. Where the configuration does not load on
// its own (no file, one that does not parse, or no cache directory named),
// fontconfig's own start chooses its fallbacks and says why.
Config LoadConfigAndFonts() {
    Config config(FcConfigCreate());
    if (config && HasConfigFile(config.get()) && FcConfigParseAndLoad(config.get(), nullptr, FcTrue) &&
        HasCacheDirectory(config.get()))
        return FcConfigBuildFonts(config.get()) ? std::move(config) : Config();
    return Config(FcInitLoadConfigAndFonts());
}

// Where fontconfig's usual configuration looks for the user's own files
// and fonts, which may not be there yet: a kept rendering goes stale when
// one appears.
void AddUserPlaces(std::vector<std::string>* witnesses) {
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string homeDir = home != nullptr ? home : "";
    const std::string configDir = config != nullptr && config[0] == '/' ? config : homeDir + "/.config";
    const std::string dataDir = data != nullptr && data[0] == '/' ? data : homeDir + "/.local/share";
    for (const std::string& p : {configDir + "/fontconfig", configDir + "/fontconfig/fonts.conf",
                                 configDir + "/fontconfig/conf.d", dataDir + "/fonts"})
        witnesses->push_back(p);
    if (!homeDir.empty())
        for (const std::string& p : {homeDir + "/.fonts.conf", homeDir + "/.fonts.conf.d", homeDir + "/.fonts"})
            witnesses->push_back(p);
}

void AddConfigurationPlaces(FcConfig* config, std::vector<std::string>* witnesses) {
    FcConfigFileInfoIter it;
    FcConfigFileInfoIterInit(config, &it);
    do {
        FcChar8* name = nullptr;
        FcChar8* description = nullptr;
        FcBool enabled = FcFalse;
        if (!FcConfigFileInfoIterGet(config, &it, &name, &description, &enabled)) continue;
        if (name != nullptr) {
            const std::string file = reinterpret_cast<const char*>(name);
            witnesses->push_back(file);
            witnesses->push_back(file.substr(0, file.rfind('/')));
        }
        FcStrFree(name);
        FcStrFree(description);
    } while (FcConfigFileInfoIterNext(config, &it));
    if (FcStrList* dirs = FcConfigGetFontDirs(config)) {
        while (FcChar8* dir = FcStrListNext(dirs)) witnesses->push_back(reinterpret_cast<const char*>(dir));
        FcStrListDone(dirs);
    }
}

}  // namespace

bool FindSystemFontFile(FontFile* out, std::vector<std::string>* witnesses) {
    // A private configuration rather than fontconfig's global one: the
    // lookup happens once, and everything it allocated goes away afterwards.
    Config config = LoadConfigAndFonts();
    if (!config || !FindFontFileIn(config.get(), out)) return false;
    if (witnesses != nullptr) {
        AddConfigurationPlaces(config.get(), witnesses);
        AddUserPlaces(witnesses);
        witnesses->push_back(out->path);
        std::sort(witnesses->begin(), witnesses->end());
        witnesses->erase(std::unique(witnesses->begin(), witnesses->end()), witnesses->end());
    }
    return true;
}

bool FindFontFileIn(FcConfig* config, FontFile* out) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern) return false;
    for (const char* family : kFamilies) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return false;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch) return false;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    return true;
}

}  // namespace vpm::text
