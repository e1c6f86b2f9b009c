// Rules for relative archive paths ("ui/panel/login.ab") that come from scripts, lists and
// manifests before they are joined to the install or patch folder.
#pragma once

#include <string>
#include <string_view>

namespace archive_path {

// False for an absolute path, a ".." segment, a backslash, a NUL, or a drive or scheme prefix
// ("c:", "file:"): anything that could reach outside the folder it is joined to.
bool isSafe(std::string_view relative);

// ASCII lower case, as the archive names are.
std::string lower(std::string_view s);

}  // namespace archive_path
