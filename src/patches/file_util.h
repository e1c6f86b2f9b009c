// Patches::FileUtil: file operations for the scripts' patch flow. Operations that change files
// (writing, renaming, deleting, creating folders) accept only paths inside the writable folder
// and raise UnauthorizedAccessError otherwise; reads and existence tests take any path. Main
// thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Patches {

class FileUtil : public engine::Component {
public:
    // The live component, set when it is created.
    static inline engine::Ref<FileUtil> inst;

    // The writable folder followed by "/".
    std::string getWritablePath() const;
    bool isFileExist(const std::string& filePath) const;
    void deleteFile(const std::string& filePath);
    // Deletes newFilePath when it exists (even when filePath does not), then moves filePath there.
    void renameFile(const std::string& filePath, const std::string& newFilePath);
    bool isDirectoryExist(const std::string& dirPath) const;
    void createDirectory(const std::string& dirPath);
    void deleteDirectory(const std::string& dirPath);
    // The file's UTF-8 text without a leading byte-order mark; "" (and a log line) on failure.
    std::string loadFromTextFile(const std::string& filePath) const;
    // Writes the byte-order mark and content, replacing the file only after a complete write;
    // a failure is logged. The folder must exist.
    void saveTextToFile(const std::string& content, const std::string& filePath);

protected:
    void awake() override { inst = this; }
};

}  // namespace Patches
