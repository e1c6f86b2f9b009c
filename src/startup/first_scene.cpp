/*
 * Registers the component types, creates and activates the scene "Main", then fills it from the
 * scene file or with a lone Main object. A missing file is a normal case and returns true; a file
 * that fails to read or parse is logged and returns false.
 */
#include "startup/first_scene.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "audio/character_sound.h"
#include "battle/view/view_components.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "startup/main.h"
#include "ui/ui_components.h"

namespace Startup {

void registerComponentTypes() {
    GameSceneView::RegisterComponents();
    RegisterCharacterSounds();
    UI::registerUIComponents();
    engine::ComponentRegistry::instance().add<Main>("Main");
}

bool buildFirstScene(engine::World& world, const std::string& installPath) {
    registerComponentTypes();
    engine::Scene* first = world.createScene("Main", "", 0);
    world.setActiveScene(first);
    const std::filesystem::path file = std::filesystem::path(installPath) / "Main.unity";
    std::error_code ec;
    // The error_code overload reports a failed check as "not a regular file" instead of throwing,
    // so that case takes the same path as a missing file.
    if (!std::filesystem::is_regular_file(file, ec)) {
        world.createObject("Main", first)->addComponent<Main>();
        return true;
    }
    std::shared_ptr<engine::assets::SceneAsset> scene;
    try {
        std::ifstream in(file, std::ios::binary);
        engine::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw std::runtime_error("cannot read the file");
        scene = engine::assets::SceneAsset::parse("Main.unity", bytes);
    } catch (const std::exception& e) {
        engine::Log::error("first scene " + file.string() + " not read: " + e.what());
        world.createObject("Main", first)->addComponent<Main>();
        return false;
    }
    // Outside the try block: an exception thrown while instantiating goes to the caller and does
    // not lead to the fallback object.
    scene->instantiate();
    return true;
}

}  // namespace Startup
