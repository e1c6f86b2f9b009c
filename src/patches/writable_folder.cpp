/*
 * Decides whether a path given as text may be changed, by comparing normalised paths through
 * isInside. The two confined functions refuse empty, NUL-bearing and relative input first, then
 * resolve links in both the root and the path, since a textual comparison means something only
 * between canonical forms. entryPath works on the text alone and returns nothing where the others
 * throw.
 */
#include "patches/writable_folder.h"

#include "platform/runtime/errors.h"

namespace fs = std::filesystem;

namespace Patches {

namespace {

// lexically_normal keeps a final separator: "/w/a/../Patch/" becomes "/w/Patch/" and only the loop
// makes it "/w/Patch". A lone "/" stays.
fs::path stripTrailing(fs::path p) {
    p = p.lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

bool isInside(const fs::path& child, const fs::path& dir) {
    std::string c = stripTrailing(child).string(), d = stripTrailing(dir).string();
    if (d.empty() || c.size() <= d.size()) return false;
    // The root keeps its slash, so the boundary test below would look one character too far.
    if (d == "/") return c.front() == '/';
    return c.compare(0, d.size(), d) == 0 && c[d.size()] == '/';
}

fs::path confinedPath(const std::string& path, const std::string& root, bool orRoot) {
    auto refuse = [&] { return engine::UnauthorizedAccessError("Access to the path \"" + path + "\" is denied."); };
    if (path.empty() || path.find('\0') != std::string::npos || root.empty()) throw refuse();
    fs::path p(path);
    if (!p.is_absolute()) throw refuse();
    std::error_code ec;
    fs::path canonRoot = fs::weakly_canonical(fs::path(root), ec);
    if (ec) throw refuse();
    // Resolves the part that exists and appends the rest normalised, so a target not yet created
    // is accepted.
    fs::path canon = fs::weakly_canonical(p, ec);
    if (ec) throw refuse();
    canon = stripTrailing(canon);
    if (!isInside(canon, canonRoot) && !(orRoot && canon == stripTrailing(canonRoot))) throw refuse();
    return canon;
}

fs::path confinedName(const std::string& path, const std::string& root) {
    auto refuse = [&] { return engine::UnauthorizedAccessError("Access to the path \"" + path + "\" is denied."); };
    if (path.empty() || path.find('\0') != std::string::npos || root.empty()) throw refuse();
    fs::path p = stripTrailing(fs::path(path));
    if (!p.is_absolute()) throw refuse();
    const fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..") throw refuse();
    std::error_code ec;
    fs::path canonRoot = fs::weakly_canonical(fs::path(root), ec);
    if (ec) throw refuse();
    fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
    if (ec) throw refuse();
    // Only the parent was resolved, so a link inside root passes wherever it points.
    fs::path named = stripTrailing(folder) / name;
    if (!isInside(named, canonRoot)) throw refuse();
    return named;
}

std::optional<fs::path> entryPath(const std::string& dest, const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos ||
        dest.find('\0') != std::string::npos)
        return std::nullopt;
    // No separator is added: dest "/w/out" with "x" gives "/w/outx", which is refused, while
    // "/w/out/" gives "/w/out/x".
    fs::path joined = fs::path(dest + name).lexically_normal();
    if (!isInside(joined, fs::path(dest))) return std::nullopt;
    return joined;
}

}  // namespace Patches
