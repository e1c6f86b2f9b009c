// The settings file as the store loads it, then the HUD placement read from it at an element's
// start and on a save announcement: values or defaults, never a crash.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "net/stream/events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "ui/custom_position.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fuzz_hud_" + std::to_string(::getpid()) + ".json";
    engine::Log::Capture quiet;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        engine::World world;
        Morvek::EventCenter::recordMainThread();
        world.setSettings(std::make_unique<engine::SettingsStore>(path));
        for (const char* name : {"Btn", "A"}) {
            engine::GameObject* o = engine::GameObject::createRect(name);
            o->addComponent<CustomPosition>();
        }
        world.step(0.02);
        Morvek::Events::fire("onCustomPositionUpdated", std::string("Btn"));
    }
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    return 0;
}
