// The engine's own components take their fields from templates.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/assets/object_tree.h"
#include "platform/engine/animator.h"
#include "platform/engine/collider.h"
#include "platform/engine/legacy_clip_player.h"
#include "platform/engine/log.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"

namespace {

// A parent with an animator, a body and a trigger box, and a child whose last component has text
// where a size belongs. That one bad value lets the same document show that an error stays
// confined to its field.
const char* kModel = R"({"name": "hero", "layer": 9, "components": [
    {"type": "engine.Animator", "fields": {
        "layers": [{"name": "Base", "states": [{"name": "idle", "clip": "idle01", "wrapMode": 2}]}],
        "parameters": [{"name": "attackSpeed", "type": "float", "value": 1}]}},
    {"type": "engine.RigidBody"},
    {"type": "engine.BoxCollider", "fields": {"center": [0, 1, 0], "size": [1, 2, 1], "isTrigger": true,
                                              "material": "wood"}}],
  "children": [{"name": "fx", "components": [
    {"type": "engine.ParticleSystem", "fields": {"looping": false, "duration": 2, "playOnAwake": true}},
    {"type": "engine.SphereCollider", "fields": {"radius": 0.25}},
    {"type": "engine.BoxCollider", "fields": {"size": "big"}}]}]})";

TEST(EngineComponentFieldsTest, TemplatesFillTheEngineComponents) {
    engine::World world;
    engine::Log::Capture log;
    auto t = engine::assets::Template::parse("hero.prefab", engine::Bytes(kModel, kModel + std::strlen(kModel)));
    engine::GameObject* o = t->instantiate();
    auto* a = o->getComponent<engine::Animator>();
    ASSERT_NE(a, nullptr);
    // The animator already has its clip right after instantiate, with no frame stepped.
    EXPECT_EQ(a->currentClip()->name, "idle01");
    EXPECT_FLOAT_EQ(a->getFloat("attackSpeed"), 1);
    auto* box = o->getComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->sharedMaterial->name(), "wood");
    // No frame is needed before the query either. The box is centred at y 1 and is 2 high, so its
    // top is at 1 + 1 = 2, and a ray starting at y 5 travels 5 - 2 = 3. The hit also shows that
    // this query reports triggers. The child's sphere reaches only y 0.25, so it lies behind the
    // box.
    auto hit = engine::Physics::raycast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 3.f, 1e-5f);  // box top at y 2
    engine::GameObject* fx = o->transform()->find("fx")->gameObject();
    // playOnAwake has to take effect after the fields are applied, or the system would wake with
    // its default and stay silent.
    EXPECT_TRUE(fx->getComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FLOAT_EQ(fx->getComponent<engine::SphereCollider>()->radius, 0.25f);
    EXPECT_TRUE(log.contains("field size must hold 3 numbers"));  // a bad field is logged, the rest stands
}

// A bad value or a field the component does not know is one warning naming the component, the
// field and the template; the component's other fields still apply, and so do later components.
TEST(EngineComponentFieldsTest, BadAndUnknownFieldsWarnOnceEachAndTheRestApplies) {
    engine::World world;
    engine::Log::Capture log;
    // Holds two kinds of mistake: looping has a number where a bool belongs, while colour and mass
    // are fields their components do not have. Good fields stand after the bad ones, so stopping
    // at the first error would show.
    const std::string doc = R"({"name": "fx", "components": [
        {"type": "engine.ParticleSystem", "fields": {"looping": 3, "duration": 2, "colour": "red", "playOnAwake": true}},
        {"type": "engine.RigidBody", "fields": {"mass": 2}},
        {"type": "engine.LegacyClipPlayer", "fields": {"clip": "spin"}}]})";
    auto t = engine::assets::Template::parse("fx.prefab", engine::Bytes(doc.begin(), doc.end()));
    engine::GameObject* o = t->instantiate();
    auto* p = o->getComponent<engine::ParticleSystem>();
    // The refused value 3 leaves the default in place.
    EXPECT_TRUE(p->looping);
    EXPECT_FLOAT_EQ(p->duration, 2);
    EXPECT_TRUE(p->playOnAwake);
    // The third component still gets its clip although both before it had bad fields.
    EXPECT_EQ(o->getComponent<engine::LegacyClipPlayer>()->clip, "spin");
    // Keeps only the lines about fields, so that other messages in the log cannot upset the exact
    // comparison.
    std::vector<std::string> warnings;
    for (auto& l : log.lines())
        if (l.text.find("fields of") != std::string::npos) warnings.push_back(l.text);
    // Compares text, number and order: one warning for each bad field, in the order of the
    // components.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"fields of engine.ParticleSystem in fx.prefab: field looping must be a bool",
                                        "fields of engine.ParticleSystem in fx.prefab: unknown field colour",
                                        "fields of engine.RigidBody in fx.prefab: unknown field mass"}));
    for (auto& l : log.lines())
        if (l.text.find("fields of") != std::string::npos) {
            EXPECT_EQ(l.level, engine::LogLevel::Warning) << l.text;
        }
}

// A live tree copied through its fields keeps every value, references into the tree included.
TEST(EngineComponentFieldsTest, CopiesCarryTheFieldsTheyWriteBack) {
    engine::World world;
    // The events and transitions sit inside a state inside a layer, so the copy has to carry
    // nested lists and not just plain values. The state hit is the target of a transition, and
    // names idle as its next.
    const std::string doc = R"({"name": "hero", "components": [{"type": "engine.Animator", "fields": {
        "layers": [{"name": "Base", "states": [{"name": "idle", "wrapMode": 2, "length": 2,
                    "events": [{"time": 0.5, "function": "Attack", "int": 3}], "transitions": [{"trigger": "hit", "to": "hit"}]},
                   {"name": "hit", "next": "idle"}]}],
        "parameters": [{"name": "hit", "type": "trigger"}]}}]})";
    auto t = engine::assets::Template::parse("hero.prefab", engine::Bytes(doc.begin(), doc.end()));
    engine::GameObject* o = t->instantiate();
    // Copies the live object and not the template, so the values travel by being written out from
    // one component and read into the other.
    engine::GameObject* copy = engine::assets::instantiateCopy(*o);
    auto* a = copy->getComponent<engine::Animator>();
    ASSERT_NE(a, nullptr);
    // Each side is written relative to its own root, which makes references inside the two trees
    // come out the same. Comparing the written fields covers them all without listing them here.
    EXPECT_EQ(a->writeFields(copy), o->getComponent<engine::Animator>()->writeFields(o));
    // Equality above would also hold if both sides wrote nothing, so one deep value is checked
    // against the document.
    EXPECT_EQ(a->layers()[0].states[0].events[0].function, "Attack");
}

}  // namespace
