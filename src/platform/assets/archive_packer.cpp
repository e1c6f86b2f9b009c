/*
 * Gathers the regular files of a folder in a map keyed by bare file name, then reads each one
 * whole into a ZipWriter in map order, so the entry order does not depend on how the file system
 * lists the folder.
 */
#include "platform/assets/archive_packer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/runtime/errors.h"

namespace engine::assets {

namespace fs = std::filesystem;

namespace {

Bytes readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) throw IOError("cannot read " + p.string());
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

ZipWriter packFolder(const std::string& folder, bool recursive) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw IOError("not a folder: " + folder);
    std::map<std::string, fs::path> files;  // sorted by entry name
    auto take = [&](const fs::directory_entry& e) {
        // Follows links, so a link to a regular file is packed with its target's content.
        if (!e.is_regular_file()) return;
        std::string name = e.path().filename().string();
        // emplace keeps the first path when the name is taken, which lets the error name both
        // files.
        auto [it, fresh] = files.emplace(name, e.path());
        if (!fresh)
            throw ArgumentError("two files named " + name + ": " + it->second.string() + ", " + e.path().string());
    };
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(folder)) take(e);
    } else {
        for (const auto& e : fs::directory_iterator(folder)) take(e);
    }
    ZipWriter w;
    for (const auto& [name, path] : files) w.add(name, readFile(path));
    return w;
}

}  // namespace engine::assets
