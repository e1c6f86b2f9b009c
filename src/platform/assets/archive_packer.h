// packFolder: the archive of one folder, its files as entries by file name in name order. With
// `recursive`, files of subfolders join it under their file names too (as archives of the Root
// kind hold them); two files of one name are an error. Used by tools/chess-pack.
#pragma once

#include <string>

#include "platform/assets/zip_writer.h"

namespace engine::assets {

// IOError when the folder cannot be read, ArgumentError for a duplicate entry name.
ZipWriter packFolder(const std::string& folder, bool recursive);

}  // namespace engine::assets
