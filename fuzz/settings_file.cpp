// The settings file as the store reads it back at start-up, then written and read again: what
// the first read kept must survive the round trip.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/engine/log.h"
#include "platform/engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz_settings_" + std::to_string(::getpid()) + ".json";
    engine::Log::Capture quiet;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SettingsStore first(path);
    first.setString("fuzz.marker", "1");
    first.save();
    engine::SettingsStore second(path);
    if (second.getString("fuzz.marker") != "1") std::abort();
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    return 0;
}
