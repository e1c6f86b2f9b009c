/*
 * Binds the game object, layer masks and physics raycasts to Lua. Raycast and RaycastHit work as a
 * pair: the first returns a shared hit record or null, and the second defines which fields scripts
 * can read from it.
 */
#include <memory>

#include "foundation/vantor_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/lua/class.h"
#include "startup/game.h"
#include "startup/lua_layer_mask.h"
#include "startup/lua_physics.h"
#include "startup/scripts/scripts.h"

namespace Startup::scripts {

// onInit, onUnInit and load are called through a VantorManager reference, so name lookup and
// access follow the base's declarations. The cast copies nothing and still acts on the same Game.
void registerGame(const lua::Module& global) {
    lua::Class<Game, VantorSingleton<Game>>(global, "Game")
        .staticReadonly("instance", [] { return Game::instance(); })
        .method("onInit", [](Game& g) { static_cast<VantorManager&>(g).onInit(); })
        .method("onUnInit", [](Game& g) { static_cast<VantorManager&>(g).onUnInit(); })
        .method("load", [](Game& g) { static_cast<VantorManager&>(g).load(); })
        .method("reInit", &Game::reInit)
        .method("onLowMemory", &Game::onLowMemory);
}

void registerLuaLayerMask(const lua::Module& m) {
    lua::Class<LuaLayerMask>(m, "LuaLayerMask")
        .staticFn("GetMask", &LuaLayerMask::GetMask)
        .staticFn("NameToLayer", &LuaLayerMask::NameToLayer);
}

// The binding uses only static functions, so scripts need no LuaPhysics object.
void registerLuaPhysics(const lua::Module& m) {
    using Hit = LuaPhysics::RaycastHit;
    lua::Class<LuaPhysics>(m, "LuaPhysics")
        .staticFn("Raycast", [](glm::vec3 origin, glm::vec3 direction, float distance, std::int32_t layerMask) {
            // A miss gives a null pointer, so scripts must test the result before reading point or
            // distance. A hit is copied into a shared_ptr, which lets it outlive this call.
            auto hit = LuaPhysics::Raycast(origin, direction, distance, layerMask);
            return hit ? std::make_shared<Hit>(*hit) : nullptr;
        });
}

void registerRaycastHit(const lua::Module& m) {
    using Hit = LuaPhysics::RaycastHit;
    // The type sits under the LuaPhysics child module. Transform is null once gameObject is empty,
    // while point and distance stay readable.
    lua::Class<Hit>(m.child("LuaPhysics"), "RaycastHit")
        .readonly("gameObject", [](Hit& h) { return h.gameObject.get(); })
        .readonly("transform", [](Hit& h) { return h.gameObject ? h.gameObject->transform() : nullptr; })
        .readonly("point", [](Hit& h) { return h.point; })
        .readonly("distance", [](Hit& h) { return h.distance; });
}

}  // namespace Startup::scripts
