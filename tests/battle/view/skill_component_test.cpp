// Skill playback on a piece's model: casts, clip events, hits and buff effects, with recording
// stand-ins for the effect and animation players and the real effect pool for buff effects.
#include "battle/view/skill_component.h"

#include <sstream>

#include <gtest/gtest.h>

#include "battle/view/animation_event_listener.h"
#include "battle/view/effect_recycler.h"
#include "battle/view/i_animation.h"
#include "platform/engine/animator.h"
#include "platform/engine/component_registry.h"
#include "resources/effect_resource.h"
#include "resources/resource_fixture.h"
#include "resources/table_resource.h"
#include "resources/tables/effect.pb.h"
#include "resources/tables/skill.pb.h"
#include "support/table_files.h"

namespace {

using engine::GameObject;
using GameSceneView::Skill::SkillComponent;
using TT = GameSceneView::Skill::TargetType;

// Shared by the fakes on both models, so one comparison covers who played what and in which order.
// It outlives a test, so the fixture empties it first.
std::vector<std::string> calls;

// Records a request instead of loading anything, and keeps its callback in pending until a test
// delivers an object. The using line keeps the other overloads of Play visible, which the override
// would hide.
class FakeEffect : public engine::Component, public GameSceneView::IEffect {
public:
    using IEffect::Play;
    void Play(std::uint32_t id, TargetType type, GameObject* target, const glm::vec3& point, float speed,
              Callback cb) override {
        std::ostringstream s;
        s << name() << " effect " << id << " type " << static_cast<int>(type) << " " << (target ? target->name() : "-")
          << " " << point.x << " " << speed;
        calls.push_back(s.str());
        if (cb) pending.push_back(std::move(cb));
    }
    void InitPlayerUID(std::uint64_t) override {}
    std::vector<Callback> pending;
};

class FakeAnimation : public engine::Component, public GameSceneView::IAnimation {
public:
    void SetInt(const std::string&, int) override {}
    void SetTrigger(const std::string&) override {}
    void Play(const std::string& n) override { calls.push_back(name() + " play " + n); }
    void OnReset() override {}
    void SetAttackSpeed(float s) override {
        std::ostringstream o;
        o << name() << " attackSpeed " << s;
        calls.push_back(o.str());
    }
};

class SkillComponentTest : public ResourceFixture {
protected:
    SkillComponentTest() {
        calls.clear();
        // The prefab below names this component as text, so the type has to be registered before
        // an instance is made.
        engine::ComponentRegistry::instance().add<GameSceneView::EffectRecycler>();
        install.archive("effects.ab", {{"Aura.prefab", R"({"name":"Aura","components":[
            {"type":"GameSceneView.EffectRecycler","fields":{"lifeTime":1}}]})"}});
        cfg::Effect::tb effects;
        auto* aura = effects.add_effect();
        aura->set_id(30);
        aura->set_effect("Aura");
        load("effect", effects);

        cfg::Skill::tb skills;
        // Skill 10 has animation and effect and is a basic attack, 11 lacks the animation, 12 the
        // effect.
        auto skill = [&](uint32_t id, const char* animation, uint32_t effect, uint32_t type, uint32_t isattack) {
            auto* r = skills.add_skill();
            r->set_id(id);
            r->set_animation(animation);
            r->set_effect(effect);
            r->set_targettype(type);
            r->set_isattack(isattack);
            r->set_flyspeed(2);
        };
        skill(10, "attack", 20, 1, 1);
        skill(11, "", 21, 2, 0);
        skill(12, "cast", 0, 1, 0);
        auto buff = [&](uint32_t id, uint32_t effect) {
            auto* r = skills.add_buff();
            r->set_id(id);
            r->set_effect(effect);
        };
        buff(7, 30);
        buff(8, 0);
        load("skill", skills);
        pool = loader<EffectResource>();
        me = model("me");
        target = model("target");
    }
    template <class Tb>
    void load(const char* file, const Tb& tb) {
        testsupport::loadTable(*tables(), file, tb);
    }
    TableResource* tables() {
        if (!tables_) tables_ = loader<TableResource>();
        return tables_;
    }
    // A piece root with its model below: the model carries the players and the skill component.
    SkillComponent* model(const char* name) {
        // Root and model share a name, so a recorded line reads the same whichever of them it
        // refers to. The fake players go on before SkillComponent, which picks them up.
        GameObject* root = GameObject::create(name);
        GameObject* m = GameObject::create(name);
        m->transform()->setParent(root->transform(), false);
        m->addComponent<FakeEffect>();
        m->addComponent<FakeAnimation>();
        m->addComponent<GameSceneView::AnimationEventListener>();
        return m->addComponent<SkillComponent>();
    }
    FakeEffect* fx(SkillComponent* s) { return s->gameObject()->getComponent<FakeEffect>(); }
    // Steps up to ten frames for a load. An instance already in the pool arrives during the call,
    // and then no frame passes.
    GameObject* fetch() {
        GameObject* got = nullptr;
        pool->FetchEffectGameObject(30, [&](GameObject* o) { got = o; });
        for (int i = 0; i < 10 && !got; ++i) frames(1);
        return got;
    }
    // Hands the oldest pending buff request the next instance from the pool.
    GameObject* arrive(SkillComponent* s) {
        // Needs a pending request. The callback is moved out and its slot erased before it runs,
        // so a request it might queue cannot upset the erase.
        auto cb = std::move(fx(s)->pending.front());
        fx(s)->pending.erase(fx(s)->pending.begin());
        GameObject* go = fetch();
        cb(go);
        return go;
    }
    bool pooled(GameObject* go) {
        for (auto& r : pool->cacheEffect[30])
            if (r.get() == go) return true;
        return false;
    }

