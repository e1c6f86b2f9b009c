// Patches::MD5Code: the MD5 digest of a file as 32 lower-case hex digits.
#pragma once

#include <string>

namespace Patches {

class MD5Code {
public:
    // "" (and an error line) when the file cannot be read.
    static std::string GetMD5HashFromFile(const std::string& fileName);
};

}  // namespace Patches
