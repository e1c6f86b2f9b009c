// BundleScenes: lets the scene manager find scenes in open archives. An archive's ".unity" asset
// whose file name without its folders and extension equals the scene name is that scene.
#pragma once

namespace engine::assets {

class BundleScenes {
public:
    // Registers the scene source once per process; later calls do nothing.
    static void install();
};

}  // namespace engine::assets
