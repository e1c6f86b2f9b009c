// Every component type that content may name, built from a template with a value other than its
// default in every field, reads each back unchanged. A type registered without an entry here, a
// field left out, or a field given its default value fails.
#include <gtest/gtest.h>

#include "audio/audio_fields.h"
#include "audio/character_sound.h"
#include "battle/view/view_components.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/serialized_fields.h"
#include "platform/engine/world.h"
#include "resources/resource_components.h"
#include "ui/ui_components.h"

namespace {

using nlohmann::json;

// Type name -> fields with non-default values. Types whose content sets nothing map to {}.
const char* kTable = R"({
    "AnimSound2D": {"eventName": "Play_UI"},
    "AnimSound3D": {"eventName": "Play_UI"},
    "ButtonSound": {"audioEvent": {"ID": 5, "name": "click", "reference": {"id": 7, "name": "CLICK"}}, "type": 1},
    "CharacterSound": {"eventName": "Step"},
    "ClickListener": {},
    "CustomPosition": {},
    "CustomPositionSetter": {"attachList": ["hud", "map"]},
    "DefaultAudioListener": {},
    "DelayPlay": {"delayTime": 2.5},
    "DragListener": {},
    "EffectLoader": {"effectPath": "fx/boom"},
    "EffectSound2D": {"param": {"trigger": 1, "audioEvent": {"ID": 5, "name": "boom", "reference": {"id": 7, "name": "BOOM"}}, "stop": true}, "transitionDuration": 0.5},
    "EffectSound3D": {"param": {"trigger": 1, "audioEvent": {"ID": 5, "name": "boom", "reference": {"id": 7, "name": "BOOM"}}, "stop": true}, "transitionDuration": 0.5},
    "engine.Camera": {"fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 500},
    "EventTriggerListener": {"triggers": [{"eventID": 4, "callback": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]}]},
    "GameSceneView.AnimationComponent": {},
    "GameSceneView.AnimationEventListener": {},
    "GameSceneView.BindPointComponent": {},
    "GameSceneView.CameraCtrl": {"maxRayDistance": 80, "dragSpeed": 1.5},
    "GameSceneView.DelayDestroy": {"Time": 3},
    "GameSceneView.EffectComponent": {},
    "GameSceneView.EffectRecycler": {"effectID": 12, "lifeTime": 2.5},
    "GameSceneView.Equipment": {},
    "GameSceneView.FloatEffectComponent": {"offset": 2, "duration": 3, "ease": 5},
    "GameSceneView.FlyEffect": {"effectID": 12, "lifeTime": 2.5, "speed": 20, "fixedY": false, "skillEditorDuration": 4},
    "GameSceneView.GameSceneView": {"RoundSceneSize": [10, 12], "GridSize": 1.5, "Width": 6, "Height": 7, "Shadow": "a"},
    "GameSceneView.MouseFollower": {"Layer": 5, "RayDistance": 70},
    "GameSceneView.MoveComponent": {"JumpHeight": 3},
    "GameSceneView.RotateComponent": {},
    "GameSceneView.RotateEffectComponent": {"duration": 2, "ease": 3},
    "GameSceneView.ScaleEffectComponent": {"scale": 1.5, "duration": 2, "ease": 3},
    "GameSceneView.Skill.SkillComponent": {},
    "GameSceneView.TestDot": {"To": "a", "Forward": [1, 0, 0], "Length": 5},
    "GlobalSoundObj": {},
    "GroundMaterialChecker": {},
    "HideGameObject": {"AnimationTime": 2},
    "ImageRecorder": {"sprite": {"name": "icon", "atlas": "common", "compressed": true, "state": 2}},
    "LinkImageText": {"color": [0.5, 0.25, 1, 0.5], "raycastTarget": false, "text": "hello", "fontSize": 20, "onHrefClick": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "Loading": {},
    "MaskPanelTween": {"open": "in", "close": "out", "mask": "a", "panel": "a/b"},
    "MenuSound": {"soundList": [{"trigger": 1, "audioEvent": {"ID": 5, "name": "open", "reference": {"id": 7, "name": "OPEN"}}}]},
    "PanelTween": {"open": "in", "close": "out"},
    "PigeonComponent": {"ownerEntityID": 99, "boardIndex": 3, "param": "p"},
    "PrefabLightmapData": {},
    "RadarGraph": {"color": [0.5, 0.25, 1, 0.5], "raycastTarget": false},
    "SetState": {"stateList": [{"trigger": 1, "state": {"ID": 4, "name": "s", "groupID": 2, "groupName": "g", "reference": {"id": 5, "name": "S"}}}]},
    "ShadowFake": {"threshold": 2},
    "SoundBanks": {"soundBankList": [{"load": false, "unload": false, "bank": {"ID": 5, "name": "bank", "reference": {"id": 7, "name": "BANK"}}}]},
    "SoundObject": {},
    "SoundPositioning": {},
    "SpriteStateRecorder": {"sprites": [{"name": "n", "atlas": "a", "compressed": false, "state": 1}]},
    "TabControl": {"entries": [{"Panel": "a/b", "Tab": "a"}]},
    "ToggleSound": {"audioEvent": {"ID": 5, "name": "toggle", "reference": {"id": 7, "name": "TOGGLE"}}},
    "TweenAlpha": {"show": false, "param": {"autoPlay": false, "ignoreTimescale": true, "loop": true, "time": 0.5, "delay": 0.25, "ease": 0, "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}, "from": 0.5, "to": 0.25},
    "TweenColor": {"show": false, "param": {"autoPlay": false, "ignoreTimescale": true, "loop": true, "time": 0.5, "delay": 0.25, "ease": 0, "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}, "from": [1, 0, 0, 1], "to": [0, 0, 1, 0.5]},
    "TweenPosition": {"show": false, "param": {"autoPlay": false, "ignoreTimescale": true, "loop": true, "time": 0.5, "delay": 0.25, "ease": 0, "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}, "local": false, "from": [1, 2], "to": [3, 4]},
    "TweenRotation": {"show": false, "param": {"autoPlay": false, "ignoreTimescale": true, "loop": true, "time": 0.5, "delay": 0.25, "ease": 0, "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}, "local": false, "from": [0, 0, 90], "to": [0, 0, 720]},
    "TweenScale": {"show": false, "param": {"autoPlay": false, "ignoreTimescale": true, "loop": true, "time": 0.5, "delay": 0.25, "ease": 0, "curve": {"keys": [{"time": 0, "value": 0, "inTangent": 2, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}, "from": [0.5, 0.5, 0.5], "to": [2, 2, 2]},
    "UI.Component.DragDeltaChecker": {},
    "UI.Component.DragFollower": {},
    "UI.Component.ListView.CycleListView": {"start": "a", "whereToFocusOn": "a/b", "speed": 5, "leftEdgePoint": "a", "left": "a", "right": "a/b", "moveThreshold": 7},
    "UI.Component.ListView.ListView": {"start": "a", "whereToFocusOn": "a/b", "speed": 5, "leftEdgePoint": "a", "left": "a", "right": "a/b", "maxDisplayedCount": 4},
    "UI.Component.MirrorChecker": {},
    "UI.Component.OverlapChecker": {},
    "UI.Component.PageControl": {"buttonToPre": "a", "pageText": "a/b", "buttonToNext": "a", "pages": 5, "current": 2},
    "UI.Component.PressButton": {"interactable": false, "transition": 2, "onClick": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "UI.Component.PressChecker": {},
    "UI.Component.PressHoldButton": {"OnButtonDown": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}], "OnButtonPressHold": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}], "OnButtonUp": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}], "normalImage": "a", "pressedHoldImg": "a"},
    "UI.Component.RotateChecker": {"_canvas": "a", "LeftRight": 10, "UpDown": 5},
    "UI.Component.StoppableDragDeltaChecker": {},
    "UI.Component.TimerButton": {"interactable": false, "transition": 2, "onClick": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "UI.UICoordinateConvertor": {},
    "UIEventListener": {"triggers": [{"eventID": 4, "callback": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]}]},
    "UIFilter": {},
    "UIGallery": {"Rect": "a", "Width": 300, "MaxScale": 2, "StartValue": 0.25, "AddValue": 0.5, "PositionCurve": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]}, "ScaleCurve": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]}, "ApaCurve": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]}, "SpeedCurve": {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}]}},
    "UIGalleryItem": {"id": 3, "v": 0.5, "img": "a", "imgList": ["a"], "txtList": ["a/b"]},
    "UIMarker": {"description": "d"},
    "UIProxy": {},
    "UIRefresh": {},
    "VantorGUISpriteAnimation": {"fps": 10, "sprites": ["f1", "f2"], "foward": false, "autoPlay": false, "loop": true},
    "engine.Animator": {"layers": [{"name": "Base", "anyState": [{"to": "hit", "parameter": "move", "equals": 1}], "states": [{"name": "idle", "clip": "idle01", "wrapMode": 2, "length": 1.5, "speed": 1, "events": [{"time": 0.5, "function": "Attack", "int": 7}], "transitions": [{"to": "hit", "trigger": "hit"}]}, {"name": "hit", "clip": "hit", "wrapMode": 1, "length": 0.5, "speed": 2, "speedParameter": "attackSpeed", "next": "idle"}]}], "parameters": [{"name": "attackSpeed", "type": "float", "value": 1}, {"name": "hit", "type": "trigger"}, {"name": "move", "type": "int", "value": 0}]},
    "engine.BoxCollider": {"isTrigger": true, "center": [0, 1, 0], "material": "wood", "size": [1, 2, 1]},
    "engine.LegacyClipPlayer": {"clip": "spin", "wrapMode": 2},
    "engine.MeshRenderer": {},
    "engine.ParticleSystem": {"looping": false, "duration": 2, "playOnAwake": true},
    "engine.Projector": {},
    "engine.RigidBody": {},
    "engine.SphereCollider": {"isTrigger": true, "center": [0, 1, 0], "material": "wood", "radius": 0.25},
    "engine.Terrain": {},
    "engine.TrailRenderer": {},
    "engine.sound.GameObjectComponent": {"isEnvironmentAware": false},
    "engine.sound.Initializer": {"basePath": "banks", "keepDecodedBanks": true, "decodedBankPath": "dec"},
    "engine.sound.Listener": {},
    "engine.sound.Terminator": {},
    "engine.ui.Button": {"interactable": false, "transition": 2, "onClick": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "engine.ui.Canvas": {"renderMode": 2, "scaleFactor": 2, "sortingOrder": 3},
    "engine.ui.CanvasGroup": {"alpha": 0.5},
    "engine.ui.CanvasScaler": {"uiScaleMode": 1, "referenceResolution": [1920, 1080], "screenMatchMode": 1, "matchWidthOrHeight": 0.5, "scaleFactor": 2},
    "engine.ui.Dropdown": {"interactable": false, "transition": 2, "options": [{"text": "one", "image": "i1"}, {"text": "two"}], "captionText": "a/b", "captionImage": "a", "value": 1, "onValueChanged": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "engine.ui.EventSystem": {},
    "engine.ui.EventTrigger": {"triggers": [{"eventID": 4, "callback": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]}]},
    "engine.ui.GridLayoutGroup": {"padding": [1, 2, 3, 4], "childAlignment": 4, "cellSize": [50, 60], "spacing": [2, 3], "startCorner": 1, "startAxis": 1, "constraint": 1, "constraintCount": 3},
    "engine.ui.HorizontalLayoutGroup": {"padding": [1, 2, 3, 4], "childAlignment": 4, "spacing": 5, "childForceExpandWidth": false, "childForceExpandHeight": false, "childControlWidth": false, "childControlHeight": false},
    "engine.ui.Image": {"color": [0.5, 0.25, 1, 0.5], "raycastTarget": false},
    "engine.ui.InputField": {"interactable": false, "transition": 2, "characterLimit": 8, "text": "abc", "onValueChanged": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}], "onEndEdit": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "engine.ui.LayoutElement": {"ignoreLayout": true, "minWidth": 1, "minHeight": 2, "preferredWidth": 3, "preferredHeight": 4, "flexibleWidth": 5, "flexibleHeight": 6},
    "engine.ui.Outline": {"effectColor": [1, 0, 0, 1], "effectDistance": [2, -2], "useGraphicAlpha": false},
    "engine.ui.RawImage": {"color": [0.5, 0.25, 1, 0.5], "raycastTarget": false},
    "engine.ui.ScrollRect": {"content": "a", "viewport": "a/b", "horizontal": false, "vertical": false, "movementType": 2, "elasticity": 0.5, "inertia": false, "decelerationRate": 0.5, "scrollSensitivity": 2, "horizontalScrollbar": "a", "verticalScrollbar": "a"},
    "engine.ui.Scrollbar": {"interactable": false, "transition": 2, "direction": 2, "size": 0.5, "numberOfSteps": 3, "value": 0.5, "onValueChanged": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "engine.ui.Selectable": {"interactable": false, "transition": 2},
    "engine.ui.Shadow": {"effectColor": [1, 0, 0, 1], "effectDistance": [2, -2], "useGraphicAlpha": false},
    "engine.ui.Slider": {"interactable": false, "transition": 2, "minValue": 1, "maxValue": 5, "wholeNumbers": true, "value": 3, "onValueChanged": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}]},
    "engine.ui.Text": {"color": [0.5, 0.25, 1, 0.5], "raycastTarget": false, "text": "hi", "fontSize": 20},
    "engine.ui.Toggle": {"interactable": false, "transition": 2, "isOn": true, "onValueChanged": [{"target": "a/b", "type": "engine.ui.Text", "method": "setText", "argument": "x"}], "group": "a"},
    "engine.ui.ToggleGroup": {"allowSwitchOff": true},
    "engine.ui.VerticalLayoutGroup": {"padding": [1, 2, 3, 4], "childAlignment": 4, "spacing": 5, "childForceExpandWidth": false, "childForceExpandHeight": false, "childControlWidth": false, "childControlHeight": false},
    "keepSibling": {"type": 2, "index": 3}
})";

