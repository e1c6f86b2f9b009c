/*
 * Drives the sound components through object life cycles and checks what reaches the engine: which
 * event is posted, on which object, with which fade and in what order. Components are added and
 * filled in first, then a frame lets them begin, and disabling or deactivating them makes them
 * end. Results are read from the engine's call log, its list of playing sounds and the fixture's
 * last post. These records grow while a test runs, so some checks clear them first or compare with
 * an earlier count.
 */
#include <functional>

#include "audio/anim_sound.h"
#include "audio/audio_event_3d.h"
#include "audio/button_sound.h"
#include "audio/effect_sound.h"
#include "audio/menu_sound.h"
#include "audio/set_state.h"
#include "audio/sound_banks.h"
#include "audio/sound_object.h"
#include "audio/throw_impact_sound.h"
#include "audio_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "support/temp_dir.h"

namespace {

using namespace Sorvane;
using engine::sound::EventReference;

// Writes one letter per callback into a string owned by the test, so order and number are compared
// in one go. The pointer has to be set before the first begin, because both callbacks write
// through it.
class Recorder : public AudioVantorEventHandler {
public:
    std::string* out = nullptr;
    void BeginHandleEvent() override { *out += "B"; }
    void EndHandleEvent() override { *out += "E"; }
};

// Fills in nothing but the reference, which is enough for a component to treat the record as
// filled; id and name can then be recognised in the posts.
std::shared_ptr<AudioEvent> event(std::uint32_t id, const char* name) {
    auto e = std::make_shared<AudioEvent>();
    e->ObjectReference(std::make_shared<EventReference>(id, name));
    return e;
}

class SoundComponentsTest : public AudioFixture {
protected:
    // The first begin comes with a step, not with adding the component, so tests call this before
    // they look for begin effects. Later enables begin at once and need no step.
    void frame() { world.step(0.016); }
};

TEST_F(SoundComponentsTest, HandlerLifecycle) {
    struct Row {
        const char* what;
        std::function<void(engine::GameObject*, Recorder*)> act;  // after the recorder is added
        const char* want;
    } rows[] = {
        {"first begin at the first frame", [&](auto*, auto*) { frame(); }, "B"},
        {"disabled before its first frame",
         [&](auto*, Recorder* r) {
             r->setEnabled(false);
             frame();
         },
         ""},
        {"re-enabled before its first frame",
         [&](auto*, Recorder* r) {
             r->setEnabled(false);
             r->setEnabled(true);
             frame();
         },
         "B"},
        {"disable and enable pairs",
         [&](auto*, Recorder* r) {
             // The frame gives the first B, then each disable adds E and each enable adds B
             // without another frame: B, EB, EB.
             frame();
             r->setEnabled(false);
             r->setEnabled(true);
             r->setEnabled(false);
             r->setEnabled(true);
         },
         "BEBEB"},
        {"object deactivated and activated",
         [&](engine::GameObject* o, auto*) {
             frame();
             o->setActive(false);
             o->setActive(true);
         },
         "BEB"},
        {"destroyed while enabled ends once",
         [&](engine::GameObject* o, auto*) {
             frame();
             engine::destroyNow(o);
         },
         "BE"},
        {"no end once the engine stopped",
         [&](auto*, Recorder* r) {
             frame();
             engine.term();
             r->setEnabled(false);
         },
         "B"},
    };
    for (const Row& row : rows) {
        // The row that calls term() leaves the engine stopped, so any row placed after it needs a
        // fresh start here.
        if (!engine.isInitialized()) engine.init({});
        std::string got;
        engine::GameObject* o = engine::GameObject::create("H");
        auto* r = o->addComponent<Recorder>();
        // Setting the pointer after adding the component is early enough, since nothing begins
        // before the row's first frame.
        r->out = &got;
        row.act(o, r);
        EXPECT_EQ(got, row.want) << row.what;
        // One row has already destroyed its object. For the others this may append a last E to the
        // string, which is harmless after the comparison and requires the string to be still in
        // scope.
        if (o->alive()) engine::destroyNow(o);
    }
}

TEST_F(SoundComponentsTest, EffectSoundStopsWithTheFadeInWholeMilliseconds) {
    for (auto [seconds, ms] : {std::pair{0.3f, 300}, {1.25f, 1250}, {0.f, 0}}) {
        engine::GameObject* o = engine::GameObject::create("Fx");
        o->addComponent<SoundObject>();
        auto* fx = o->addComponent<EffectSound2D>();
        fx->param->audioEvent = event(77, "Play_Fx");
        // With the end trigger the frame posts nothing; disabling the component posts the event
        // and, because stop is set, also stops it.
        fx->param->trigger = TriggerOn::End;
        fx->param->stop = true;
        fx->transitionDuration = seconds;
        frame();
        // The list is empty in the first round. In later rounds it still holds the stopped sound
        // of the round before, so a stopped last entry also means that begin posted nothing.
        EXPECT_TRUE(engine.playing().empty() || engine.playing().back().stopped);  // nothing at begin
        fx->setEnabled(false);
        ASSERT_NE(last(), nullptr);
        // The 2D effect plays on the shared global object although its own object has a sound
        // object too.
        EXPECT_EQ(last()->object, engine.objectId(global));
        EXPECT_TRUE(last()->stopped);
        EXPECT_EQ(last()->stopFadeMs, ms) << seconds;
        // The log is not cleared between rounds. One match is still right, because the fade is
        // part of the text and differs per round: 1.25 seconds gives 1250.
        EXPECT_EQ(count("ExecuteActionOnEvent(77, 0, 1, " + std::to_string(ms) + ", 4)"), 1u) << seconds;
        engine::destroyNow(o);
    }

    engine::GameObject* o = engine::GameObject::create("Fx3D");
    o->addComponent<SoundObject>();
    auto* fx = o->addComponent<EffectSound3D>();
    fx->param->audioEvent = event(78, "Play_Fx3D");
    fx->param->stop = true;
    // The trigger is left at its default, so here the post comes with the first frame and
    // disabling only has to stop it.
    fx->transitionDuration = 0;
    frame();
    EXPECT_EQ(last()->object, engine.objectId(o));  // begin posts on its own object
    fx->setEnabled(false);
    EXPECT_EQ(last()->stopFadeMs, 0);
    EXPECT_TRUE(last()->stopped);
}

TEST_F(SoundComponentsTest, UnfilledRecordsAreSkipped) {
    engine::GameObject* o = engine::GameObject::create("Menu");
    auto* menu = o->addComponent<MenuSound>();
    o->addComponent<SetState>();
    o->addComponent<SoundBanks>();
    // Three kinds of gap are covered: no record at all here, records whose event or state is
    // unset, and empty lists. Neither begin nor end may reach the engine for them.
    o->addComponent<EffectSound2D>()->param.reset();
    o->addComponent<EffectSound3D>();
    o->addComponent<AnimSound2D>();
    frame();
    o->setActive(false);
    EXPECT_TRUE(engine.calls().empty());

    // The menu component starts with two records, the first for opening and the second for
    // closing. The null added behind them must be passed over.
    menu->soundList[0]->audioEvent = event(11, "Menu_Open");
    menu->soundList[1]->audioEvent = event(12, "Menu_Close");
    menu->soundList.push_back(nullptr);
    o->setActive(true);
    EXPECT_EQ(last()->eventId, 11u);
    o->setActive(false);
    EXPECT_EQ(last()->eventId, 12u);
}

TEST_F(SoundComponentsTest, StatesAndBanksFollowTheirRecords) {
    // The bank files are written before the base path points at the directory, and the directory
    // has to last until the test ends.
    testsupport::TempDir dir;
    for (const char* b : {"Keep.bnk", "Drop.bnk"}) dir.write(b, "bank");
    engine.setBasePath(dir.str());
    // Drops whatever the setup logged, so that the later count of two covers just the two bank
    // loads.
    engine.clearCalls();

    engine::GameObject* o = engine::GameObject::create("Template");
    // Keeps the components from beginning while their lists are still being filled.
    o->setActive(false);
    auto* banks = o->addComponent<SoundBanks>();
    auto bank = [](const char* name, bool unload) {
        auto p = std::make_shared<SoundBankParam>();
        p->bank = std::make_shared<Bank>();
        p->bank->name = name;
        p->unload = unload;
        return p;
    };
    banks->soundBankList = {bank("Keep", false), nullptr, bank("Drop", true)};
    auto* states = o->addComponent<SetState>();
    auto state = std::make_shared<StateParam>();
    state->trigger = TriggerOn::End;
    state->state = std::make_shared<State>();
    state->state->groupID = 5;
    state->state->ObjectReference(std::make_shared<EventReference>(6, "Night"));
    // The second record has no state and must be skipped without stopping the first from being
    // applied.
    states->stateList.emplace({state, std::make_shared<StateParam>()});

    o->setActive(true);
    frame();
    EXPECT_EQ(engine.bankCount("Keep"), 1);
    EXPECT_EQ(engine.bankCount("Drop"), 1);
    EXPECT_EQ(engine.calls().size(), 2u);  // the state waits for the end
    // Ending unloads only the bank marked for it, then the state is set: group 5 from the record,
    // value 6 from the reference id.
    o->setActive(false);
    EXPECT_EQ(engine.bankCount("Keep"), 1);
    EXPECT_EQ(engine.bankCount("Drop"), 0);
    EXPECT_EQ(engine.calls().back(), "SetState(5, 6) = 1");
}

TEST_F(SoundComponentsTest, UiHooks) {
    engine::GameObject* o = engine::GameObject::create("Check");
    auto* toggle = o->addComponent<engine::ui::Toggle>();
    // Switched on before the hooks exist, so that the later switch to off is a real change.
    toggle->setIsOn(true);
    auto* hook = o->addComponent<ButtonSound>();
    hook->type = ButtonType::Toggle;
    hook->audioEvent = event(21, "Click");
    auto* other = o->addComponent<ToggleSound>();
    other->audioEvent = event(22, "Flip");
    frame();
    toggle->setIsOn(false);
    toggle->setIsOn(true);  // switching on is silent
    // One sound per hook, in the order the hooks were added. A sound for switching back on would
    // raise the count to four.
    ASSERT_EQ(engine.playing().size(), 2u);
    EXPECT_EQ(engine.playing()[0].eventId, 21u);
    EXPECT_EQ(engine.playing()[1].eventId, 22u);

    engine::GameObject* b = engine::GameObject::create("Button");
    auto* button = b->addComponent<engine::ui::Button>();
    b->addComponent<ButtonSound>()->audioEvent = event(23, "Press");
    b->addComponent<ToggleSound>()->audioEvent = event(24, "Never");  // no toggle here
    frame();
    button->OnPointerClick(nullptr);
    EXPECT_EQ(last()->eventId, 23u);
    // Two sounds from the toggle plus one from the button; the toggle hook on the button adds
    // none.
    EXPECT_EQ(engine.playing().size(), 3u);

    engine::destroyNow(b->getComponent<ButtonSound>());
    button->OnPointerClick(nullptr);  // unsubscribed
    EXPECT_EQ(engine.playing().size(), 3u);
}

TEST_F(SoundComponentsTest, ThrowImpactPlaysOnItsObject) {
    engine::GameObject* o = engine::GameObject::create("Grenade");
    {
        // The constructor registers the object, and leaving the block unregisters it again.
        ThrowImpactSound s(o);
        EXPECT_TRUE(engine.isRegistered(o));
        s.Play(GroundTextureType::Metal, 0.8f);
        EXPECT_EQ(engine.rtpc("ThrowImpactImpulse", o), 0.8f);
        EXPECT_EQ(last()->eventName, "Grenade_Drop_Metal");
        EXPECT_EQ(last()->object, engine.objectId(o));
        // Play builds the name from the texture for this post only; the stored name keeps its
        // default.
        EXPECT_EQ(s.eventName, "Grenade_Drop_Dirt");
    }
    EXPECT_FALSE(engine.isRegistered(o));  // dropped: unregistered

    // An object that a sound object registered stays registered.
    o->addComponent<SoundObject>();
    { ThrowImpactSound(o).Play(GroundTextureType::Wood, 1); }
    // The helper found the object registered already, so its end must not take that registration
    // away, or later posts on the object would fail.
    EXPECT_TRUE(engine.isRegistered(o));
    EXPECT_NE(audio->PlaySound("Play_After", o), 0u);
}

TEST_F(SoundComponentsTest, AudioEvent3DConstructors) {
    engine::GameObject* o = engine::GameObject::create("Thing");
    AudioEvent3D byName("Grenade_Drop_Dirt", o);
    EXPECT_TRUE(byName.isRegister);
    // An event made from a name has no reference to post by, so this gives 0 while posting by name
    // works.
    EXPECT_EQ(byName.Post(), 0u);  // no reference
    EXPECT_NE(byName.PostByName(), 0u);
    EXPECT_EQ(last()->eventName, "Grenade_Drop_Dirt");
    EXPECT_EQ(last()->object, engine.objectId(o));
    // Registration may have sent positions already, so the check is on one more rather than on a
    // total.
    int sent = engine.positionCount(o);
    o->transform()->setPosition({0, 1, 0});
    byName.Update();
    EXPECT_EQ(engine.positionCount(o), sent + 1);
    byName.SetSwitch("GroundTexture", "Wood");
    EXPECT_EQ(engine.switchValue("GroundTexture", o), engine::sound::hashName("Wood"));

    engine::GameObject* p = engine::GameObject::create("Other");
    p->addComponent<SoundObject>();
    // The object is registered by its sound object, so this constructor leaves registration alone.
    // The name for posting comes from the event's reference.
    AudioEvent3D byEvent(event(31, "Named"), p);
    EXPECT_FALSE(byEvent.isRegister);
    int before = engine.positionCount(p);
    p->transform()->setPosition({5, 0, 0});
    byEvent.Update();  // no position record: nothing
    EXPECT_EQ(engine.positionCount(p), before);
    EXPECT_NE(byEvent.Post(), 0u);
    EXPECT_EQ(last()->eventId, 31u);
    EXPECT_NE(byEvent.PostByName(), 0u);
    EXPECT_EQ(last()->eventName, "Named");
    byEvent.Unregister();  // never registered: the sound object's registration stays
    EXPECT_TRUE(engine.isRegistered(p));
}

}  // namespace
