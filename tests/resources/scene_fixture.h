// Map archives in the install folder, the scene loader of a live resource manager, and what the
// scripts receive as "loadMapProgress".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/logic_event.h"
#include "platform/engine/lighting_log.h"
#include "platform/engine/lightmap_settings.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/scene_manager.h"
#include "platform/runtime/text.h"
#include "resources/resource_fixture.h"
#include "resources/resource_manager.h"
#include "resources/scene_resource.h"

class MapScripts : public LogicEventTarget {
public:
    MapScripts() { LogicEvent::add("on_LuaEvent", this, "on_LuaEvent"); }
    const LogicMethodTable& logicMethods() const override {
        static const LogicMethodTable t{nullptr,
                                        {logicMethod<&MapScripts::on_LuaEvent>("on_LuaEvent", MethodAccess::Private)}};
        return t;
    }
    // The values of every "loadMapProgress" so far.
    std::vector<int> progress() const {
        std::vector<int> out;
        for (const auto& e : events)
            if (e.size() == 2 && e[0] == engine::Value("loadMapProgress")) out.push_back(e[1].as<int32_t>());
        return out;
    }
    std::vector<engine::ValueList> events;

private:
    void on_LuaEvent(Params p) { events.push_back(p.list); }
};

class SceneFixture : public ResourceFixture {
protected:
    SceneFixture() {
        engine::SceneManager::clearBuiltInScenes();
        engine::SceneManager::setLoadProgressSteps({0.0f, 0.5f});
        engine::LightmapSettings::reset();
        engine::RenderSettings::reset();
        SceneResource::setAudioListenerHook([this](engine::GameObject* o) { listener = o; });
        ResourceManager::instance();
        scenes = SceneResource::instance.get();
    }
    ~SceneFixture() override {
        engine::SceneManager::clearBuiltInScenes();
        engine::LightmapSettings::reset();
        engine::RenderSettings::reset();
    }

    // The map manifest: each archive with its direct dependencies.
    void manifest(std::vector<std::pair<std::string, std::vector<std::string>>> entries) {
        nlohmann::json list = nlohmann::json::array();
        for (auto& [name, deps] : entries) list.push_back({{"name", name}, {"dependencies", deps}});
        install.archive("map/map", {{"AssetBundleManifest", nlohmann::json{{"AssetBundles", list}}.dump()}});
    }
    // A map archive "map/<s>/<s>.ab" holding the scene `name` with the given root objects.
    void mapArchive(const std::string& name,
                    const nlohmann::json& roots = nlohmann::json::array({{{"name", "ground"}}})) {
        std::string s = engine::text::asciiLower(name);
        install.archive("map/" + s + "/" + s + ".ab",
                        {{name + ".unity", nlohmann::json{{"name", name}, {"roots", roots}}.dump()}});
    }
    // One map with no dependencies.
    void simpleMap(const std::string& name) {
        std::string s = engine::text::asciiLower(name);
        manifest({{s + "/" + s + ".ab", {}}});
        mapArchive(name);
    }
    // Steps frames until the routine has ended (at most `limit`); false when it did not.
    bool runToEnd(engine::RoutineHandle h, int limit = 60) {
        for (int i = 0; i < limit && !h.done(); ++i) frames(1);
        return h.done();
    }
    bool cached(const std::string& path) const { return scenes->systemBundles().count(path) > 0; }
    static engine::Scene* engineScene(const std::string& name) { return engine::SceneManager::GetSceneByName(name); }

    MapScripts scripts;
    SceneResource* scenes = nullptr;
    engine::GameObject* listener = nullptr;  // where the audio listener was moved last
};
