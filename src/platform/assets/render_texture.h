// engine::RenderTexture: a texture cameras render into. The stand-in keeps its settings and
// whether it was created or released; nothing is drawn.
#pragma once

#include <string>

#include "platform/assets/asset.h"

namespace engine {

enum class RenderTextureFormat { ARGB32, Depth, RHalf };

class RenderTexture : public assets::Asset {
public:
    RenderTexture(std::string name, int width, int height, int depthBits,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32)
        : Asset(std::move(name)), width_(width), height_(height), depthBits_(depthBits), format_(format) {}
    std::string typeName() const override { return "RenderTexture"; }

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }
    RenderTextureFormat format() const { return format_; }

    bool isPowerOfTwo = false;
    bool dontSave = false;    // not saved with the scene
    bool dontUnload = false;  // not released when nothing references it

    void Create() {
        created_ = true;
        released_ = false;
    }
    void Release() {
        created_ = false;
        released_ = true;
    }
    bool isCreated() const { return created_; }
    bool released() const { return released_; }

private:
    int width_, height_, depthBits_;
    RenderTextureFormat format_;
    bool created_ = false;
    bool released_ = false;
};

}  // namespace engine
