/*
 * Describes the engine's C++ classes, enumerations and callback signatures to a Lua VM as nested
 * tables under "engine". Control enters at registerEngineModule, which adds the scene classes,
 * stops if this VM already has the rest, and otherwise hands modules to the five helpers that fill
 * them. Chained Class calls pair a script name with a member pointer or a lambda, for instance
 * where a value needs a check or a handle must be unwrapped. Enumerations travel as integers:
 * enumTable publishes the names and checked tests numbers coming back, so the hand-written tables
 * must stay equal to the C++ enumerators.
 */
#include "platform/lua/engine_module.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/render_assets.h"
#include "platform/engine/animation_curve.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/collider.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/renderer.h"
#include "platform/engine/settings.h"
#include "platform/engine/time.h"
#include "platform/lua/class.h"
#include "platform/lua/engine_classes.h"
#include "platform/runtime/errors.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_data.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/mesh_effects.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace lua {

namespace {

using namespace engine;
using ui::UIEvent;

// Enumerations reach scripts as tables of names to their integer values.
void enumTable(const Module& m, const char* name, std::initializer_list<std::pair<const char*, int>> values) {
    // Creating a table and setting fields can raise Lua errors, running out of memory for one, so
    // the stack work is done inside protect.
    protect(m.vm().state(), [&](lua_State* L) {
        m.push(L);
        // The size is a hint for the hash part: the three names of RenderMode reserve three slots
        // and no array slots.
        lua_createtable(L, 0, static_cast<int>(values.size()));
        for (auto [key, v] : values) {
            // The module table stays below the new one, so after this push index -2 is the
            // enumeration's table, and lua_setfield takes the integer off again.
            lua_pushinteger(L, v);
            lua_setfield(L, -2, key);
        }
        // Stores the finished table in the module and pops it. What remains is the module table,
        // which the next line removes, leaving the stack as it was found.
        lua_setfield(L, -2, name);
        lua_pop(L, 1);
    });
}

// An enumeration value from a script: ArgumentOutOfRangeError outside 0..last.
template <class E>
E checked(int v, E last, const char* what) {
    // The range test fits only enumerations that run without gaps from 0, and last must be the
    // highest enumerator. With last equal to 2, the value 3 gives "render mode 3 is not defined"
    // and -1 is refused too. The test has to precede the cast, since afterwards a bad number would
    // look like any other E.
    if (v < 0 || v > static_cast<int>(last))
        throw ArgumentOutOfRangeError(std::string(what) + " " + std::to_string(v) + " is not defined");
    return static_cast<E>(v);
}

// Copies the four points into a vector of its own, so the result does not depend on how long the
// source array lives.
std::vector<glm::vec3> corners(const std::array<glm::vec3, 4>& c) { return {c.begin(), c.end()}; }

// Wraps an event that is a member of owner. Its address is good only while owner exists, which is
// why the owner goes into the Owned along with the pointer instead of a bare pointer going to the
// script.
template <class T>
Owned<UIEvent<>> clickEvent(T& owner, UIEvent<>& e) {
    return Owned<UIEvent<>>(&e, &owner);
}

// Static classes: their tables hold only statics.
struct ApplicationClass {};
// These empty types need to stay distinct, because registration is looked up by C++ type, as
// isRegistered<Camera> shows; one shared tag could not stand for several script classes.
struct ScreenClass {};
struct SystemInfoClass {};
struct TimeClass {};
struct InputClass {};
struct SettingsClass {};

// Fills the "engine" table itself. A property given one member pointer reads and writes that
// member directly, while one given a getter and a setter sends writes through the setter. Changing
// one form into the other therefore changes which host code runs when a script assigns.
void sceneClasses(const Module& eng) {
    // The length is the number of keys, not a duration, and is converted from the container's
    // unsigned size to int.
    Class<AnimationCurve>(eng, "AnimationCurve")
        .ctor<>()
        .method("Evaluate", &AnimationCurve::Evaluate)
        .readonly("length", [](const AnimationCurve& c) { return static_cast<int>(c.keys().size()); });
    // The position is supplied by a function, not stored as a value, so it is not frozen at
    // registration.
    Class<InputClass>(eng, "Input").staticReadonly("mousePosition", [] { return Input::mousePosition(); });
    Class<assets::Shader, Object>(eng, "Shader")
        .staticFn("Find", [](const std::string& name) { return assets::Shader::find(name); })
        .readonly("name", [](assets::Shader& s) { return s.name(); });
    // Scripts see renderMode as an integer. The setter checks it before assigning, so a refused
    // number leaves the previous mode in place. The camera is held in a handle: the getter unwraps
    // it with get(), and the setter takes a pointer, for which nil stands for no camera.
    Class<ui::Canvas, Component>(eng, "Canvas")
        .property("renderMode", &ui::Canvas::renderMode,
                  [](ui::Canvas& c, int v) { c.renderMode = checked(v, ui::RenderMode::WorldSpace, "render mode"); })
        .property(
            "worldCamera", [](ui::Canvas& c) { return c.worldCamera.get(); },
            [](ui::Canvas& c, Camera* cam) { c.worldCamera = cam; })
        .property("scaleFactor", &ui::Canvas::scaleFactor)
        .property("sortingOrder", &ui::Canvas::sortingOrder)
        .readonly("isRootCanvas", &ui::Canvas::isRootCanvas)
        .event("willRenderCanvas", &ui::Canvas::willRenderCanvas);
    // These numbers are what the renderMode setter above casts back. A mode added to the C++
    // enumeration needs an entry here and, if it becomes the highest, a new limit in that setter.
    enumTable(eng, "RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    // The script name is Texture although the C++ type is Texture2D. Name and size can be read but
    // not assigned.
    Class<ui::Texture2D, Object>(eng, "Texture")
        .readonly("name", [](ui::Texture2D& t) { return t.name(); })
        .readonly("width", &ui::Texture2D::width)
        .readonly("height", &ui::Texture2D::height);
    using RTU = ui::RectTransformUtility;
    // Points that miss the rectangle's plane read as nil.
    Class<RTU>(eng, "RectTransformUtility")
        .staticFn("ScreenPointToLocalPointInRectangle",
                  [](RectTransform& r, glm::vec2 p, Camera* cam) {
                      // The rectangle is a reference parameter, so nil is refused as a bad
                      // argument, while the camera is a pointer and may be nil.
                      auto q = RTU::screenPointToLocalPointInRectangle(r, p, cam);
                      // The test asks whether there is a result, not what its coordinates are, so
                      // a hit at (0, 0) is returned as a point. Both arms are spelled as Value
                      // because a conditional expression needs one common type.
                      return q ? Value(*q) : Value();
                  })
        .staticFn("ScreenPointToWorldPointInRectangle",
                  [](RectTransform& r, glm::vec2 p, Camera* cam) {
                      auto q = RTU::screenPointToWorldPointInRectangle(r, p, cam);
                      return q ? Value(*q) : Value();
                  })
        .staticFn("RectangleContainsScreenPoint", [](RectTransform& r, glm::vec2 p, Camera* cam) {
            return RTU::rectangleContainsScreenPoint(r, p, cam);
        });
    // This registration doubles as the marker that registerEngineModule looks for. Moving Camera
    // out of the helpers called there would make that test fail to notice an earlier call.
    Class<Camera, Component>(eng, "Camera")
        .staticReadonly("main", [] { return Camera::main(); })
        .property("fieldOfView", &Camera::fieldOfView)
        .property("nearClipPlane", &Camera::nearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane)
        .readonly("aspect", &Camera::aspect)
        .readonly("projectionMatrix", &Camera::projectionMatrix)
        .readonly("worldToCameraMatrix", &Camera::worldToCameraMatrix)
        .method("WorldToScreenPoint", &Camera::worldToScreenPoint)
        .method("Render", &Camera::render);
    // The getters of both material lists are lambdas without a declared return type, so they
    // return by value. A script that wants to replace entries should assign a whole list back,
    // which goes through the matching setter.
    Class<Renderer, Component>(eng, "Renderer")
        .readonly("sharedMaterial", &Renderer::sharedMaterial)
        .property(
            "sharedMaterials", [](Renderer& r) { return r.sharedMaterials(); }, &Renderer::setSharedMaterials)
        .property(
            "materials", [](Renderer& r) { return r.materials(); }, &Renderer::setMaterials)
        .property("lightmapIndex", &Renderer::lightmapIndex, &Renderer::setLightmapIndex)
        .property("lightmapScaleOffset", &Renderer::lightmapScaleOffset, &Renderer::setLightmapScaleOffset);
    // Derives from Transform, which registerEngineClasses has already supplied by the time this
    // runs.
    Class<RectTransform, Transform>(eng, "RectTransform")
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition)
        .property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::setAnchoredPosition3D)
        .property("offsetMin", &RectTransform::offsetMin, &RectTransform::setOffsetMin)
        .property("offsetMax", &RectTransform::offsetMax, &RectTransform::setOffsetMax)
        .readonly("rect", &RectTransform::rect)
        .method("SetSizeWithCurrentAnchors",
                [](RectTransform& r, int axis, float size) {
                    // Only the numbers of the Axis table in rectTransformTypes pass: 0 is
                    // Horizontal and 1 is Vertical, and 2 raises "axis 2 is not defined" before
                    // the transform is touched.
                    r.setSizeWithCurrentAnchors(checked(axis, RectTransform::Axis::Vertical, "axis"), size);
                })
        .method("SetInsetAndSizeFromParentEdge",
                [](RectTransform& r, int edge, float inset, float size) {
                    // Bottom is the last edge, so it serves as the limit. An edge of 2 with inset
                    // 10 and size 50 means 10 from the top with a size of 50; an edge of 4 is
                    // refused.
                    r.setInsetAndSizeFromParentEdge(checked(edge, RectTransform::Edge::Bottom, "edge"), inset, size);
                })
        .method("GetLocalCorners", [](RectTransform& r) { return corners(r.localCorners()); })
        .method("GetWorldCorners", [](RectTransform& r) { return corners(r.worldCorners()); });
    Class<ui::Sprite, Object>(eng, "Sprite")
        .readonly("name", [](ui::Sprite& s) { return s.name(); })
        .readonly("texture", [](ui::Sprite& s) { return s.texture(); })
        .readonly("rect", &ui::Sprite::rect)
        .readonly("pivot", &ui::Sprite::pivot);
    using assets::Material;
    // The shader can be read but not replaced from a script. Colours, floats and vectors each have
    // their own pair of accessors, so the caller must pick the one that fits the type of the
    // value.
    Class<Material, Object>(eng, "Material")
        .readonly("name", [](Material& m) { return m.name(); })
        .readonly("shader", [](Material& m) { return m.shader(); })
        .property("renderQueue", &Material::renderQueue, &Material::setRenderQueue)
        .method("GetColor", &Material::getColor)
        .method("SetColor", &Material::setColor)
        .method("HasColor", &Material::hasColor)
        .method("GetFloat", &Material::getFloat)
        .method("SetFloat", &Material::setFloat)
        .method("HasFloat", &Material::hasFloat)
        .method("GetVector", &Material::getVector)
        .method("SetVector", &Material::setVector);
    // A bound callable has a fixed number of parameters, so an optional default needs a second
    // entry under the same name. GetInt("k") fits the first form, and GetInt("k", 5) fits the
    // second, which hands 5 on as the default. Dropping either entry would break the scripts that
    // call with that number of arguments.
    Class<SettingsClass>(eng, "Settings")
        .staticFn("GetInt", [](const std::string& k) { return Settings::getInt(k); })
        .staticFn("GetInt", [](const std::string& k, int def) { return Settings::getInt(k, def); })
        .staticFn("GetFloat", [](const std::string& k) { return Settings::getFloat(k); })
        .staticFn("GetFloat", [](const std::string& k, float def) { return Settings::getFloat(k, def); })
        .staticFn("GetString", [](const std::string& k) { return Settings::getString(k); })
        .staticFn("GetString", [](const std::string& k, const std::string& def) { return Settings::getString(k, def); })
        .staticFn("SetInt", [](const std::string& k, int v) { Settings::setInt(k, v); })
        .staticFn("SetFloat", [](const std::string& k, float v) { Settings::setFloat(k, v); })
        .staticFn("SetString", [](const std::string& k, const std::string& v) { Settings::setString(k, v); })
        .staticFn("HasKey", [](const std::string& k) { return Settings::hasKey(k); })
        .staticFn("DeleteKey", [](const std::string& k) { Settings::deleteKey(k); })
        .staticFn("DeleteAll", [] { Settings::deleteAll(); })
        .staticFn("Save", [] { Settings::save(); });
    // Play is entered once per argument count: a state alone, a state with a layer, and those two
    // with a float. The order of arguments differs between neighbours: Play takes the state before
    // the layer, HasState the layer before the state.
    Class<Animator, Component>(eng, "Animator")
        .method("SetInteger", [](Animator& a, const std::string& n, int v) { a.setInteger(n, v); })
        .method("GetInteger", [](Animator& a, const std::string& n) { return a.getInteger(n); })
        .method("SetFloat", [](Animator& a, const std::string& n, float v) { a.setFloat(n, v); })
        .method("GetFloat", [](Animator& a, const std::string& n) { return a.getFloat(n); })
        .method("SetTrigger", [](Animator& a, const std::string& n) { a.setTrigger(n); })
        .method("ResetTrigger", [](Animator& a, const std::string& n) { a.resetTrigger(n); })
        .method("Play", [](Animator& a, const std::string& s) { a.play(s); })
        .method("Play", [](Animator& a, const std::string& s, int layer) { a.play(s, layer); })
        .method("Play", [](Animator& a, const std::string& s, int layer, float t) { a.play(s, layer, t); })
        .method("HasState", [](Animator& a, int layer, const std::string& s) { return a.hasState(layer, s); })
        .method("GetCurrentState", [](Animator& a, int layer) { return a.currentState(layer); })
        .readonly("layerCount", &Animator::layerCount)
        .event("onStateEnter", &Animator::onStateEnter);
    // A member pointer carries no default arguments. The lambdas make the short calls available,
    // with C++ filling in the defaults, and the member pointers beside them accept the full
    // argument list.
    Class<ParticleSystem, Component>(eng, "ParticleSystem")
        .method("Play", [](ParticleSystem& p) { p.play(); })
        .method("Play", &ParticleSystem::play)
        .method("Stop", [](ParticleSystem& p) { p.stop(); })
        .method("Stop", &ParticleSystem::stop)
        .method("Clear", [](ParticleSystem& p) { p.clear(); })
        .method("Clear", &ParticleSystem::clear)
        .readonly("isPlaying", &ParticleSystem::isPlaying)
        .property("time", &ParticleSystem::time, &ParticleSystem::setTime)
        .property("looping", &ParticleSystem::looping)
        .property("duration", &ParticleSystem::duration);
    // Some script names differ from the host's: persistentDataPath reads writablePath and
    // streamingAssetsPath reads installPath. The language is cast to its integer value. Of the
    // values here only sleepTimeout can be assigned; Quit has a form with an exit code and one
    // without.
    Class<ApplicationClass>(eng, "Application")
        .staticReadonly("platform", [] { return Application::platform(); })
        .staticReadonly("isPlaying", [] { return Application::isPlaying(); })
        .staticReadonly("isFocused", [] { return Application::isFocused(); })
        .staticReadonly("persistentDataPath", [] { return Application::writablePath(); })
        .staticReadonly("streamingAssetsPath", [] { return Application::installPath(); })
        .staticReadonly("systemLanguage", [] { return static_cast<int>(Application::systemLanguage()); })
        .staticProperty(
            "sleepTimeout", [] { return Application::sleepTimeout(); }, [](int v) { Application::setSleepTimeout(v); })
        .staticFn("OpenURL", [](const std::string& url) { Application::openURL(url); })
        .staticFn("Quit", [] { Application::quit(); })
        .staticFn("Quit", [](int exitCode) { Application::quit(exitCode); });
    Class<RigidBody, Component>(eng, "RigidBody").property("isKinematic", &RigidBody::isKinematic);
    Class<ui::CanvasGroup, Component>(eng, "CanvasGroup").property("alpha", &ui::CanvasGroup::alpha);
    // The size comes from Application through functions, so a script that must follow a resize
    // should read it again instead of keeping a copy.
    Class<ScreenClass>(eng, "Screen")
        .staticReadonly("width", [] { return Application::screenWidth(); })
        .staticReadonly("height", [] { return Application::screenHeight(); });
    Class<SystemInfoClass>(eng, "SystemInfo").staticReadonly("systemMemorySize", [] {
        return Application::systemMemorySize();
    });
    // Scripts can change timeScale alone; the clocks and the frame count are read-only.
    Class<TimeClass>(eng, "Time")
        .staticReadonly("time", [] { return Time::time(); })
        .staticReadonly("deltaTime", [] { return Time::deltaTime(); })
        .staticReadonly("unscaledDeltaTime", [] { return Time::unscaledDeltaTime(); })
        .staticReadonly("realtimeSinceStartup", [] { return Time::realtimeSinceStartup(); })
        .staticReadonly("frameCount", [] { return Time::frameCount(); })
        .staticProperty(
            "timeScale", [] { return Time::timeScale(); }, [](float s) { Time::setTimeScale(s); });
    Class<ui::RectOffset>(eng, "RectOffset")
        .ctor<>()
        .staticFn("New",
                  [](int l, int r, int t, int b) {
                      // The braces fill RectOffset by position, so the order left, right, top,
                      // bottom here must agree with the order of its members. New(1, 2, 3, 4)
                      // passes 1 as left and 4 as bottom.
                      return ui::RectOffset{l, r, t, b};
                  })
        .property("left", &ui::RectOffset::left)
        .property("right", &ui::RectOffset::right)
        .property("top", &ui::RectOffset::top)
        .property("bottom", &ui::RectOffset::bottom);
}

