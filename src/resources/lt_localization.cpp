/*
 * Loads one language's key-to-text map into a shared instance and answers lookups from it. GetText
 * creates that instance on first use from the system language, while ManualSetLanguage picks a
 * language and reloads in place. Both reach ReadData, which turns the language into a file code,
 * fetches the file through the current world's lookup or from the installed folder, and replaces
 * the map only after a successful parse.
 */
#include "resources/lt_localization.h"

#include <fstream>
#include <iterator>

#include "foundation/save_helper.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

std::shared_ptr<LTLocalization> LTLocalization::mInstance;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives nullopt, but an empty file gives
// an empty string, which ReadData treats as found, so English is not tried.
std::optional<std::string> readInstalled(const std::string& path) {
    std::ifstream in(engine::Application::installPath() + "/Resources/" + path + ".txt", std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TextResourcesSlot {
    LTLocalization::TextResources lookup;
};

// The current world's lookup, or the installed files.
LTLocalization::TextResources textResources() {
    const TextResourcesSlot* slot = engine::findService<TextResourcesSlot>();
    // A slot holding an empty function counts as no slot, so setting a null lookup brings back the
    // installed files.
    return slot && slot->lookup ? slot->lookup : LTLocalization::TextResources(readInstalled);
}

}  // namespace

void LTLocalization::setTextResources(TextResources lookup) {
    // Texts already loaded stay as they are; the new lookup is first used at the next ReadData.
    engine::World::current().services().set(TextResourcesSlot{std::move(lookup)});
}

std::string LTLocalizationData::ToString() const {
    std::string out = "LanguageType:" + LanguageType;
    for (const auto& [k, v] : LanguageData) out += "\nKey:[" + k + "]|Value:[" + v + "]";
    return out;
}

std::string LTLocalization::GetText(std::optional<std::string_view> key) {
    // Only a missing instance triggers loading. After a failed read the instance exists with an
    // empty map, so later calls return the "[NoDefine]" form without reading again.
    if (!mInstance) Init();
    if (key) {
        auto it = mInstance->textData.find(*key);
        if (it != mInstance->textData.end()) return it->second;
        return "[NoDefine]" + std::string(*key);
    }
    return "[NoDefine]";
}

void LTLocalization::Init() {
    mInstance = std::make_shared<LTLocalization>();
    mInstance->SetLanguage(engine::Application::systemLanguage());
    mInstance->ReadData();
}

void LTLocalization::ManualSetLanguage(engine::SystemLanguage language) {
    if (!mInstance) mInstance = std::make_shared<LTLocalization>();
    mInstance->SetLanguage(language);
    mInstance->ReadData();
}

std::string LTLocalization::GetLanguageAB(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    switch (language) {
        case L::Chinese:
        case L::ChineseSimplified:
        case L::ChineseTraditional:
        case L::Hungarian: return LANGUAGE_CHINESE;
        case L::French: return LANGUAGE_FRENCH;
        case L::German: return LANGUAGE_GERMAN;
        case L::Italian: return LANGUAGE_ITALY;
        case L::Japanese: return LANGUAGE_JAPANESE;
        case L::Korean: return LANGUAGE_KOREA;
        case L::Russian: return LANGUAGE_RUSSIA;
        case L::Spanish: return LANGUAGE_SPANISH;
        default: break;
    }
    const int v = static_cast<int>(language);
    // Listed languages without a case above, and Unknown itself, get English.
    if (v >= 0 && v <= static_cast<int>(L::Unknown)) return LANGUAGE_ENGLISH;
    return LANGUAGE_CHINESE;  // outside the platform's list
}

std::string LTLocalization::GetWinReadPath(const std::string& fileName) {
    return engine::Application::installPath() + "/../" + fileName + ".csv";
}

std::string LTLocalization::GetWinSavePath(const std::string& fileName) {
    return engine::Application::installPath() + "/Resources/LTLocalization/" + fileName + ".txt";
}

void LTLocalization::ReadData() {
    const TextResources lookup = textResources();
    std::string name = "LTLocalization/" + GetLanguageAB(language);
    auto asset = lookup(name);
    // name is reassigned along with the lookup so that the parse error below names the file really
    // used.
    if (!asset) asset = lookup(name = "LTLocalization/" + LANGUAGE_ENGLISH);
    if (!asset) {
        engine::Log::error("未检测到语言配置文件");
        return;
    }
    auto data = SaveHelper::ReadData<LTLocalizationData>(*asset, false);
    if (!data) engine::Log::error("language file " + name + " cannot be read");
    // The whole map is replaced, so no key of the previous language survives; on a failed parse
    // the old texts remain.
    if (data)
        textData =
            std::map<std::string, std::string, std::less<>>(data->LanguageData.begin(), data->LanguageData.end());
}
