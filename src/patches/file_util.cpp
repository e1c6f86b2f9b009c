#include "patches/file_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "foundation/tdebug.h"
#include "patches/replacing_file.h"
#include "patches/writable_folder.h"
#include "platform/engine/application.h"
#include "platform/runtime/errors.h"

namespace fs = std::filesystem;

namespace Patches {

namespace {

fs::path confined(const std::string& path) { return confinedPath(path, engine::Application::writablePath()); }
fs::path confinedLink(const std::string& path) { return confinedName(path, engine::Application::writablePath()); }

// A file or a link, not a folder: what deleteFile and renameFile act on.
bool isFileOrLink(const fs::path& p) {
    std::error_code ec;
    auto t = fs::symlink_status(p, ec).type();
    return !ec && t != fs::file_type::not_found && t != fs::file_type::directory;
}

[[noreturn]] void fail(const std::string& what, const std::string& path, const std::error_code& ec) {
    throw engine::IOError(what + " '" + path + "': " + ec.message());
}

}  // namespace

std::string FileUtil::getWritablePath() const { return engine::Application::writablePath() + "/"; }

bool FileUtil::isFileExist(const std::string& filePath) const {
    std::error_code ec;
    return !filePath.empty() && filePath.find('\0') == std::string::npos && fs::is_regular_file(filePath, ec);
}

bool FileUtil::isDirectoryExist(const std::string& dirPath) const {
    std::error_code ec;
    return !dirPath.empty() && dirPath.find('\0') == std::string::npos && fs::is_directory(dirPath, ec);
}

void FileUtil::deleteFile(const std::string& filePath) {
    fs::path p = confinedLink(filePath);
    if (!isFileOrLink(p)) return;
    std::error_code ec;
    if (!fs::remove(p, ec) && ec) fail("Could not delete file", filePath, ec);
}

void FileUtil::renameFile(const std::string& filePath, const std::string& newFilePath) {
    fs::path from = confinedLink(filePath), to = confinedLink(newFilePath);
    std::error_code ec;
    if (isFileOrLink(to)) {
        if (!fs::remove(to, ec) && ec) fail("Could not delete file", newFilePath, ec);
    }
    if (!isFileOrLink(from)) return;
    TDebug::logDebug("Patch FileUitl renameFile; filePath == {0}  newFilePath=={1}", filePath, newFilePath);
    fs::rename(from, to, ec);
    if (ec) fail("Could not move file", filePath, ec);
}

void FileUtil::createDirectory(const std::string& dirPath) {
    fs::path p = confined(dirPath);
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) fail("Could not create directory", dirPath, ec);
}

void FileUtil::deleteDirectory(const std::string& dirPath) {
    fs::path p = confined(dirPath);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(p, ec))) return;
    fs::remove_all(p, ec);
    if (ec) fail("Could not delete directory", dirPath, ec);
}

std::string FileUtil::loadFromTextFile(const std::string& filePath) const {
    try {
        if (filePath.empty() || filePath.find('\0') != std::string::npos)
            throw engine::ArgumentError("The path is not of a legal form.");
        std::ifstream in(filePath, std::ios::binary);
        if (!in) throw engine::IOError("Could not find file '" + filePath + "'.");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw engine::IOError("Could not read file '" + filePath + "'.");
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        return text;
    } catch (const std::exception& e) {
        TDebug::logDebug("loadFromJsonFile error=={0}", std::string(e.what()));
        return "";
    }
}

void FileUtil::saveTextToFile(const std::string& content, const std::string& filePath) {
    fs::path p = confined(filePath);
    try {
        ReplacingFile out(p.string());
        static const std::uint8_t bom[] = {0xEF, 0xBB, 0xBF};
        out.write(bom);
        out.write({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
        out.commit();
    } catch (const std::exception& e) {
        TDebug::logDebug("saveJsonToFile error=={0}", std::string(e.what()));
    }
}

}  // namespace Patches