// Takes the fields of each registered component type through a round trip of loading and writing.
// registerAll fills the shared registry, and the test walks its names, building each type twice:
// first without fields, to learn which fields exist and their defaults, then with the values in
// kTable. The defaults are held against the table to find gaps, and the second component's written
// fields are compared with what went in. build makes both, putting the component at the root of a
// small tree whose nodes the table's paths name. Registration must come first, since the walk and
// the matching read the registry.
void registerAll() {
    // The test visits only names the registry knows. A new group of components with its own
    // registration function needs a call here, or its types go unvisited and nothing reports it.
    GameSceneView::RegisterComponents();
    RegisterCharacterSounds();
    UI::registerUIComponents();
    Sorvane::registerAudioComponents();
    RegisterResourceComponents();
}

// Wraps the type and its fields in a one-component document and instantiates it as content would
// be, so the fields pass through the normal loading path instead of being set directly. Hands back
// the new tree through root, which the caller needs for writing the fields, and returns the
// component, or null if none on the root matches.
engine::Component* build(const std::string& type, const json& fields, engine::GameObject*& root) {
    // Fields name objects and components of the tree: "a" and "a/b".
    json a = json::parse(
        R"({"name": "a", "rect": {}, "components": [{"type": "engine.ui.Image"}, {"type": "engine.ui.Button"},
        {"type": "engine.ui.Canvas"}, {"type": "engine.ui.ToggleGroup"}, {"type": "engine.ui.Scrollbar"}],
        "children": [{"name": "b", "rect": {}, "components": [{"type": "engine.ui.Text"}]}]})");
    // The tested component sits on t, with a as its child and b below that, so the paths "a" and
    // "a/b" start from its own object. The components on a and b give typed references something
    // to find: the group of a Toggle needs the ToggleGroup on a, and a callback with target "a/b"
    // and type engine.ui.Text needs the Text on b. A field that refers to another component type
    // needs that type added to this tree.
    json doc = {{"name", "t"},
                {"rect", json::object()},
                {"children", json::array({a})},
                {"components", json::array({{{"type", type}, {"fields", fields}}})}};
    auto node = engine::assets::ObjectNode::fromJson(doc);
    // root is set before the search below, so the caller has the tree even when null is returned.
    root = engine::assets::instantiateNode(node, nullptr, type + ".prefab");
    // A registered name need not equal what the component reports as its typeName. The registry's
    // matcher covers that case, and the check before the call is needed because a type may have
    // none.
    auto match = engine::ComponentRegistry::instance().matcher(type);
    // Only the root's own components are searched, not those of its children. For engine.ui.Image
    // this matters: node a carries an Image as well, with default fields, and returning that one
    // would make the comparison fail for a field that loads correctly.
    for (engine::Component* c : root->components())
        if (c->typeName() == type || (match && match(*c))) return c;
    // Reached when the type was not created on the root; the test turns it into a fatal failure.
    return nullptr;
}

