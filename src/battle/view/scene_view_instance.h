// The live scene view root for the views below it: a weak handle, null once that root is gone.
#pragma once

namespace engine {
class Component;
}  // namespace engine

namespace GameSceneView {

class IGameSceneView;

IGameSceneView* SceneViewInstance();
// The newest root replaces an earlier one.
void PublishSceneViewInstance(engine::Component* root, IGameSceneView* view);

}  // namespace GameSceneView
