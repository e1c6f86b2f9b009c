// engine::writeFileAtomically: replaces a file's contents so that a failure at any point (a full
// disk, a crash) leaves either the old file whole or the new one: the bytes go to a temporary file
// beside it, are synced, and the temporary file is renamed over the target. Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// IOError on failure; the temporary file is removed then and the target is left as it was.
void writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace engine
