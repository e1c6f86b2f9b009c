// Registers the battle view's classes for scripts, in the module "GameSceneView":
//   ICamera    Pick (by pointer; at a screen position), EnableDrag, BeginDrag, EndDrag, Focus,
//              UnFocus
//   CameraCtrl (an ICamera) maxRayDistance, dragSpeed, static Instance (read only), equality
//   IEquipment Init, GetID, GetGridIdx, GetGameObject, Destroy
//   Equipment  (an IEquipment) equality
// and, when nothing registered them before, engine.Component, engine.GameObject and
// engine.Transform, which these pass. Focus takes nil or a Vector3 for each border.
#pragma once

namespace lua {
class Vm;
}

namespace GameSceneView {

void registerScripts(lua::Vm& vm);

}  // namespace GameSceneView
