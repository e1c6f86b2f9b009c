// engine::ui::InputField: an editable line of text. typeText enters characters one by one as a
// keyboard would: each goes through onValidateInput (returning 0 rejects it) and the
// characterLimit, and each accepted one raises onValueChanged. setText raises onValueChanged
// when the text changes; endEdit raises onEndEdit with the final text.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

class InputField : public Selectable {
public:
    // Template fields: Selectable's, "characterLimit", "text", "onValueChanged", "onEndEdit".
    void fields(FieldIO& io) override;
    using ValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t added)>;

    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    ValidateInput onValidateInput;
    int characterLimit = 0;  // 0: none

    const std::string& text() const { return text_; }
    void setText(std::string t);
    void setTextWithoutNotify(std::string t) { text_ = std::move(t); }
    // UTF-8 text typed at the end.
    void typeText(const std::string& typed);
    void endEdit() { onEndEdit.invoke(text_); }

private:
    std::string text_;
};

}  // namespace engine::ui
