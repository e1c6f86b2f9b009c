// Scene and template data attach the sound kit's components and fill their references.
#include <cstring>

#include "audio/anim_sound.h"
#include "audio/audio_fields.h"
#include "audio/button_sound.h"
#include "audio/effect_sound.h"
#include "audio/menu_sound.h"
#include "audio/set_state.h"
#include "audio/sound_banks.h"
#include "audio_fixture.h"
#include "platform/assets/object_tree.h"
#include "platform/engine/log.h"
#include "platform/sound/sound_components.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"

namespace {

// Besides ordinary values, the data covers the edge cases: a null and an incomplete entry in a
// list, a null event, a bank that does not exist, and a child whose trigger of 3 is out of range.
const char* kPiece = R"({"name": "piece", "components": [
    {"type": "SoundObject"},
    {"type": "EffectSound3D", "fields": {"transitionDuration": 1.25, "param": {"trigger": 1, "stop": true,
        "audioEvent": {"ID": 9, "name": "Fx", "reference": {"id": 41, "name": "Play_Fx"}}}}},
    {"type": "MenuSound", "fields": {"soundList": [
        {"trigger": 0, "audioEvent": {"reference": {"id": 42, "name": "Menu_Open"}}}, null, {"trigger": 1}]}},
    {"type": "SetState", "fields": {"stateList": [
        {"state": {"groupID": 7, "reference": {"id": 43, "name": "Night"}}}]}},
    {"type": "SoundBanks", "fields": {"soundBankList": [{"unload": false, "bank": {"name": "Missing"}}]}},
    {"type": "ButtonSound", "fields": {"type": 1, "audioEvent": null}},
    {"type": "AnimSound3D", "fields": {"eventName": "Play_Idle"}},
    {"type": "engine.sound.GameObjectComponent", "fields": {"isEnvironmentAware": false}}],
  "children": [{"name": "bad", "components": [{"type": "EffectSound2D", "fields": {"param": {"trigger": 3}}}]}]})";

class AudioTemplatesTest : public AudioFixture {};

TEST_F(AudioTemplatesTest, TemplatesAttachAndFillTheComponents) {
    // The component types have to be registered before a template naming them is instantiated.
    Sorvane::registerAudioComponents();
    engine::Log::Capture log;
    // The end pointer comes from strlen, so the terminating zero is not part of the parsed bytes.
    auto t = engine::assets::Template::parse("piece.prefab", engine::Bytes(kPiece, kPiece + std::strlen(kPiece)));
    engine::GameObject* o = t->instantiate();
    EXPECT_TRUE(engine.isRegistered(o));
    // The message comes from the child's trigger of 3. The bad field does not stop the rest of the
    // template from being built.
    EXPECT_TRUE(log.contains("field trigger must be 0 or 1"));

    auto* fx = o->getComponent<EffectSound3D>();
    ASSERT_NE(fx, nullptr);
    // The id is read from the reference, 41, and not from the event's own ID of 9, while the name
    // is still the event's own.
    EXPECT_EQ(fx->param->audioEvent->GetID(), 41u);
    EXPECT_EQ(fx->param->audioEvent->name, "Fx");
    EXPECT_EQ(fx->transitionDuration, 1.25f);
    auto* menu = o->getComponent<MenuSound>();
    ASSERT_EQ(menu->soundList.size(), 3u);
    // A null entry keeps its place, so the list has three slots and the later entry stays at index
    // 2.
    EXPECT_EQ(menu->soundList[1], nullptr);
    EXPECT_EQ(menu->soundList[2]->audioEvent, nullptr);
    EXPECT_EQ(o->getComponent<ButtonSound>()->type, ButtonType::Toggle);
    EXPECT_EQ(o->getComponent<AnimSound3D>()->eventName, "Play_Idle");
    EXPECT_FALSE(o->getComponent<engine::sound::GameObjectComponent>()->isEnvironmentAware);

    world.step(0.016);  // begin: the menu's open sound, the state, the idle loop, the bank
    EXPECT_EQ(count("PostEvent(42"), 1u);
    EXPECT_EQ(count("SetState(7, 43) = 1"), 1u);
    EXPECT_EQ(count("PostEvent(Play_Idle"), 1u);
    // The result 2 is the failed load of a bank that has no file; the other components begin in
    // the same frame regardless.
    EXPECT_EQ(count("LoadBank(Missing) = 2"), 1u);
    o->setActive(false);  // end: the effect posts and stops with 1250 ms
    EXPECT_EQ(count("PostEvent(41"), 1u);
    // The duration is given in seconds and sent in milliseconds: 1.25 becomes 1250. The post above
    // and this stop both happen when the object is switched off.
    EXPECT_EQ(count("ExecuteActionOnEvent(41, 0, " + std::to_string(engine.objectId(o)) + ", 1250, 4) = 1"), 1u);
}

TEST_F(AudioTemplatesTest, AButtonSoundOfAnUnknownTypeKeepsItAndHooksNothing) {
    Sorvane::registerAudioComponents();
    const char* text = R"({"name": "b", "components": [{"type": "ButtonSound", "fields": {"type": 2,
        "audioEvent": {"reference": {"id": 44, "name": "Press"}}}}]})";
    engine::Log::Capture log;
    auto t = engine::assets::Template::parse("b.prefab", engine::Bytes(text, text + std::strlen(text)));
    engine::GameObject* o = t->instantiate();
    EXPECT_EQ(log.count("field type"), 0u);
    auto* hook = o->getComponent<ButtonSound>();
    ASSERT_NE(hook, nullptr);
    // Unlike an invalid trigger, an unknown button type is stored as it is and not logged.
    EXPECT_EQ(static_cast<int>(hook->type), 2);
    EXPECT_NE(hook->audioEvent, nullptr);

    auto* button = o->addComponent<engine::ui::Button>();
    auto* toggle = o->addComponent<engine::ui::Toggle>();
    // Switched on before the hook begins, so that switching it off later is a real change that a
    // hooked toggle would report.
    toggle->setIsOn(true);
    // With the object registered, a lack of registration cannot be the reason why no event is
    // posted.
    engine.registerObject(o, "b");
    world.step(0.016);
    button->OnPointerClick(nullptr);
    toggle->setIsOn(false);
    EXPECT_EQ(count("PostEvent"), 0u);
}

}  // namespace
