// Registers the battle view's components for templates and scenes ("GameSceneView.CameraCtrl",
// ...). Start-up calls it once; calling it again is harmless.
#pragma once

namespace GameSceneView {

void RegisterComponents();

}  // namespace GameSceneView
