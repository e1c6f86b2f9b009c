// engine::ui::Dropdown: a list of options (text and image) with the selected index. Setting the
// value clamps it to the options, shows the option in the caption and raises onValueChanged;
// nothing happens for the same value or without options.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

class Dropdown : public Selectable {
public:
    // Template fields: Selectable's, "options" [{"text": "...", "image": sprite name}], "captionText",
    // "captionImage" (paths), "value", "onValueChanged".
    void fields(FieldIO& io) override;
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    UIEvent<int> onValueChanged;

    int value() const { return value_; }
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }
    void addOptions(const std::vector<OptionData>& more) { options.insert(options.end(), more.begin(), more.end()); }
    void clearOptions() {
        options.clear();
        value_ = 0;
        refreshShownValue();
    }
    // Shows the selected option (or nothing) in the caption.
    void refreshShownValue();

private:
    void set(int v, bool notify);
    int value_ = 0;
};

}  // namespace engine::ui