    TableResource* tables_ = nullptr;
    EffectResource* pool = nullptr;
    SkillComponent* me = nullptr;
    SkillComponent* target = nullptr;
};

TEST_F(SkillComponentTest, CastsPlayTheirAnimationAndEffect) {
    GameObject* t = target->gameObject()->transform()->parent()->gameObject();
    struct Case {
        uint32_t skill;
        std::vector<std::string> calls;
    } cases[] = {
        {10, {"me play attack", "me attackSpeed 1.5", "me effect 20 type 1 target 3 2"}},
        {11, {"me effect 21 type 2 target 3 2"}},  // no animation: the effect still plays
        {12, {"me play cast"}},                    // not a basic attack: attack speed untouched
        {99, {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        me->CastSkill(c.skill, t, {3, 0, 0}, 1.5f);
        EXPECT_EQ(calls, c.calls) << c.skill;
        EXPECT_EQ(me->curSkillID, c.skill);
    }
    EXPECT_TRUE(log.contains("技能动画不存在!  skillID:11"));
    EXPECT_TRUE(log.contains("CastSkill skillItem is null99"));

    me->CastSkill(10, t, {3, 0, 0}, 1);
    calls.clear();
    // Skill 0, unlike the unknown 99, is turned away before anything is stored, so skill, target
    // and point of the cast before it remain.
    me->CastSkill(0);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.contains("CastSkill skill == 0"));
    EXPECT_EQ(me->curSkillID, 10u);
    EXPECT_EQ(me->targetObject.get(), t);
    EXPECT_EQ(me->targetPoint.x, 3);
}

TEST_F(SkillComponentTest, ClipEventsUseTheLastCast) {
    auto& listener = *me->animationEventListener.get();
    // Nothing has been cast yet, so the current skill is 0 and the event has no row to take its
    // settings from.
    listener.OnPlaySkillEffect(5);
    EXPECT_TRUE(log.contains("GetSkillItem skillID == 0"));
    EXPECT_TRUE(log.contains("animationEventListener OnPlaySkillEffect skillItem is null curSkillID:0    a:5"));
    EXPECT_TRUE(calls.empty());

    GameObject* t = target->gameObject()->transform()->parent()->gameObject();
    me->CastSkill(12, t, {4, 0, 0}, 1);
    calls.clear();
    // The effect id 5 comes from the clip event; type, target, point and speed come from skill 12
    // and its cast. OnAttack reaches the target's own component, which plays its hit and then
    // effect 9 with no target.
    listener.OnPlaySkillEffect(5);
    listener.OnAttack(9);
    EXPECT_EQ(calls, (std::vector<std::string>{"me effect 5 type 1 target 4 2", "target play hit",
                                               "target effect 9 type 0 - 0 0"}));

    calls.clear();
    // The component refers to the target without keeping it alive; once it is destroyed, an attack
    // event does nothing.
    engine::destroyNow(t);
    listener.OnAttack(9);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SkillComponentTest, HitReactions) {
    me->BeHit(0);
    EXPECT_EQ(calls, std::vector<std::string>{"me play hit"});
    calls.clear();
    // The form with attacker and skill requires both: a 0 in either place logs and plays nothing,
    // not even the hit animation.
    me->BeHit(0, 1, 9);
    me->BeHit(1, 0, 9);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.contains("BeHit attackerID == 0"));
    EXPECT_TRUE(log.contains("BeHit skillID == 0"));
}

TEST_F(SkillComponentTest, BindsClipEventsOfAStateMachineWithoutListener) {
    GameObject* m = GameObject::create("bare");
    GameObject* body = GameObject::create("body");
    body->transform()->setParent(m->transform(), false);
    body->addComponent<engine::Animator>();
    auto* s = m->addComponent<SkillComponent>();
    ASSERT_NE(s->animationEventListener.get(), nullptr);
    // The listener goes on the object that has the Animator, not on the one with the skill
    // component. The players, missing here too, are supplied as well.
    EXPECT_EQ(s->animationEventListener->gameObject(), body);
    EXPECT_NE(s->effect, nullptr);
    EXPECT_NE(s->anim, nullptr);
}

TEST_F(SkillComponentTest, OneEffectPerBuff) {
    // Both requests go out before anything arrives. The first arrival is held, and the second
    // takes its place and sends it back to the pool.
    me->AddBuff(7);
    me->AddBuff(7);
    GameObject* first = arrive(me);
    GameObject* second = arrive(me);
    ASSERT_NE(first, second);
    EXPECT_TRUE(pooled(first));
    EXPECT_EQ(me->buffEffects.size(), 1u);
    EXPECT_EQ(me->buffEffects.at(7).object.get(), second);

    me->RemoveBuff(99);  // never added
    EXPECT_EQ(me->buffEffects.size(), 1u);
    me->RemoveBuff(7);
    EXPECT_TRUE(me->buffEffects.empty());
    EXPECT_TRUE(pooled(second));

    calls.clear();
    me->AddBuff(8);  // no effect configured
    me->AddBuff(0);
    me->AddBuff(98);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.contains("AddBuff buff == 0 "));
    // AddBuff turns 0 away itself, so the table lookup and its own message are not reached.
    EXPECT_FALSE(log.contains("GetBuffItem buffID == 0"));
    EXPECT_TRUE(log.contains("AddBuff item  is null : 98 扣策划工钱！！！没有找到Buff数据。id:98"));
}

