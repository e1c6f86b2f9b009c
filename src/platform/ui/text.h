// engine::ui::Text: a label control showing one string.
#pragma once

#include <string>

#include "platform/engine/component.h"

namespace engine::ui {

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

private:
    std::string text_;
};

}  // namespace engine::ui
