/*
 * Pairs a raw view pointer with a weak reference to its component, which decides whether the
 * pointer may be handed out.
 */
#include "battle/view/scene_view_instance.h"

#include "platform/engine/component.h"

namespace GameSceneView {

namespace {
engine::Ref<engine::Component> root;
IGameSceneView* view = nullptr;
}  // namespace

IGameSceneView* SceneViewInstance() { return root ? view : nullptr; }

void PublishSceneViewInstance(engine::Component* r, IGameSceneView* v) {
    root = engine::Ref<engine::Component>(r);
    view = v;
}

}  // namespace GameSceneView
