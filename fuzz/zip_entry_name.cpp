// Archive entry names joined to a target folder: a name that is accepted never resolves outside
// the folder. The first input byte picks the folder's spelling, the rest is the name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "patches/writable_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* dests[] = {"/w/Patch/", "/w/./Patch/", "/w/x/../Patch/", "/w/Patch//"};
    std::string dest = dests[data[0] % 4];
    std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    auto path = Patches::entryPath(dest, name);
    if (!path) return 0;
    const std::string s = path->string();
    if (s.rfind("/w/Patch/", 0) != 0 || s.size() <= 9) std::abort();
    for (const auto& part : *path)
        if (part == "..") std::abort();
    return 0;
}
