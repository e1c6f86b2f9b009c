// Confinement of paths that change files to the writable folder. A path is taken in its
// canonical form (links resolved, "." and ".." collapsed) and accepted only when it lies
// strictly inside the canonical folder, on a separator boundary: "/w/Patch2" is not inside
// "/w/Patch". Relative paths are refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Patches {

// The canonical form of path when it lies inside root (or is root, with orRoot);
// UnauthorizedAccessError otherwise.
std::filesystem::path confinedPath(const std::string& path, const std::string& root, bool orRoot = false);

// The path as named, for acting on a link itself: its folder part canonical, its last part
// kept (not resolved); inside root or UnauthorizedAccessError.
std::filesystem::path confinedName(const std::string& path, const std::string& root);

// Whether the lexically normalised child stays strictly inside the lexically normalised dir.
bool isInside(const std::filesystem::path& child, const std::filesystem::path& dir);

// The path of an archive entry: dest's text followed by the name, lexically normalised; nothing
// when the name is empty, absolute or holds a NUL, or when the path leaves dest.
std::optional<std::filesystem::path> entryPath(const std::string& dest, const std::string& name);

}  // namespace Patches
