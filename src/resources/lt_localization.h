// LTLocalization: text keys to texts of the player's language. A language file is the built-in
// text asset "LTLocalization/" + code, in the saved-data format (SaveHelper) holding one
// LTLocalizationData; a missing language falls back to "EN". Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"

struct LTLocalizationData {
    std::string LanguageType;
    std::map<std::string, std::string> LanguageData;

    std::string ToString() const;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LTLocalizationData, LanguageType, LanguageData)

class LTLocalization {
public:
    static inline const std::string LANGUAGE_ENGLISH = "EN";
    static inline const std::string LANGUAGE_CHINESE = "CN";
    static inline const std::string LANGUAGE_JAPANESE = "JP";
    static inline const std::string LANGUAGE_FRENCH = "FR";
    static inline const std::string LANGUAGE_GERMAN = "GE";
    static inline const std::string LANGUAGE_ITALY = "IT";
    static inline const std::string LANGUAGE_KOREA = "KR";
    static inline const std::string LANGUAGE_RUSSIA = "RU";
    static inline const std::string LANGUAGE_SPANISH = "SP";
    static inline const std::string KEY_CODE = "KEY";
    static inline const std::string FILE_PATH = "LTLocalization/localization";

    // The built-in text resources by path ("LTLocalization/EN"); null when there is none. The
    // default reads <install folder>/Resources/<path>.txt, where GetWinSavePath writes. Kept by
    // the current world.
    using TextResources = std::function<std::optional<std::string>(const std::string& path)>;
    static void setTextResources(TextResources lookup);

    static std::shared_ptr<LTLocalization> mInstance;

    // The text of key, or "[NoDefine]" + key; loads the shared instance first when there is none.
    static std::string GetText(std::optional<std::string_view> key);
    static void Init();
    static void ManualSetLanguage(engine::SystemLanguage language);
    static std::string GetLanguageAB(engine::SystemLanguage language);
    static std::string GetWinReadPath(const std::string& fileName);
    static std::string GetWinSavePath(const std::string& fileName);

    void SetLanguage(engine::SystemLanguage l) { language = l; }
    void ReadData();

    engine::SystemLanguage language = engine::SystemLanguage::Chinese;
    std::map<std::string, std::string, std::less<>> textData;
};
