/*
 * Sets up the run in layers: hooks between lower and upper modules first, then the components on
 * this object, then the entity types, then the managers. The script VM waits for start, when all
 * of these exist. Shutdown drops the event handlers before it terminates the managers.
 */
#include "startup/game.h"

#include <memory>

#include "audio/audio_ctrl.h"
#include "audio/audio_manager.h"
#include "battle/model/ai_player.h"
#include "battle/model/main_player.h"
#include "battle/model/player.h"
#include "battle/model/roundboard_manager.h"
#include "battle/view/view_audio.h"
#include "foundation/http_helper.h"
#include "foundation/tdebug.h"
#include "net/space/ivrel.h"
#include "net/space/ivrel_debug.h"
#include "net/space/space.h"
#include "net/stream/events.h"
#include "platform/engine/application.h"
#include "platform/engine/gl.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "resources/basic_scene.h"
#include "resources/game_scene_loader.h"
#include "resources/resource_loader.h"
#include "resources/resource_manager.h"
#include "resources/scene_resource.h"
#include "script/lua_proxy.h"
#include "startup/first_scene.h"
#include "startup/script_host.h"
#include "ui/ui_manager.h"

namespace {

// The battle view's sounds go to the audio facade.
class FacadeSounds : public GameSceneView::IViewAudio {
public:
    void PlaySound(const std::string& eventName) override {
        // Looked up on every call, so the facade keeps no pointer and a sound requested while
        // there is no AudioCtrl is dropped.
        if (AudioCtrl* audio = AudioCtrl::instance.get()) audio->PlaySound(eventName);
    }
    void PlaySoundAtGameObjPositioning(const std::string& eventName, engine::GameObject* o) override {
        if (AudioCtrl* audio = AudioCtrl::instance.get()) audio->PlaySoundAtGameObjPositioning(eventName, o);
    }
};

// What the lower layers take from the upper ones.
void connectLayers() {
    // HttpHelper only knows a sink; this one turns its reports into events, moving the arguments
    // on.
    HttpHelper::setEventSink(
        [](std::string_view evtName, engine::ValueList args) { Morvek::Events::fire(evtName, std::move(args)); });
    Morvek::Space::setRoundboardManagerFactory(&RoundboardManager::create);
    engine::World::current().services().put<GameSceneView::IViewAudio>(std::make_shared<FacadeSounds>());
    ResourceManager::setUpperLoaders({ResourceManager::loaderOf<AudioCtrl>()});
    // The manager is fetched when a listener turns up, not when the hook is set, so the hook can
    // be installed before any audio manager exists.
    SceneResource::setAudioListenerHook([](engine::GameObject* listener) {
        if (Sorvane::AudioManager* audio = Sorvane::AudioManager::Instance()) audio->AddAkAudioListener(listener);
    });
    Startup::installScriptHost();
}

}  // namespace

void Game::onInit() {
    VantorSingleton<Game>::onInit();
    engine::Application::setSleepTimeout(engine::Application::kNeverSleep);
    Startup::registerComponentTypes();
    // Has to precede the creation calls below, so that the resource manager finds its upper
    // loaders and the script host is installed before start.
    connectLayers();

    engine::GameObject* self = gameObject();
    // initIvrelEngine reads Ivrel::inst, so this component has to be added before that call.
    self->addComponent<Morvek::Ivrel>();
    self->addComponent<Morvek::IvrelDebug>();
    self->addComponent<HttpHelper>();

    initIvrelEngine();

    VantorSingleton<ResourceManager>::create();
    VantorSingleton<GameSceneLoader>::create();
    VantorSingleton<UI::UIManager>::create();
    VantorSingleton<BasicScene>::create();
    // Creating the proxy does not start the VM; its onInit is empty, and startLuaVM is called from
    // start.
    VantorSingleton<LuaProxy>::create();

    TDebug::initTDebugMode(DebugMode::error);
}

void Game::initIvrelEngine() {
    Morvek::Ivrel* ivrel = Morvek::Ivrel::inst.get();
    // Thrown out of onInit, this stops initialisation before the first manager is created.
    if (!ivrel) throw engine::InvalidOperationError("no session manager");
    // Ties each entity type name to the class that stands for it. The names are lookup keys, so a
    // renamed one must change wherever it is used.
    ivrel->regEntityType("MainRole", Morvek::EntityClass::of<MainPlayer>());
    ivrel->regEntityType("Player", Morvek::EntityClass::of<Player>());
    ivrel->regEntityType("AI", Morvek::EntityClass::of<AIPlayer>());
}

void Game::start() {
    VantorSingleton<LuaProxy>::instance()->startLuaVM();
    TDebug::logDebug("BasePath:{0}   SystemWriteablePath:{1}", ResourceLoader::StreamingAssetsPath(),
                     ResourceLoader::WriteablePath());
    // Never removed; the handle keeps a destroyed Game from being called.
    engine::Ref<Game> self(this);
    // The id is made from this object and the method, while the lambda captures only the Ref, so a
    // callback after destruction finds null and does nothing.
    engine::Application::lowMemory().add(engine::HandlerId::of(this, &Game::onLowMemory), [self] {
        if (Game* g = self.get()) g->onLowMemory();
    });
}

void Game::lateUpdate() { engine::GL::clear(false, true, glm::vec4(0, 0, 0, 1)); }

void Game::onLowMemory() {
    TDebug::logDebug("LowMemory waning process");
    // Through instance() a terminated manager would be created and initialised again.
    if (VantorSingleton<ResourceManager>::exists()) VantorSingleton<ResourceManager>::instance()->removeUnusedAssets();
}

// Meant for the time between onInit and onUnInit, since instance() creates a manager when none
// exists.
void Game::load() { VantorSingleton<ResourceManager>::instance()->load(); }

void Game::onUnInit() {
    Morvek::Events::remove(this);
    // The resource manager goes first, so code run by the later terminations has to test exists()
    // before using it, as LuaProxy::destroyLuaVM does. The order is not the reverse of creation:
    // LuaProxy, created last, is terminated second.
    VantorSingleton<ResourceManager>::terminate();
    VantorSingleton<LuaProxy>::terminate();
    VantorSingleton<GameSceneLoader>::terminate();
    VantorSingleton<BasicScene>::terminate();
    VantorSingleton<UI::UIManager>::terminate();
}
