/*
 * Cuts and rebuilds names and paths, formats clock texts, and finds, adds or removes components by
 * registered type name. Trimming goes through the small UTF-8 helpers at the top, while letter
 * tests and case changes touch ASCII bytes only. Some text functions build on others, getPanelName
 * on firstLetterUpper and getFileName on getDirectoryName, and test for empty input before they
 * dereference the inner result. Both addComponent overloads end in one lookup, which reuses a
 * living component before the registry makes a new one.
 */
#include "foundation/extension.h"

#include <cstdlib>
#include <random>

#include "foundation/tdebug.h"
#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/random.h"
#include "platform/runtime/text.h"

namespace {

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Decodes the UTF-8 sequence at s[i] (a malformed byte counts as one character).
char32_t codePointAt(std::string_view s, std::size_t i, std::size_t& length) {
    engine::text::Utf8Step u = engine::text::utf8At(s, i);
    length = u.bytes;
    return u.codePoint;
}

// Start of the character that ends at s[end - 1].
std::size_t lastCharStart(std::string_view s, std::size_t end) {
    // Needs end >= 1. Steps back over at most three continuation bytes, then decodes forward to
    // check the guess: for the bytes 61 C2 A0 and end 3, i moves to 1, the length is 2, and 1 + 2
    // matches end. Without a match the last byte stands alone.
    std::size_t i = end - 1;
    while (i > 0 && end - i < 4 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    std::size_t len = 0;
    codePointAt(s, i, len);
    return i + len == end ? i : end - 1;
}

bool whiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Length in UTF-16 units is 1.
bool singleUnit(std::string_view s) {
    // Needs a non-empty s. Code points from 0x10000 up take two UTF-16 units, so they fail even
    // when they fill the whole text.
    std::size_t len = 0;
    char32_t cp = codePointAt(s, 0, len);
    return len == s.size() && cp < 0x10000;
}

std::string_view trim(std::string_view s) {
    std::size_t len = 0;
    while (!s.empty() && whiteSpace(codePointAt(s, 0, len))) s.remove_prefix(len);
    while (!s.empty()) {
        std::size_t start = lastCharStart(s, s.size());
        if (!whiteSpace(codePointAt(s, start, len))) break;
        s.remove_suffix(s.size() - start);
    }
    return s;
}

std::size_t lastSeparator(std::string_view s) { return s.find_last_of("/\\"); }

std::string replaceBackslashes(std::string s) {
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

// Decimal digits, at least `digits` of them, zeros in front; a sign goes before the zeros.
std::string padded(long long n, int digits) {
    std::string d = std::to_string(n < 0 ? -n : n);
    if (static_cast<int>(d.size()) < digits) d.insert(0, static_cast<std::size_t>(digits) - d.size(), '0');
    return n < 0 ? "-" + d : d;
}

}  // namespace

std::size_t extension_detail::randomIndex(std::size_t count) {
    // Both bounds are inclusive, hence count - 1; count must be at least 1, which
    // Extension::random ensures by testing for an empty sequence first.
    return static_cast<std::size_t>(engine::Random::range(0, static_cast<std::int64_t>(count) - 1));
}

bool Extension::isLetter(std::string_view str) {
    if (str.empty()) return false;
    for (char c : str)
        if (!asciiLetter(c)) return false;
    return true;
}

std::optional<std::string> Extension::firstLetterUpper(std::string_view str) {
    if (str.empty()) return std::nullopt;
    // Tested before trimming, so a lone blank stays a blank. A character of several bytes passes
    // through whole, as asciiUpper leaves its lead byte alone.
    if (singleUnit(str)) return std::string(1, asciiUpper(str[0])) + std::string(str.substr(1));
    std::string s(trim(str));
    if (!s.empty()) s[0] = asciiUpper(s[0]);
    return s;
}

std::optional<std::string> Extension::getPanelName(std::string_view str) {
    if (str.empty()) return std::nullopt;
    std::string s = *firstLetterUpper(str);
    constexpr std::string_view panel = "panel";
    bool endsInPanel = s.size() >= panel.size();
    // Compares the tail without regard to case: "loginpanel", by now "Loginpanel", loses its last
    // 5 bytes and becomes "LoginPanel".
    for (std::size_t i = 0; endsInPanel && i < panel.size(); ++i)
        endsInPanel = asciiLower(s[s.size() - panel.size() + i]) == panel[i];
    if (endsInPanel) s.resize(s.size() - panel.size());
    return s + "Panel";
}

std::optional<std::string> Extension::trimAll(std::string_view str) {
    if (str.empty()) return std::nullopt;
    std::string s;
    for (char c : str)
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
    return s;
}

std::string Extension::toTime(int seconds) {
    long long t = seconds;
    // The limit is inclusive: 3600 gives m = 60 and "60:00", while 3601 takes the long form
    // "01:00:01".
    if (t <= 3600) {
        long long m = t / 60, s = t % 60;
        return padded(m, m >= 10 ? 2 : 1) + ":" + padded(s, 2);
    }
    return padded(t / 3600, 2) + ":" + padded(t % 3600 / 60, 2) + ":" + padded(t % 60, 2);
}

std::optional<std::string> Extension::getDirectory(std::string_view str) {
    if (str.empty()) return std::nullopt;
    std::size_t i = lastSeparator(str);
    return i == std::string_view::npos ? std::string() : std::string(str.substr(0, i));
}

std::optional<std::string> Extension::getDirectoryName(std::string_view str) {
    if (str.empty()) return std::nullopt;
    std::size_t i = lastSeparator(str);
    return std::string(i == std::string_view::npos ? str : str.substr(i + 1));
}

std::optional<std::string> Extension::getFileName(std::string_view str) {
    if (str.empty()) return std::nullopt;
    std::string name = *getDirectoryName(str);
    // Looks only behind the last separator, so dots in folder names don't count: "a.b/c" gives
    // "c", and "x.tar.gz" gives "x.tar".
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::optional<std::string> Extension::getRelativePath(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::size_t i = path.find("Assets/");
    return replaceBackslashes(std::string(i == std::string_view::npos ? path : path.substr(i)));
}

std::string Extension::getObsolutePath(std::string_view path) {
    const std::string& dataPath = engine::Application::installPath();
    if (path.find(dataPath) != std::string_view::npos) return std::string(path);
    std::string rest(path);
    constexpr std::string_view assets = "Assets";
    for (std::size_t i; (i = rest.find(assets)) != std::string::npos;) rest.erase(i, assets.size());
    return dataPath + replaceBackslashes(std::move(rest));
}

std::optional<std::string> Extension::getType(std::string_view TypeName) {
    if (TypeName.empty() || !engine::ComponentRegistry::instance().has(TypeName)) return std::nullopt;
    return std::string(TypeName);
}

engine::Component* Extension::addComponent(engine::Ref<engine::GameObject> go, std::string_view name) {
    engine::GameObject* o = go.get();
    if (!o) {
        TDebug::logError("addComponent go is null");
        return nullptr;
    }
    if (name.empty()) {
        TDebug::logError("addComponent name is null");
        return nullptr;
    }
    std::optional<std::string> type = getType(name);
    if (!type) return nullptr;
    // A component that is no longer alive may still be listed; skipping it lets a new one be added
    // in its place.
    for (engine::Component* c : o->components())
        if (c->alive() && c->typeName() == *type) return c;
    return engine::ComponentRegistry::instance().addTo(*o, *type);
}

engine::Component* Extension::addComponent(engine::Ref<engine::Transform> trans, std::string_view name) {
    engine::Transform* t = trans.get();
    if (!t) {
        TDebug::logError("addComponent trans is null");
        return nullptr;
    }
    if (name.empty()) {
        TDebug::logError("addComponent name is null");
        return nullptr;
    }
    return addComponent(engine::Ref<engine::GameObject>(t->gameObject()), name);
}

void Extension::removeComponent(engine::Ref<engine::GameObject> go, std::string_view name) {
    engine::GameObject* o = go.get();
    if (!o || name.empty()) return;
    // The name is compared directly, without getType, so an unknown name simply matches nothing.
    for (engine::Component* c : o->components())
        if (c->alive() && c->typeName() == name) {
            engine::destroy(c);
            return;
        }
}