// Fills "engine.ui". The parameter ui is the script module, while the C++ classes are found
// through the using-directive for the namespace of the same name.
void toolkitClasses(const Module& ui) {
    using namespace engine::ui;
    // In the toolkit's order: a class may come before its base.
    Class<RawImage, MaskableGraphic>(ui, "RawImage")
        .property("texture", &RawImage::texture, &RawImage::setTexture)
        .property("uvRect", &RawImage::uvRect, &RawImage::setUvRect);
    Class<MaskableGraphic, Graphic>(ui, "MaskableGraphic").property("maskable", &MaskableGraphic::maskable);
    // Colour and material are assigned through setters, raycastTarget directly. SetVerticesDirty
    // and SetAllDirty let a script ask for a refresh itself.
    Class<Graphic, Component>(ui, "Graphic")
        .property("color", &Graphic::color, &Graphic::setColor)
        .property("material", &Graphic::material, &Graphic::setMaterial)
        .property("raycastTarget", &Graphic::raycastTarget)
        .readonly("rectTransform", &Graphic::rectTransform)
        .readonly("canvas", &Graphic::canvas)
        .method("SetVerticesDirty", &Graphic::setVerticesDirty)
        .method("SetAllDirty", &Graphic::setAllDirty);
    Class<CanvasScaler, Component>(ui, "CanvasScaler")
        .property("uiScaleMode", &CanvasScaler::uiScaleMode,
                  [](CanvasScaler& s, int v) {
                      // ConstantPhysicalSize is the upper limit. No table of names is made for
                      // this enumeration here, so scripts pass the number.
                      s.uiScaleMode = checked(v, CanvasScaler::ScaleMode::ConstantPhysicalSize, "scale mode");
                  })
        .property("referenceResolution", &CanvasScaler::referenceResolution)
        .property("screenMatchMode", &CanvasScaler::screenMatchMode)
        .property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .property("scaleFactor", &CanvasScaler::scaleFactor);
    // The click of a button: scripts add listeners to it (an engine.Action or a function).
    Class<UIEvent<>>(ui, "UIEvent")
        .method("AddListener",
                [](UIEvent<>& e, std::function<void()> fn) {
                    // An empty std::function throws when it is called. Refusing nil here puts the
                    // error at the script line that added the listener instead of at some later
                    // click.
                    if (!fn) throw ArgumentNullError("listener is nil");
                    e.addListener(std::move(fn));
                })
        .method("RemoveAllListeners", &UIEvent<>::removeAllListeners)
        .method("Invoke", [](UIEvent<>& e) { e.invoke(); });
    // The event is read-only, so a script cannot swap it for another, but it can add listeners to
    // the one it gets.
    Class<Button, Selectable>(ui, "Button").readonly("onClick", [](Button& b) { return clickEvent(b, b.onClick); });
    Class<Text, MaskableGraphic>(ui, "Text")
        .property(
            "text", [](Text& t) { return t.text(); }, [](Text& t, std::string v) { t.setText(std::move(v)); })
        .property("fontSize", &Text::fontSize);
    Class<Toggle, Selectable>(ui, "Toggle")
        .property("isOn", &Toggle::isOn, &Toggle::setIsOn)
        .property("group", &Toggle::group, &Toggle::setGroup)
        .method("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
    // The content and viewport are handles, unwrapped for reading and set from a pointer, so
    // assigning nil clears them.
    Class<ScrollRect, Component>(ui, "ScrollRect")
        .property(
            "content", [](ScrollRect& r) { return r.content.get(); },
            [](ScrollRect& r, RectTransform* c) { r.content = c; })
        .property(
            "viewport", [](ScrollRect& r) { return r.viewport.get(); },
            [](ScrollRect& r, RectTransform* v) { r.viewport = v; })
        .property("horizontal", &ScrollRect::horizontal)
        .property("vertical", &ScrollRect::vertical)
        .property("movementType", &ScrollRect::movementType,
                  [](ScrollRect& r, int v) {
                      // Accepts 0 to 2, the values of the MovementType table made at the end of
                      // this function.
                      r.movementType = checked(v, ScrollRect::MovementType::Clamped, "movement type");
                  })
        .property("elasticity", &ScrollRect::elasticity)
        .property("inertia", &ScrollRect::inertia)
        .property("decelerationRate", &ScrollRect::decelerationRate)
        .property("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .property("velocity", &ScrollRect::velocity)
        .readonly("dragging", &ScrollRect::dragging);
    // Only value is assigned through a setter. Writing minValue, maxValue or wholeNumbers does not
    // go through setValue, so a script that changes the range should assign the value afterwards
    // if it wants that code to run.
    Class<Slider, Selectable>(ui, "Slider")
        .property("value", &Slider::value, &Slider::setValue)
        .property("minValue", &Slider::minValue)
        .property("maxValue", &Slider::maxValue)
        .property("wholeNumbers", &Slider::wholeNumbers)
        .method("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
    Class<Scrollbar, Selectable>(ui, "Scrollbar")
        .property("value", &Scrollbar::value, &Scrollbar::setValue)
        .property("size", &Scrollbar::size)
        .property("numberOfSteps", &Scrollbar::numberOfSteps);
    Class<Image, MaskableGraphic>(ui, "Image")
        .property("sprite", &Image::sprite, &Image::setSprite)
        .method("SetNativeSize", &Image::setNativeSize);
    // The text is returned by value and moved in on assignment. A validator given to
    // onValidateInput has the signature declared by the OnValidateInput delegate below.
    Class<InputField, Selectable>(ui, "InputField")
        .property(
            "text", [](InputField& f) { return f.text(); },
            [](InputField& f, std::string v) { f.setText(std::move(v)); })
        .property("characterLimit", &InputField::characterLimit)
        .property("onValidateInput", &InputField::onValidateInput)
        .method("SetTextWithoutNotify", [](InputField& f, std::string v) { f.setTextWithoutNotify(std::move(v)); });
    Class<Dropdown, Selectable>(ui, "Dropdown")
        .property("value", &Dropdown::value, &Dropdown::setValue)
        .method("SetValueWithoutNotify", &Dropdown::setValueWithoutNotify)
        .method("RefreshShownValue", &Dropdown::refreshShownValue)
        .method("ClearOptions", &Dropdown::clearOptions);
    // The lambdas settle what a script may pass: SetAllTogglesOff takes nothing beyond the group
    // itself.
    Class<ToggleGroup, Component>(ui, "ToggleGroup")
        .property("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t) { g.notifyToggleOn(t); })
        .method("AnyTogglesOn", &ToggleGroup::anyTogglesOn)
        .method("SetAllTogglesOff", [](ToggleGroup& g) { g.setAllTogglesOff(); });
    Class<GridLayoutGroup, LayoutGroup>(ui, "GridLayoutGroup")
        .property("cellSize", &GridLayoutGroup::cellSize)
        .property("spacing", &GridLayoutGroup::spacing)
        .property("constraintCount", &GridLayoutGroup::constraintCount);
    // A script builds one of these, sets its sprites and assigns it to a Selectable's spriteState,
    // which goes through setSpriteState.
    Class<SpriteState>(ui, "SpriteState")
        .ctor<>()
        .property("highlightedSprite", &SpriteState::highlightedSprite)
        .property("pressedSprite", &SpriteState::pressedSprite)
        .property("disabledSprite", &SpriteState::disabledSprite);
    // Adds no members of its own; the effect's colour, distance and alpha switch are declared on
    // its base, Shadow, further down.
    Class<Outline, Shadow>(ui, "Outline");
    Class<LayoutElement, Component>(ui, "LayoutElement")
        .property("ignoreLayout", &LayoutElement::ignoreLayout)
        .property("minWidth", &LayoutElement::minWidth)
        .property("minHeight", &LayoutElement::minHeight)
        .property("preferredWidth", &LayoutElement::preferredWidth)
        .property("preferredHeight", &LayoutElement::preferredHeight)
        .property("flexibleWidth", &LayoutElement::flexibleWidth)
        .property("flexibleHeight", &LayoutElement::flexibleHeight);
    // The base of Button, Toggle, Slider, Scrollbar, InputField and Dropdown, so a change here
    // reaches all of them. The transition is checked against Animation as the last value before
    // setTransition runs, and targetGraphic may be set to nil.
    Class<Selectable, Component>(ui, "Selectable")
        .property("interactable", &Selectable::interactable, &Selectable::setInteractable)
        .property("transition", &Selectable::transition,
                  [](Selectable& s, int v) { s.setTransition(checked(v, Transition::Animation, "transition")); })
        .property("spriteState", &Selectable::spriteState, &Selectable::setSpriteState)
        .property(
            "targetGraphic", [](Selectable& s) { return s.targetGraphic.get(); },
            [](Selectable& s, Graphic* g) { s.targetGraphic = g; })
        .method("IsInteractable", &Selectable::isInteractable)
        .method("Select", &Selectable::select);
    Class<LayoutGroup, Component>(ui, "LayoutGroup").property("padding", &LayoutGroup::padding);
    Class<Shadow, BaseMeshEffect>(ui, "Shadow")
        .property("effectColor", &Shadow::effectColor)
        .property("effectDistance", &Shadow::effectDistance)
        .property("useGraphicAlpha", &Shadow::useGraphicAlpha);
    // Has no members, but it is the link between Shadow and Component in the chain of bases, so it
    // has to be registered.
    Class<BaseMeshEffect, Component>(ui, "BaseMeshEffect");
    // Nested under the class's name, so scripts write engine.ui.ScrollRect.MovementType.Clamped
    // and get 2.
    enumTable(ui.child("ScrollRect"), "MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    // A validator receives a string, an integer and one character as a char32_t, and must return a
    // character.
    delegate<char32_t(const std::string&, int, char32_t)>(ui.child("InputField"), "OnValidateInput");
}

// Adds the nested types of RectTransform under the name that sceneClasses gave the class. The two
// tables hold exactly the ranges that the axis and edge checks accept.
void rectTransformTypes(const Module& eng) {
    Module rt = eng.child("RectTransform");
    enumTable(rt, "Axis", {{"Horizontal", 0}, {"Vertical", 1}});
    enumTable(rt, "Edge", {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}});
    delegate<void(RectTransform*)>(rt, "ReapplyDrivenProperties");
}

// Fills "engine.EventSystems" with the event data that handlers receive and the event system
// itself.
void eventClasses(const Module& es) {
    using namespace engine::ui;
    Class<BaseEventData, Object>(es, "BaseEventData")
        .property("used", &BaseEventData::used)
        .readonly("selectedObject", [](BaseEventData& e) { return e.selectedObject.get(); })
        .method("Use", &BaseEventData::use);
    // Numbers and flags such as position and clickCount can be changed by a script, but the
    // objects and cameras are read-only, so a handler cannot redirect an event to another target.
    Class<PointerEventData, BaseEventData>(es, "PointerEventData")
        .property("pointerId", &PointerEventData::pointerId)
        .property("position", &PointerEventData::position)
        .property("delta", &PointerEventData::delta)
        .property("pressPosition", &PointerEventData::pressPosition)
        .property("scrollDelta", &PointerEventData::scrollDelta)
        .property("dragging", &PointerEventData::dragging)
        .property("eligibleForClick", &PointerEventData::eligibleForClick)
        .property("clickCount", &PointerEventData::clickCount)
        .readonly("pointerEnter", [](PointerEventData& e) { return e.pointerEnter.get(); })
        .readonly("pointerPress", [](PointerEventData& e) { return e.pointerPress.get(); })
        .readonly("pointerDrag", [](PointerEventData& e) { return e.pointerDrag.get(); })
        .readonly("pressEventCamera", [](PointerEventData& e) { return e.pressEventCamera.get(); })
        .readonly("enterEventCamera", [](PointerEventData& e) { return e.enterEventCamera.get(); });
    // The direction is given as an integer and cannot be assigned; writing moveVector leaves it
    // unchanged.
    Class<AxisEventData, BaseEventData>(es, "AxisEventData")
        .readonly("moveDir", [](AxisEventData& e) { return static_cast<int>(e.moveDir); })
        .property("moveVector", &AxisEventData::moveVector);
    // The object to select is a pointer parameter, so a script can pass nil to select nothing.
    Class<EventSystem, Component>(es, "EventSystem")
        .staticReadonly("current", [] { return EventSystem::current(); })
        .property("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .readonly("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .method("SetSelectedGameObject", [](EventSystem& s, GameObject* o) { s.setSelectedGameObject(o); });
}

// Declares callback signatures by which scripts can build typed delegates. Apart from Action they
// are nested under the class they belong to, for example engine.Camera.CameraCallback. A signature
// here must match the C++ delegate type it is meant for.
void callbacks(const Module& eng) {
    delegate<void()>(eng, "Action");
    delegate<void()>(eng.child("Canvas"), "WillRenderCanvases");
    delegate<void(Camera*)>(eng.child("Camera"), "CameraCallback");
    Module app = eng.child("Application");
    delegate<void(std::string, bool, std::string)>(app, "AdvertisingIdentifierCallback");
    delegate<void()>(app, "LowMemoryCallback");
    delegate<void(std::string, std::string, LogLevel)>(app, "LogCallback");
}

}  // namespace

// Safe to repeat for the same VM, and each new VM gets its own registration.
void registerEngineModule(Vm& vm) {
    // Runs ahead of the test below because the scene classes have their own once-only rule:
    // another area may have registered them already while the rest of the module is still absent.
    registerEngineClasses(vm);
    // Camera stands for the whole module, so no other area should register it alone, or this call
    // would return with everything else left out.
    if (isRegistered<Camera>(vm)) return;
    Module eng(vm, "engine");
    // The classes go in first; rectTransformTypes and callbacks later nest their types under names
    // registered here.
    sceneClasses(eng);
    toolkitClasses(eng.child("ui"));
    rectTransformTypes(eng);
    eventClasses(eng.child("EventSystems"));
    callbacks(eng);
}

}  // namespace lua
