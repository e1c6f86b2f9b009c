// Scene components of the audio middleware stand-in: the initializer that starts the world's
// sound engine when it comes alive, the terminator that stops it, the listener and the
// per-object component with its environment-tracking flag.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/serialized_fields.h"
#include "platform/sound/sound_engine.h"

namespace engine::sound {

// Adds the components below to the component registry, once.
void registerComponents();

// Template fields: "basePath", "keepDecodedBanks", "decodedBankPath".
class Initializer : public Component, public SerializedFields {
public:
    // Fills the engine's bank folders and loads its first banks once it is initialised; false
    // shuts the engine down again. Unset: the base folder is the install folder's basePath. The
    // current world's.
    using StartHook = std::function<bool(SoundEngine& engine, const InitSettings& settings)>;
    static StartHook& startHook();

    InitSettings settings;

    void fields(FieldIO& io) override;

protected:
    void awake() override;
};

// Stops the engine when it is destroyed or the application quits.
class Terminator : public Component {
protected:
    void onDestroy() override;
    void onApplicationQuit() override;
};

class Listener : public Component {};

// Destroying it unregisters nothing. Template field: "isEnvironmentAware".
class GameObjectComponent : public Component, public SerializedFields {
public:
    bool isEnvironmentAware = true;

    void fields(FieldIO& io) override { io("isEnvironmentAware", isEnvironmentAware); }
};

}  // namespace engine::sound
