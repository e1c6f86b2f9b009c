/*
 * Registers the sound components and ties the life of the current world's SoundEngine to them.
 * When an Initializer wakes it calls init() first and then either the start hook or setBasePath(),
 * which is refused on an engine not yet initialized. If that second step fails, the engine is
 * terminated again. A Terminator ends the engine on destruction or quit.
 */
#include "platform/sound/sound_components.h"

#include <mutex>

#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace engine::sound {

void registerComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = ComponentRegistry::instance();
        r.add<Initializer>();
        r.add<Terminator>();
        r.add<Listener>();
        r.add<GameObjectComponent>();
    });
}

void Initializer::fields(FieldIO& io) {
    io("basePath", settings.basePath)("keepDecodedBanks", settings.keepDecodedBanks)("decodedBankPath",
                                                                                     settings.decodedBankPath);
}

namespace {

struct StartHookSlot {
    Initializer::StartHook hook;
};

}  // namespace

Initializer::StartHook& Initializer::startHook() { return World::current().services().get<StartHookSlot>().hook; }

void Initializer::awake() {
    SoundEngine& e = SoundEngine::current();
    // Another Initializer may have started the engine already; its settings and banks then stay as
    // they are.
    if (e.isInitialized()) return;
    if (e.init(settings) != Success) return;
    const StartHook hook = startHook();  // the hook may set another
    bool ok = hook ? hook(e, settings) : e.setBasePath(Application::installPath() + "/" + settings.basePath) == Success;
    if (!ok) {
        Log::error("Sound engine: start failed, the engine is shut down");
        e.term();
    }
}

void Terminator::onDestroy() {
    if (SoundEngine* e = SoundEngine::tryCurrent()) e->term();
}

void Terminator::onApplicationQuit() {
    // Quit and destruction may both come; term() returns at once on a stopped engine.
    if (SoundEngine* e = SoundEngine::tryCurrent()) e->term();
}

}  // namespace engine::sound
