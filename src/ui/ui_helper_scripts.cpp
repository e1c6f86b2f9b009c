/*
 * Publishes UIHelper to Lua as a table of static functions. The wrappers Live and Maybe, with
 * their Stack specialisations, turn script arguments into the null pointers UIHelper expects for
 * absent objects. A call from a script has its arguments built through Stack, then enters a lambda
 * that unwraps them and calls the UIHelper function of the same name. getRectSize stands apart as
 * a raw C function because it returns two values, and it is added to the table after the class is
 * registered.
 */
#include "ui/ui_helper_scripts.h"

#include <optional>

#include "platform/assets/render_assets.h"
#include "platform/engine/rect_transform.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_module.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/ui_helper.h"

namespace {

// A widget argument that may be nil or destroyed: both read as null, as helpers expect.
template <class T>
struct Live {
    // Not owned: meant for the call that received it, not for keeping.
    T* p = nullptr;
};

// An argument that may be nil.
template <class T>
struct Maybe {
    // Empty stays distinct from an empty list: addDropDownOptions sees a null pointer for the
    // first and a vector of size 0 for the second.
    std::optional<T> v;
    // Points into this object, so the result must not outlive it; the addDropDownOptions lambda
    // holds its Maybe parameters until the helper has returned.
    const T* get() const { return v ? &*v : nullptr; }
};

}  // namespace

namespace lua {

namespace detail {
// This and the specialisations below have to stay ahead of registerUIHelper, because a template
// must be specialised before its first use with that type.
template <class T>
struct Wrapper<Live<T>> : std::true_type {};
template <class T>
struct Wrapper<Maybe<T>> : std::true_type {};
}  // namespace detail

template <class T>
struct Stack<Live<T>> {
    // Type matching is left to the pointer version, so Live changes how a value is read, not which
    // values match.
    static bool is(lua_State* L, int i) { return Stack<T*>::is(L, i); }
    static Live<T> get(lua_State* L, int i) {
        if (lua_isnil(L, i)) return {};
        // A box whose object is gone is caught before the pointer conversion, so Stack<T*>::get is
        // not asked to convert a destroyed object. A value that is no box goes on to that
        // conversion.
        if (Box* b = toBox(L, i); b && !b->live()) return {};
        return {Stack<T*>::get(L, i)};
    }
};

template <class T>
struct Stack<Maybe<T>> {
    // Accepts a missing or nil argument besides what T accepts. get tests the same condition
    // first, so Stack<T>::get is reached only for a value that is there.
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::is(L, i); }
    static Maybe<T> get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        return {Stack<T>::get(L, i)};
    }
};

}  // namespace lua

