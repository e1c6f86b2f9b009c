/*
 * Checks the audio manager and the listener lists directly, without the facade in front of them.
 * The shared fixture starts the engine, registers a global object and clears the call record, so a
 * test can compare the engine's calls with what it did itself. Several results appear only after a
 * world step, because listener lists and positions are sent once per frame and not at the moment
 * of the change. Registrations are counted, so the tests also follow how one-shot sounds and
 * components on the same object share them.
 */
#include "audio/audio_manager.h"

#include <glm/gtc/quaternion.hpp>

#include "audio/default_audio_listener.h"
#include "audio/global_sound_obj.h"
#include "audio/sound_object.h"
#include "audio_fixture.h"
#include "platform/engine/camera.h"
#include "platform/sound/sound_components.h"

namespace {

using Sorvane::AudioManager;
using Sorvane::Curve;
using Sorvane::ListenerManager;

class AudioManagerTest : public AudioFixture {};

TEST_F(AudioManagerTest, EmptyNamesAndZeroIdsNeverReachTheEngine) {
    engine::GameObject* obj = engine::GameObject::create("Obj");
    // The manager is called while this array is being built, so every row has already run when the
    // loop compares the results. Refused plays give 0 and refused stops give 2. The argument 0u
    // selects the overloads that take an id.
    struct Case {
        const char* what;
        std::uint32_t got;
        std::uint32_t want;
    } cases[] = {
        {"PlaySound(\"\")", audio->PlaySound(""), 0},
        {"PlaySound(0)", audio->PlaySound(0u), 0},
        {"PlaySound(\"\", obj)", audio->PlaySound("", obj), 0},
        {"PlaySound(0, obj)", audio->PlaySound(0u, obj), 0},
        {"PlaySound(\"\", flags)", audio->PlaySound("", engine::sound::Marker), 0},
        {"PlayVoice(\"\")", audio->PlayVoice(""), 0},
        {"PlayVoice(\"\", flags, cb)", audio->PlayVoice("", 4, [](auto&&...) {}), 0},
        {"PlaySoundAtGameObjPositioning(\"\", obj)", audio->PlaySoundAtGameObjPositioning("", obj), 0},
        {"StopSound(\"\", 300, linear)", static_cast<std::uint32_t>(audio->StopSound("", 300, Curve::Linear)), 2},
        {"StopSound(\"\", obj, 300, linear)", static_cast<std::uint32_t>(audio->StopSound("", obj, 300, Curve::Linear)),
         2},
        {"StopSound(name, null, 300, linear)",
         static_cast<std::uint32_t>(audio->StopSound("Play_A", nullptr, 300, Curve::Linear)), 2},
        {"StopSound(5, null, 300, linear)",
         static_cast<std::uint32_t>(audio->StopSound(5u, nullptr, 300, Curve::Linear)), 2},
        {"StopVoice(\"\", 300)", static_cast<std::uint32_t>(audio->StopVoice("", 300)), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // The outcome of these calls shows only in the call record, which must still be empty after
    // them and the rows above.
    audio->StopSound(0u, 300, Curve::Linear);
    audio->LoadBank("", false, false);
    audio->UnloadBank("");
    audio->AddDefaultAudioListener(nullptr);
    audio->SetDefaultAudioListener(nullptr);
    EXPECT_EQ(engine.calls(), std::vector<std::string>{});
    EXPECT_FALSE(engine.isRegistered(obj));
}

TEST_F(AudioManagerTest, VolumesAndFadesAreClamped) {
    // Volumes are held to 0 to 100: -5 becomes 0, 250 becomes 100 and 42.5 keeps its fraction.
    // SetRTPCValue applies the same range to any parameter name.
    audio->SetSoundVolume(-5);
    audio->SetMusicVolume(250);
    audio->SetVoiceVolume(42.5f);
    audio->SetRTPCValue("Any", 150);
    EXPECT_EQ(engine.rtpc("Sound_Volume"), 0.f);
    EXPECT_EQ(engine.rtpc("Music_Volume"), 100.f);
    EXPECT_EQ(engine.rtpc("Voice_Volume"), 42.5f);
    EXPECT_EQ(engine.rtpc("Any"), 100.f);

    for (auto [asked, sent] : {std::pair{-50, 0}, {20000, 10000}, {300, 300}}) {
        audio->PlaySound("Play_A");
        EXPECT_EQ(audio->StopSound("Play_A", asked, Curve::Linear), 1);
        EXPECT_EQ(last()->stopFadeMs, sent) << asked;
        // The overload taking an id must clamp in the same way as the one taking a name, and it
        // passes the curve on unchanged.
        std::uint32_t id = audio->PlaySound("Play_B");
        audio->StopSound(id, asked, Curve::Sine);
        EXPECT_EQ(last()->stopFadeMs, sent) << asked;
        EXPECT_EQ(last()->stopCurve, Curve::Sine);
    }
}

TEST_F(AudioManagerTest, TwoDimensionalSoundsGoToTheGlobalObject) {
    // Without arguments, stopping is itself an event that gets posted, so it appears as the latest
    // entry in the playing list.
    audio->StopSound();
    EXPECT_EQ(last()->eventName, "Stop_All_Sound");
    audio->StopVoice();
    EXPECT_EQ(last()->eventName, "Stop_Voice_Dialogue");
    audio->VoicePlayStart();
    EXPECT_EQ(last()->eventName, "Voice_Play_Begin");
    EXPECT_EQ(last()->object, engine.objectId(global));
    audio->CustomMusicStart();
    EXPECT_TRUE(engine.backgroundMusicMuted());
    audio->CustomMusicEnd();
    EXPECT_FALSE(engine.backgroundMusicMuted());
}

TEST_F(AudioManagerTest, ListenerListsRecordChangesUntilRefreshed) {
    engine::GameObject* a = engine::GameObject::create("A");
    engine::GameObject* b = engine::GameObject::create("B");
    auto& list = ListenerManager::DefaultListeners();

    // Add returns true only when the object was not in the list yet, and just such a change raises
    // the flag. Refresh lowers it again.
    EXPECT_TRUE(list.Add(a));
    EXPECT_TRUE(list.changed);
    EXPECT_FALSE(list.Add(a));
    EXPECT_TRUE(list.changed);  // as the first add set it
    list.Refresh();
    EXPECT_FALSE(list.changed);
    EXPECT_FALSE(list.Add(a));
    EXPECT_FALSE(list.changed);
    EXPECT_TRUE(list.Clear());
    EXPECT_FALSE(list.changed);  // Clear leaves it
    EXPECT_FALSE(list.Clear());

    // Adds and removes within one frame cost one push; a quiet frame none.
    global->addComponent<GlobalSoundObj>();
    // Adding the component makes engine calls of its own, so the record is cleared after it and
    // before the changes to be counted.
    engine.clearCalls();
    list.Add(a);
    list.Add(b);
    list.Remove(a);
    // By now the list holds just b. The first step sends it and lowers the flag, so the second
    // step has nothing to send.
    world.step(0.016);
    world.step(0.016);
    EXPECT_EQ(count("SetDefaultListeners"), 1u);
    EXPECT_EQ(engine.defaultListeners(), std::vector<std::uint64_t>{engine.objectId(b)});

    // Setting the default listener replaces the ids.
    audio->SetDefaultAudioListener(a);
    world.step(0.016);
    EXPECT_EQ(engine.defaultListeners(), std::vector<std::uint64_t>{engine.objectId(a)});
    // The count includes the push made earlier in this test, so replacing b with a cost one more.
    EXPECT_EQ(count("SetDefaultListeners"), 2u);
}

TEST_F(AudioManagerTest, ListenerComponentsAndCustomLists) {
    engine::GameObject* a = engine::GameObject::create("A");
    audio->AddDefaultAudioListener(a);
    audio->AddDefaultAudioListener(a);  // another component each call
    EXPECT_EQ(a->getComponents<DefaultAudioListener>().size(), 2u);
    // Two components on one object still make a single entry in the list.
    EXPECT_EQ(ListenerManager::DefaultListeners().GetListenerIds(), std::vector<std::uint64_t>{engine.objectId(a)});
    // Destroying one of the two components takes the object's id out of the list, although the
    // other component is still there.
    engine::destroyNow(a->getComponent<DefaultAudioListener>());
    EXPECT_TRUE(ListenerManager::DefaultListeners().GetListenerIds().empty());

    engine::GameObject* ear = engine::GameObject::create("Ear");
    EXPECT_FALSE(ListenerManager::RemoveListener(ear, false));
    // Adding a listener to the custom list also gives the object a SoundPositioning component and
    // registers it with the engine.
    EXPECT_TRUE(ListenerManager::AddListener(ear, false));
    EXPECT_NE(ear->getComponent<SoundPositioning>(), nullptr);
    EXPECT_TRUE(engine.isRegistered(ear));
    ListenerManager::CustomListeners().Refresh(a);
    a->addComponent<SoundObject>();
    // The first Refresh ran before the object had its SoundObject and lowered the flag. Raising it
    // by hand gives the second Refresh a change to send.
    ListenerManager::CustomListeners().changed = true;
    ListenerManager::CustomListeners().Refresh(a);
    EXPECT_EQ(engine.listenersOf(a), std::vector<std::uint64_t>{engine.objectId(ear)});
    EXPECT_TRUE(ListenerManager::RemoveListener(ear, false));
}

TEST_F(AudioManagerTest, ListenerPlacement) {
    namespace sound = engine::sound;
    engine::GameObject* a = engine::GameObject::create("A");
    engine::GameObject* child = engine::GameObject::create("Child");
    child->transform()->setParent(a->transform());
    // The parent has no object component of its own, so the search for one goes down to this
    // child.
    auto* childObj = child->addComponent<sound::GameObjectComponent>();
    child->addComponent<sound::Listener>();

    audio->AddAkAudioListener(a);
    EXPECT_EQ(audio->listenerObject(), a);
    EXPECT_NE(a->getComponent<sound::Listener>(), nullptr);
    EXPECT_FALSE(childObj->isEnvironmentAware);  // first object component in the subtree

    // The same object again changes nothing.
    auto* own = a->addComponent<sound::GameObjectComponent>();
    audio->AddAkAudioListener(a);
    EXPECT_TRUE(own->isEnvironmentAware);
    EXPECT_EQ(a->getComponents<sound::Listener>().size(), 1u);

    // A main camera takes the place of the given object; the old object loses its listener and
    // object components, its children keep theirs.
    engine::GameObject* cam = engine::GameObject::create("Camera");
    // The tag and the Camera component together make this the main camera, which is then preferred
    // to the object passed in.
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>();
    auto* camObj = cam->addComponent<sound::GameObjectComponent>();
    audio->AddAkAudioListener(a);
    EXPECT_EQ(audio->listenerObject(), cam);
    EXPECT_FALSE(camObj->isEnvironmentAware);
    EXPECT_EQ(a->getComponent<sound::Listener>(), nullptr);
    EXPECT_EQ(a->getComponent<sound::GameObjectComponent>(), nullptr);
    EXPECT_NE(child->getComponent<sound::Listener>(), nullptr);
    EXPECT_NE(child->getComponent<sound::GameObjectComponent>(), nullptr);

    // The explicit form places it on the object even with a main camera.
    audio->AddAkAudioListener(a, false);
    EXPECT_EQ(audio->listenerObject(), a);
    audio->RemoveAudioListener();
    EXPECT_EQ(audio->listenerObject(), nullptr);
}

TEST_F(AudioManagerTest, PositioningSendsOnlyWhenMovedOrTurned) {
    engine::GameObject* o = engine::GameObject::create("Mover");
    o->addComponent<SoundPositioning>();
    world.step(0.016);
    // Taken after the first step, so that whatever is sent when the component begins does not
    // enter the counts below.
    int base = engine.positionCount(o);
    world.step(0.016);
    world.step(0.016);
    EXPECT_EQ(engine.positionCount(o), base);  // still: nothing

    o->transform()->setPosition({1, 0, 2});
    world.step(0.016);
    EXPECT_EQ(engine.positionCount(o), base + 1);
    EXPECT_EQ(engine.position(o)->position, glm::vec3(1, 0, 2));

    // A quarter turn about the vertical axis moves the forward vector from (0, 0, 1) to (1, 0, 0),
    // hence the x of 1 expected below.
    o->transform()->setEulerAngles({0, 90, 0});  // a turn
    world.step(0.016);
    EXPECT_EQ(engine.positionCount(o), base + 2);
    EXPECT_NEAR(engine.position(o)->forward.x, 1.f, 1e-6f);

    glm::quat roll = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 0, 1));  // about its own forward
    // Multiplying on the right turns the object in its own frame. A roll about its own forward
    // axis leaves position and forward vector as they were, so nothing is sent and the count stays
    // at base + 2.
    o->transform()->setRotation(o->transform()->rotation() * roll);
    world.step(0.016);
    EXPECT_EQ(engine.positionCount(o), base + 2);
}

TEST_F(AudioManagerTest, PositionedOneShotCountsRegistrations) {
    engine::GameObject* loose = engine::GameObject::create("Loose");
    loose->transform()->setPosition({3, 0, 0});
    std::uint32_t id = audio->PlaySoundAtGameObjPositioning("Play_Land", loose);
    EXPECT_NE(id, 0u);
    // The playing entry keeps the object's id even though the object is no longer registered.
    EXPECT_EQ(last()->object, engine.objectId(loose));
    EXPECT_FALSE(engine.isRegistered(loose));  // unregistered at once
    EXPECT_EQ(count("RegisterGameObj"), 1u);
    EXPECT_EQ(count("UnregisterGameObj"), 1u);

    // A piece model with a SoundObject stays registered, and its later posts work.
    engine::GameObject* piece = engine::GameObject::create("Piece");
    piece->addComponent<SoundObject>();
    // The SoundObject holds one registration and the one-shot adds a second, then gives it back:
    // 1, 2, 1. The engine drops the piece when the component is destroyed and the count reaches 0.
    EXPECT_NE(audio->PlaySoundAtGameObjPositioning("Play_Jump", piece), 0u);
    EXPECT_TRUE(engine.isRegistered(piece));
    EXPECT_NE(audio->PlaySound("Play_Hit", piece), 0u);
    engine::destroyNow(piece->getComponent<SoundObject>());
    EXPECT_FALSE(engine.isRegistered(piece));

    // A stopped engine: no unregister is sent.
    engine::GameObject* late = engine::GameObject::create("Late");
    late->addComponent<SoundObject>();
    // Stopping the engine comes before destroying the object, so "Term()" must remain the last
    // call on record.
    engine.term();
    engine::destroyNow(late);
    EXPECT_EQ(engine.calls().back(), "Term()");
}

TEST_F(AudioManagerTest, GlobalSoundObjRegistersAndIsKeptAcrossLoads) {
    engine::GameObject* g = engine::GameObject::create("Facade");
    g->addComponent<GlobalSoundObj>();
    EXPECT_EQ(engine.registeredName(g), "Global SoundObject");
    EXPECT_TRUE(g->keptAcrossLoads());
    // Called on the component itself, this must also end the registration it made.
    g->getComponent<GlobalSoundObj>()->Destroy();
    EXPECT_FALSE(engine.isRegistered(g));
}

}  // namespace
