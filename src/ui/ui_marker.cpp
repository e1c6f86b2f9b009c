/*
 * Names a template widget after the first entry of an ordered table of widget kinds that its
 * object carries. The kind supplies the type name and the field prefix, the object's trimmed name
 * supplies the rest, and a climb over the parents gives the path. No result is kept, so a call
 * reflects the object as it is at that moment.
 */
#include "ui/ui_marker.h"

#include <functional>
#include <utility>

#include "platform/engine/type_name.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace {

struct Kind {
    const std::string& (*name)();
    bool (*present)(const engine::GameObject&);
    const char* prefix;
};

template <class T>
Kind kind(const char* prefix) {
    return {&engine::typeName<T>, [](const engine::GameObject& o) { return o.getComponent<T>() != nullptr; }, prefix};
}

// The order decides when an object carries several kinds: one with both a Button and an Image
// counts as "bt_", because Button stands first. Put a new kind ahead of those it should win over.
const std::vector<Kind>& kinds() {
    using namespace engine::ui;
    static const std::vector<Kind> k{kind<InputField>("ip_"),  kind<ScrollRect>("sr_"),   kind<Button>("bt_"),
                                     kind<Toggle>("tg_"),      kind<ToggleGroup>("tgg_"), kind<Slider>("sd_"),
                                     kind<Scrollbar>("sb_"),   kind<Dropdown>("dd_"),     kind<GridLayoutGroup>("glg_"),
                                     kind<Image>("img_"),      kind<RawImage>("rmg_"),    kind<Text>("txt_"),
                                     kind<CanvasGroup>("csg_")};
    return k;
}

const Kind* found(const engine::GameObject& o) {
    for (const Kind& k : kinds())
        if (k.present(o)) return &k;
    return nullptr;
}

}  // namespace

std::string UIMarker::getType() const {
    const Kind* k = found(*gameObject());
    return k ? k->name() : engine::typeName<engine::GameObject>();
}

std::string UIMarker::getField() const {
    const std::string& n = name();
    const char* ws = " \t\n\r\f\v";
    size_t b = n.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    size_t e = n.find_last_not_of(ws);
    return n.substr(b, e - b + 1);
}

std::string UIMarker::getFieldName() const {
    const Kind* k = found(*gameObject());
    // A Button object named " Close " gives "bt_Close"; a blank name leaves the prefix alone.
    return std::string(k ? k->prefix : "go_") + getField();
}

std::string UIMarker::getPath(const engine::Transform* root) const {
    const engine::Transform* t = transform();
    if (!root || t == root || t->parent() == root || !t->isChildOf(root)) return getField();
    std::string path = getField();
    // Climbing from the parent, each name goes in front: for C in B in A below root, "C" becomes
    // "B/C", then "A/B/C". The name of root is left out.
    for (const engine::Transform* p = t->parent(); p && p != root; p = p->parent())
        path = p->gameObject()->name() + "/" + path;
    return path;
}