namespace UI {

namespace {

using namespace engine::ui;
using engine::RectTransform;
using engine::Transform;
using Fn = UIHelper::Fn;
using SpritePtr = UIHelper::SpritePtr;
using MaterialPtr = std::shared_ptr<engine::assets::Material>;

// (width, height) as two results.
int getRectSize(lua_State* L) {
    // Registered without staticFn, so it reads its argument from stack index 1 itself. Nil or a
    // destroyed rect becomes null and gives 0, 0.
    glm::vec2 s = UIHelper::getRectSize(lua::Stack<Live<RectTransform>>::get(L, 1).p);
    lua_pushnumber(L, s.x);
    lua_pushnumber(L, s.y);
    // The number of results for Lua, which must match the pushes above.
    return 2;
}

}  // namespace

// registerUIHelper does not call this, so a caller that needs the platform classes as well must
// call both.
void registerUIHelperPlatformClasses(lua::Vm& vm) { lua::registerEngineModule(vm); }

void registerUIHelper(lua::Vm& vm) {
    lua::Class<UIHelper> h(lua::Module(vm), "UIHelper");
    // The lambda parameters state how script arguments are to be read; .p and std::move then hand
    // the plain values on. Widgets and transforms come in as Live, so a script may pass an object
    // that was destroyed in the meantime. removeAllInputValueChanged is registered twice, once per
    // widget type, to mirror the two C++ overloads.
    h.staticFn("removeAllButtonClick", [](Live<Button> b) { UIHelper::removeAllButtonClick(b.p); })
        .staticFn("addButtonClick", [](Live<Button> b, Fn f) { UIHelper::addButtonClick(b.p, std::move(f)); })
        .staticFn("removeAllStateChanged", [](Live<Toggle> t) { UIHelper::removeAllStateChanged(t.p); })
        .staticFn("onStateChanged",
                  [](Live<Toggle> t, std::function<void(bool)> f) { UIHelper::onStateChanged(t.p, std::move(f)); })
        .staticFn("removeAllInputValueChanged", [](Live<InputField> i) { UIHelper::removeAllInputValueChanged(i.p); })
        .staticFn("removeAllInputValueChanged", [](Live<Toggle> t) { UIHelper::removeAllInputValueChanged(t.p); })
        .staticFn("onInputValueChanged",
                  [](Live<InputField> i, std::function<void(std::string)> f) {
                      UIHelper::onInputValueChanged(i.p, std::move(f));
                  })
        .staticFn("onEndEditor", [](Live<InputField> i,
                                    std::function<void(std::string)> f) { UIHelper::onEndEditor(i.p, std::move(f)); })
        .staticFn("removeEndEditor", [](Live<InputField> i) { UIHelper::removeEndEditor(i.p); })
        .staticFn(
            "addSliderValueChanged",
            [](Live<Slider> s, std::function<void(float)> f) { UIHelper::addSliderValueChanged(s.p, std::move(f)); })
        .staticFn("removeSliderListener", [](Live<Slider> s) { UIHelper::removeSliderListener(s.p); })
        .staticFn(
            "addDropDownValueChanged",
            [](Live<Dropdown> d, std::function<void(int)> f) { UIHelper::addDropDownValueChanged(d.p, std::move(f)); })
        .staticFn("removeDropDownValueChanged", [](Live<Dropdown> d) { UIHelper::removeDropDownValueChanged(d.p); })
        .staticFn("addDropDownOptions",
                  [](Live<Dropdown> d, Maybe<std::vector<std::string>> names, Maybe<std::vector<SpritePtr>> images) {
                      UIHelper::addDropDownOptions(d.p, names.get(), images.get());
                  })
        .staticFn("getDropDownOptionText",
                  [](Live<Dropdown> d, int id) {
                      auto t = UIHelper::getDropDownOptionText(d.p, id);
                      // An index out of range gives an empty Value, while an option with no text
                      // gives an empty string, so the two cases stay apart.
                      return t ? engine::Value(*t) : engine::Value();
                  })
        .staticFn("setDropDownOption",
                  [](Live<Dropdown> d, int id, const std::string& text, SpritePtr image) {
                      UIHelper::setDropDownOption(d.p, id, text, std::move(image));
                  })
        .staticFn("switchToggleOn", [](Live<ToggleGroup> g, Live<Toggle> t) { UIHelper::switchToggleOn(g.p, t.p); })
        .staticFn(
            "addPointerDown",
            [](Live<Button> b, std::function<void(PointerEventPtr)> f) { UIHelper::addPointerDown(b.p, std::move(f)); })
        .staticFn(
            "addPointerUp",
            [](Live<Button> b, std::function<void(PointerEventPtr)> f) { UIHelper::addPointerUp(b.p, std::move(f)); })
        .staticFn("removePointer", [](Live<Button> b) { UIHelper::removePointer(b.p); })
        .staticFn("addClickEvent", [](Live<Transform> t, Fn f) { UIHelper::addClickEvent(t.p, std::move(f)); })
        .staticFn("addDeselectEvent", [](Live<Transform> t, Fn f) { UIHelper::addDeselectEvent(t.p, std::move(f)); })
        .staticFn("addBeginDragEvent", [](Live<Transform> t, Fn f) { UIHelper::addBeginDragEvent(t.p, std::move(f)); })
        .staticFn("addEndDragEvent", [](Live<Transform> t, Fn f) { UIHelper::addEndDragEvent(t.p, std::move(f)); })
        .staticFn("addDragEvent", [](Live<Transform> t, Fn f) { UIHelper::addDragEvent(t.p, std::move(f)); })
        .staticFn("addDownEvent", [](Live<Transform> t, Fn f) { UIHelper::addDownEvent(t.p, std::move(f)); })
        .staticFn("addUpEvent", [](Live<Transform> t, Fn f) { UIHelper::addUpEvent(t.p, std::move(f)); })
        .staticFn("addExitEvent", [](Live<Transform> t, Fn f) { UIHelper::addExitEvent(t.p, std::move(f)); })
        .staticFn("addSelectEvent", [](Live<Transform> t, Fn f) { UIHelper::addSelectEvent(t.p, std::move(f)); })
        .staticFn("removeAllEvent", [](Live<Transform> t) { UIHelper::removeAllEvent(t.p); })
        .staticFn("setRectSize", [](Live<RectTransform> r, float w, float hgt) { UIHelper::setRectSize(r.p, w, hgt); })
        .staticFn("move", [](Live<Transform> t, glm::vec2 d) { UIHelper::move(t.p, d); })
        .staticFn("setPos", [](Live<Transform> t, glm::vec2 p) { UIHelper::setPos(t.p, p); })
        .staticFn("contains", [](Live<RectTransform> r, glm::vec2 p) { return UIHelper::contains(r.p, p); })
        .staticFn("setWorld2ScreenPos", [](Live<Transform> t, Live<Transform> refer, float x, float y,
                                           float z) { UIHelper::setWorld2ScreenPos(t.p, refer.p, x, y, z); })
        .staticFn(
            "getComponentInChildren",
            [](Live<Transform> t, const std::string& name) { return UIHelper::getComponentInChildren(t.p, name); })
        .staticFn("SetGameObjectLayer",
                  [](Live<engine::GameObject> o, int layer) { UIHelper::SetGameObjectLayer(o.p, layer); })
        .staticFn("doColor",
                  [](Live<Text> t, engine::Color c, float d, Fn f) { UIHelper::doColor(t.p, c, d, std::move(f)); })
        .staticFn("tweenAlphaEffect", [](Live<CanvasGroup> g, float from, float to, float d,
                                         Fn f) { UIHelper::tweenAlphaEffect(g.p, from, to, d, std::move(f)); })
        .staticFn("doNumber", [](Live<Text> t, float s, float e, float d) { UIHelper::doNumber(t.p, s, e, d); })
        .staticFn("matDoFloat",
                  [](MaterialPtr m, const std::string& prop, float e, float d) { UIHelper::matDoFloat(m, prop, e, d); })
        .staticFn("matDoVector", [](MaterialPtr m, const std::string& prop, glm::vec4 e, float d) {
            // Materials come as shared_ptr rather than Live, which keeps them alive during the
            // call; the null test is in the helper.
            UIHelper::matDoVector(m, prop, e, d);
        });

    // Must run after the chain above, since it looks up the UIHelper table by its global name. Lua
    // calls such as pushstring can raise an error, for instance when memory runs out, hence the
    // protected call.
    lua::protect(vm.state(), [](lua_State* L) {
        lua_getglobal(L, "UIHelper");
        lua_pushstring(L, "getRectSize");
        lua_pushcfunction(L, &getRectSize);
        // The stack holds table, key and function, so the table is at -3. rawset pops the key and
        // function and bypasses any __newindex on the table.
        lua_rawset(L, -3);
        // Takes off the table itself, leaving the stack as it was.
        lua_pop(L, 1);
    });
}

}  // namespace UI