TEST_F(SkillComponentTest, ArrivalAfterRemoveOrResetGoesBack) {
    for (bool reset : {false, true}) {
        me->AddBuff(7);
        if (reset) me->OnReset();
        else me->RemoveBuff(7);
        // The request was made before the buff went away, so its object is not held but pooled
        // again, for a removal as for a reset.
        GameObject* late = arrive(me);
        EXPECT_TRUE(me->buffEffects.empty()) << reset;
        EXPECT_TRUE(pooled(late)) << reset;
    }
    // A request made after the removal is kept.
    me->AddBuff(7);
    GameObject* kept = arrive(me);
    EXPECT_EQ(me->buffEffects.at(7).object.get(), kept);
    me->OnReset();
    EXPECT_TRUE(me->buffEffects.empty());
    EXPECT_TRUE(pooled(kept));
}

TEST_F(SkillComponentTest, HolderGivesBackOnlyItsOwnUse) {
    me->AddBuff(7);
    GameObject* aura = arrive(me);
    frames(40);  // its own lifetime takes it back to the pool
    ASSERT_TRUE(pooled(aura));
    GameObject* other = fetch();  // handed to another piece
    // The rest proves something only if the pool hands out the same object again.
    ASSERT_EQ(other, aura);
    // The component still has an entry for the aura, but that entry stands for an earlier use.
    // Object identity is not enough here: the use generation stored with it differs, so the aura
    // stays with its new owner.
    me->RemoveBuff(7);
    EXPECT_FALSE(pooled(aura));
    EXPECT_TRUE(aura->activeSelf());
}

// With the standard effect player, a pooled buff effect is held at once; a loaded one on arrival.
TEST_F(SkillComponentTest, StandardPlayerHandsPooledBuffEffectsOverAtOnce) {
    // No fake players are added, so the component gets a real one, which loads through the pool.
    SkillComponent* s = GameObject::create("standard")->addComponent<SkillComponent>();
    s->AddBuff(7);
    s->RemoveBuff(7);  // before the load arrives: it goes back
    frames(5);
    EXPECT_TRUE(s->buffEffects.empty());
    // The late instance was pooled, not dropped, and gives the next AddBuff something to take at
    // once.
    ASSERT_EQ(pool->cacheEffect.at(30).size(), 1u);
    GameObject* aura = pool->cacheEffect.at(30).front().get();

    s->AddBuff(7);  // no frame in between
    ASSERT_EQ(s->buffEffects.size(), 1u);
    EXPECT_EQ(s->buffEffects.at(7).object.get(), aura);
    // The generation of the present use is stored with the object, which later tells whether the
    // holder's use is still running.
    EXPECT_EQ(s->buffEffects.at(7).generation, pool->useGeneration(aura));
    EXPECT_TRUE(aura->activeSelf());
    s->AddBuff(7);  // nothing pooled: the held one stays until the new one arrives
    EXPECT_EQ(s->buffEffects.at(7).object.get(), aura);
    frames(5);
    EXPECT_NE(s->buffEffects.at(7).object.get(), aura);
    EXPECT_TRUE(pooled(aura));
}

}  // namespace
