// UIAtlas: the interface loader's record of one loaded sprite atlas, and its sprite lookups.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/render_assets.h"
#include "platform/engine/log.h"
#include "platform/ui/sprite.h"

// Plain data filled in by whoever builds the atlas; the lookups read it and change nothing.
class UIAtlas {
public:
    std::string name;
    std::string panel;
    bool common = false;
    bool compressed = false;
    std::vector<std::shared_ptr<engine::ui::Sprite>> sprites;
    std::shared_ptr<engine::assets::Material> material;

    // The first sprite named name, letter case ignored (ASCII); an empty name is logged.
    std::shared_ptr<engine::ui::Sprite> getSprite(std::string_view spriteName) const {
        if (spriteName.empty()) {
            engine::Log::error("name is null");
            return nullptr;
        }
        // Null entries are skipped. When two names differ only in case the earlier entry wins, so
        // the order of sprites matters.
        for (const auto& s : sprites)
            if (s && sameIgnoringCase(s->name(), spriteName)) return s;
        return nullptr;
    }

    bool contains(bool isCommon, bool isCompressed, std::string_view sprite, std::string_view panelName) const {
        if (sprite.empty()) {
            engine::Log::error("sprite is null");
            return false;
        }
        if (common != isCommon || compressed != isCompressed) return false;
        // The panel counts only when isCommon is false: a common atlas answers the same for any
        // panelName.
        if (!isCommon && panel != panelName) return false;
        for (const auto& s : sprites)
            if (s && sameIgnoringCase(s->name(), sprite)) return true;
        return false;
    }

    static bool sameIgnoringCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            // Folds ASCII lower case to upper: 'b' (98) becomes 'B' (66), so "Bag_01" equals
            // "bAG_01". Other bytes, UTF-8 ones included, are compared as they stand.
            if (x >= 'a' && x <= 'z') x = char(x - 32);
            if (y >= 'a' && y <= 'z') y = char(y - 32);
            if (x != y) return false;
        }
        return true;
    }
};