// The registry, not the table, decides what is tested, so a newly registered type fails until it
// has an entry. Missing entries, missing fields and wrong values are reported without stopping, so
// one run lists them all. Only a component that cannot be built ends the test, because nothing
// after it could be checked.
TEST(ComponentFieldsTest, EveryRegisteredTypeReadsAndWritesEveryField) {
    // Declared first and so destroyed last: components from both builds of each type live in it
    // until the test ends.
    engine::World world;
    registerAll();
    // A syntax error in the table throws here and fails the whole test before any type is looked
    // at.
    const json table = json::parse(kTable);
    for (const std::string& type : engine::ComponentRegistry::instance().names()) {
        // Adds the type name to each failure in this pass, which the messages below rely on, as
        // some of them give only the field.
        SCOPED_TRACE(type);
        engine::GameObject* root = nullptr;
        // A new capture for each type, so a line logged for one type is not counted against the
        // next.
        engine::Log::Capture log;
        // Built with an empty field object, so what it writes back is its set of defaults.
        engine::Component* plain = build(type, json::object(), root);
        ASSERT_NE(plain, nullptr);
        // Null for a component that does not serialize fields. Its defaults then count as an empty
        // object, and its table entry has to be {} as well, since any value there would find
        // nothing to compare with.
        auto* sf = dynamic_cast<engine::SerializedFields*>(plain);
        // References are written as paths from the root passed in, which is how a pointer to node
        // b becomes "a/b" again. This has to happen before the second build, which overwrites root
        // with another tree.
        json defaults = sf ? sf->writeFields(root) : json::object();
        // This check must come before the lookup below: table is const, and indexing a const json
        // object with a missing key is undefined behaviour. The message prints the defaults, which
        // list the field names a new entry has to cover.
        if (!table.contains(type)) {
            ADD_FAILURE() << "no entry for " << type << "; its fields by default: " << defaults.dump();
            continue;
        }
        const json& want = table[type];
        // The defaults also serve as the full list of field names, so a field added to a component
        // is noticed here even if nobody touched the table. A default value in the table proves
        // nothing: a loader that skipped the field would give the same result. The comparison
        // takes each top-level field as a whole, so for TweenAlpha a default inside param, such as
        // an unchanged delay, goes unnoticed as long as another part of param differs.
        for (auto& [key, value] : defaults.items()) {
            if (!want.contains(key)) ADD_FAILURE() << "field " << key << " has no value in the table";
            else if (want[key] == value) ADD_FAILURE() << "field " << key << " has its default value in the table";
        }
        // Drops what the build without fields logged, so the scan below sees only the lines from
        // the build with values.
        log.clear();
        // A second, separate component in a new tree. From here root belongs to this one, while
        // plain and sf still point to the first.
        engine::Component* c = build(type, want, root);
        ASSERT_NE(c, nullptr);
        // A log line with this phrase fails the type even if all values compare equal. The check
        // depends on the wording: if the message changes, it stops finding anything, so both have
        // to change together.
        for (auto& line : log.texts())
            if (line.find("fields of") != std::string::npos) ADD_FAILURE() << line;
        // sf is used only as a flag here. Both builds are of the same type, so if the first
        // component serializes fields, the cast of the second succeeds too and is not checked for
        // null.
        json got = sf ? dynamic_cast<engine::SerializedFields*>(c)->writeFields(root) : json::object();
        // Goes through the table's keys, where the loop above went through the component's, so a
        // key the component does not know fails as well: value then yields null, which differs
        // from the expected value. Numbers compare by value, so 45 in the table equals 45.0
        // written back. Fractions need an exact binary form when a component stores a float: 0.25
        // returns unchanged, while 0.1 would come back as roughly 0.1000000015 and fail.
        for (auto& [key, value] : want.items()) EXPECT_EQ(got.value(key, json()), value) << "field " << key;
    }
}

}  // namespace
