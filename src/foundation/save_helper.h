// SaveHelper: values saved as enciphered JSON text, and a few file helpers.
//
// Saved text = Base64(AES-256-ECB-PKCS#7(UTF-8 JSON)), with the one saved-data key. The key is
// a setting (the build's CHESS_SAVE_DATA_KEY, or setKey); it is never logged. A type T takes
// part through nlohmann::json's to_json/from_json; from_json should read members by name and
// leave absent ones at their defaults (NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT does).
// nlohmann converts a JSON float to an integer member unchecked, so records read from outside
// keep to strings, bools, doubles and containers of them, or check integers themselves.
//
// Static, synchronous, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/runtime/errors.h"

class SaveHelper {
public:
    static constexpr std::size_t kKeySize = 32;

    static bool IsFileExist(const std::string& filePath);
    static bool IsDirectoryExists(const std::string& filePath);
    // Creates or replaces the file with content as is (UTF-8, no byte-order mark), through a
    // temporary file and a rename: a failed write leaves the old file. IOError on failure.
    static void CreateFile(const std::string& fileName, std::string_view content);
    // Creates the folder and any missing parents; nothing when it exists.
    static void CreateDirectory(const std::string& filePath);

    template <class T>
    static std::string SerializeObject(const T& value) {
        return nlohmann::json(value).dump();
    }
    // The value read from JSON text; null for malformed JSON, JSON null or mismatched types.
    template <class T>
    static std::optional<T> DeserializeObject(std::string_view json);

    // Base64 of the AES-256-ECB (PKCS#7) ciphertext of the text's bytes. ArgumentError unless
    // the key is 32 bytes.
    static std::string RijndaelEncrypt(std::string_view text, std::string_view key);
    // The reverse; FormatError for bad Base64, a bad length or bad padding.
    static std::string RijndaelDecrypt(std::string_view base64, std::string_view key);

    // Writes the saved text of value to a temporary file beside fileName and renames it over
    // fileName, so the old file stays whole until the new one is. IOError on failure;
    // InvalidOperationError when no key is set.
    template <class T>
    static void SaveData(const std::string& fileName, const T& value) {
        writeSaved(fileName, RijndaelEncrypt(SerializeObject(value), requireKey()));
    }
    // Reads a saved text: the file at str when isFile (a leading UTF-8 byte-order mark is
    // skipped), else str itself. Null when the file is missing, no key is set, or the text does
    // not decode to a T; a file that does not decode is also logged as an error.
    template <class T>
    static std::optional<T> ReadData(const std::string& str, bool isFile);

    // The saved-data key; ArgumentError unless 32 ASCII characters. An empty text clears it.
    static void setKey(std::string_view key);
    static bool hasKey();

    // Base64, standard alphabet with padding. Decoding skips ASCII white space and raises
    // FormatError for anything else outside the alphabet or for bad padding.
    static std::string toBase64(std::string_view bytes);
    static std::string fromBase64(std::string_view text);

private:
    static std::string requireKey();
    // The one saved-data key (the setting), when set.
    static std::optional<std::string> M_KEY();
    static std::optional<std::string> readSavedText(const std::string& str, bool isFile);
    static void writeSaved(const std::string& fileName, std::string_view text);
    // One error line for a saved file that does not decode (damaged, or saved under another key);
    // a text given inline is left to its caller, which knows what it is.
    static void unreadable(const std::string& str, bool isFile, const char* why);
};

template <class T>
std::optional<T> SaveHelper::DeserializeObject(std::string_view json) {
    try {
        auto j = nlohmann::json::parse(json);
        if (j.is_null()) return std::nullopt;
        return j.get<T>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

template <class T>
std::optional<T> SaveHelper::ReadData(const std::string& str, bool isFile) {
    auto text = readSavedText(str, isFile);
    if (!text) return std::nullopt;
    auto key = M_KEY();
    if (!key) return std::nullopt;
    try {
        auto j = nlohmann::json::parse(RijndaelDecrypt(*text, *key));
        if (j.is_null()) return std::nullopt;
        return j.get<T>();
    } catch (const engine::Error& e) {
        unreadable(str, isFile, e.what());
    } catch (const nlohmann::json::exception& e) {
        unreadable(str, isFile, e.what());
    }
    return std::nullopt;
}
