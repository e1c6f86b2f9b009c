// engine::ui::Texture2D: a picture's name and size. The stand-in keeps no pixels; decoding reads
// the size from a PNG or JPEG header and refuses anything else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/asset.h"

namespace engine::ui {

class Texture2D : public assets::Asset {
public:
    Texture2D(std::string name, int width, int height) : Asset(std::move(name)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    std::string typeName() const override { return "Texture2D"; }

    enum class Format { None, Png, Jpeg };
    // The format the bytes' signature names.
    static Format sniff(const Bytes& bytes);
    // A texture of the picture's size, or null when the bytes are no PNG or JPEG picture with a
    // readable size.
    static std::shared_ptr<Texture2D> decode(std::string name, const Bytes& bytes);

    // Pictures larger than this on a side are refused.
    static constexpr int kMaxSide = 16384;

private:
    int width_;
    int height_;
};

}  // namespace engine::ui
