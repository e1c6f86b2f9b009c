// Host classes seen from scripts: a small component hierarchy registered with the builder.
#include "platform/lua/class.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/lua/vm.h"

namespace {

// Base of the small hierarchy. Its starting values feed the numbers expected further down: hp_ is
// 10, so add(1) gives 11 and add(1, 2) gives 13. The three add overloads differ by argument count
// or by type, so a script call has to be matched on both.
class Unit : public engine::Component {
public:
    int hp() const { return hp_; }
    void setHp(int v) { hp_ = v; }
    virtual std::string kind() const { return "unit"; }
    int add(int a) { return hp_ + a; }
    int add(int a, int b) { return hp_ + a + b; }
    std::string add(const std::string& s) { return s + "!"; }
    int camp = 1;
    engine::Event<int> OnHit;
    // Shared by the whole process, not per test, so a value written from a script outlives the VM
    // that wrote it.
    static int created;

private:
    int hp_ = 10;
};
int Unit::created = 7;

// Overrides kind() so that a call through Unit's binding shows virtual dispatch, and adds level(),
// which must not show up on a plain Unit.
class Hero : public Unit {
public:
    std::string kind() const override { return "hero"; }
    int level() const { return 3; }
};

// A plain object owned by a component (lives as long as its owner).
struct Part {
    int size = 2;
};

// An owner whose death the test decides.
struct Owner : engine::EngineObject {
    // Marks the owner dead while its memory stays valid, so a test can end an owned object's life
    // without moving or freeing it.
    void kill() { markDead(); }
};

// A world and a script VM, with helpers to run and set script values.
struct Scripts {
    // Declared before vm, so members being destroyed in reverse order, the VM goes first and the
    // world is still there while it does.
    engine::World world;
    lua::Vm vm;

    // The deduced type T selects how the value is pushed, which is why callers pass Unit*, const
    // Unit*, shared_ptr or Owned on purpose. lua_setglobal pops the value, leaving the stack as it
    // was.
    template <class T>
    void set(const char* name, T v) {
        lua::push(vm.state(), v);
        lua_setglobal(vm.state(), name);
    }
    // Takes an expression, not a statement, because "return " is put in front of it; assignments
    // go through vm.doString. Only the first result is kept.
    engine::Value eval(const std::string& expr) { return vm.doString("return " + expr).at(0); }
    // Runs the code under pcall inside the script, so a raised error comes back as text instead of
    // leaving doString. Code that raises nothing yields "nil", or its own return value as text, so
    // a check for a message then fails.
    std::string error(const std::string& code) {
        auto r = vm.doString("local ok, e = pcall(function() " + code + " end) return tostring(e)");
        return r.at(0).as<std::string>();
    }
};

// Scripts is a base class, so the world and the VM exist before the member initializers below
// create the game object and its two components.
struct Fixture : ::testing::Test, Scripts {
    engine::GameObject* go = engine::GameObject::create("units");
    Unit* unit = go->addComponent<Unit>();
    Hero* hero = go->addComponent<Hero>();

    Fixture() {
        lua::Module game(vm, "Game.Units");
        // Repeating the name "add" builds up one overload set; each static_cast picks the C++
        // overload to bind. A lambda taking Unit& first, as "twice" does, is called from scripts
        // like a method.
        lua::Class<Unit>(game, "Unit")
            .method("kind", &Unit::kind)
            .method("add", static_cast<int (Unit::*)(int)>(&Unit::add))
            .method("add", static_cast<int (Unit::*)(int, int)>(&Unit::add))
            .method("add", static_cast<std::string (Unit::*)(const std::string&)>(&Unit::add))
            .method("twice", [](Unit& u, int x) { return 2 * x + u.hp(); })
            .property("hp", &Unit::hp, &Unit::setHp)
            .readonly("camp", &Unit::camp)
            .staticProperty(
                "created", [] { return Unit::created; }, [](int v) { Unit::created = v; })
            .staticReadonly("max", [] { return 99; })
            .staticFn("make", [](int v) { return v * 10; })
            .event("OnHit", &Unit::OnHit)
            .eq();
        // The second template argument links Hero to Unit, so only level needs registering here;
        // kind, hp and the statics are reached through the base.
        lua::Class<Hero, Unit>(game, "Hero").method("level", &Hero::level);
        lua::Class<Part>(game, "Part").property("size", &Part::size);
        set("unit", unit);
        set("hero", static_cast<Unit*>(hero));  // pushed as its dynamic class
    }
};

// Each test registers its own classes, in its own order, on a bare VM.
struct ClassOrder : ::testing::Test, Scripts {};

using engine::Value;

TEST_F(Fixture, MembersResolveThroughTheBaseChain) {
    EXPECT_EQ(eval("hero:kind()"), Value("hero"));  // virtual through the base's method
    EXPECT_EQ(eval("hero:level()"), Value(std::int64_t{3}));
    EXPECT_EQ(eval("hero.hp"), Value(std::int64_t{10}));
    vm.doString("hero.hp = 25");
    EXPECT_EQ(hero->hp(), 25);
    // 2 * 4 + 10 = 18.
    EXPECT_EQ(eval("unit:twice(4)"), Value(std::int64_t{18}));
    // Reading a name the class lacks gives nil, whereas writing one raises an error.
    EXPECT_TRUE(eval("unit.level == nil").as<bool>());
    // The function is looked up on Hero's class table and given its receiver explicitly, so class
    // tables must resolve inherited methods as instances do.
    EXPECT_EQ(eval("Game.Units.Hero.kind(hero)"), Value("hero"));
}

// Module order can name a derived class before its base: the base's members, its own base's
// and later additions reach the derived class, which keeps what it declares itself.
TEST_F(ClassOrder, ABaseRegisteredAfterItsDerivedClass) {
    engine::GameObject* go = engine::GameObject::create("late");
    Hero* hero = go->addComponent<Hero>();
    lua::Module m(vm, "Late");
    // Hero names Unit as its base while Unit is still unregistered. Its own kind and max collide
    // with names Unit brings later and must survive that.
    lua::Class<Hero, Unit>(m, "Hero")
        .method("kind", [](Hero&) { return std::string("own"); })
        .staticReadonly("max", [] { return 1; });
    // Unit in turn names a base that is registered only afterwards, so members have to travel down
    // two levels once the chain is complete.
    lua::Class<Unit, engine::Component>(m, "Unit")
        .method("kind", &Unit::kind)
        .method("twice", [](Unit& u, int x) { return 2 * x + u.hp(); })
        .property("hp", &Unit::hp, &Unit::setHp)
        .staticReadonly("max", [] { return 99; })
        .staticFn("make", [](int v) { return v * 10; })
        .eq();
    lua::Class<engine::Component>(m, "Component").readonly("name", [](engine::Component& c) { return c.name(); });
    set("hero", hero);
    // 2 * 1 + 10 = 12, through a method added after Hero was registered.
    EXPECT_EQ(eval("hero:twice(1)"), engine::Value(std::int64_t{12}));
    EXPECT_EQ(eval("hero:kind()"), engine::Value("own"));
    vm.doString("hero.hp = 4");
    EXPECT_EQ(hero->hp(), 4);
    EXPECT_EQ(eval("hero.name"), engine::Value("late"));
    EXPECT_EQ(eval("Late.Hero.make(2)"), engine::Value(std::int64_t{20}));
    EXPECT_EQ(eval("Late.Hero.max"), engine::Value(std::int64_t{1}));
    EXPECT_TRUE(eval("hero == hero").as<bool>());
    // tostring of a function shows its identity, so equal text means Hero uses the very function
    // Unit holds, not a second wrapper.
    EXPECT_EQ(eval("tostring(Late.Unit.twice)"), eval("tostring(Late.Hero.twice)"));
    EXPECT_NE(eval("tostring(hero)").as<std::string>().find("Late.Hero"), std::string::npos);
    // A plain table as receiver must be refused, and the message must carry Unit's registered name
    // even though Unit was first known only as Hero's base.
    auto r = vm.doString("local ok, e = pcall(Late.Unit.twice, {}, 1) return tostring(e)");
    EXPECT_NE(r.at(0).as<std::string>().find("Late.Unit expected"), std::string::npos);
}

// A stand-in base that already has a derived class takes a base with properties: each property
// reaches both with its getter and its setter (read-only ones still raise), static properties
// too, and what the stand-in declares itself wins over the base.
TEST_F(ClassOrder, AStandInBaseTakesABaseWithProperties) {
    engine::GameObject* go = engine::GameObject::create("deep");
    Hero* hero = go->addComponent<Hero>();
    lua::Module m(vm, "Deep");
    // Here label has a setter and kind is a method; Unit redeclares both in another form below,
    // which tests that neither the old setter nor the old method leaks through.
    lua::Class<engine::Component>(m, "Component")
        .readonly("name", [](engine::Component& c) { return c.name(); })
        .property("enabled", &engine::Component::enabled, &engine::Component::setEnabled)
        .property(
            "label", [](engine::Component&) { return std::string("component"); },
            [](engine::Component&, std::string) {})
        .staticProperty(
            "created", [] { return Unit::created; }, [](int v) { Unit::created = v; })
        .method("kind", [](engine::Component&) { return std::string("component"); });
    lua::Class<Hero, Unit>(m, "Hero");
    lua::Class<Unit, engine::Component>(m, "Unit")
        .readonly("label", [](Unit&) { return std::string("unit"); })
        .property(
            "kind", [](Unit& u) { return u.kind(); }, [](Unit&, std::string) {});
    set("hero", hero);
    EXPECT_EQ(eval("hero.name"), engine::Value("deep"));
    EXPECT_NE(error("hero.name = 'x'").find("property 'name' is read-only"), std::string::npos);
    vm.doString("hero.enabled = false");
    EXPECT_FALSE(hero->enabled());
    EXPECT_EQ(eval("hero.enabled"), engine::Value(false));
    EXPECT_EQ(eval("hero.label"), engine::Value("unit"));
    // Component's label can be written, so this fails if only the getter was replaced and the
    // inherited setter stayed reachable.
    EXPECT_NE(error("hero.label = 'x'").find("property 'label' is read-only"), std::string::npos);
    EXPECT_EQ(eval("hero.kind"), engine::Value("hero"));  // a property over the base's method
    // The write goes through the most derived class table yet must reach the static setter
    // registered on Component, not store a plain field on Deep.Hero.
    vm.doString("Deep.Hero.created = 5");
    EXPECT_EQ(Unit::created, 5);
    EXPECT_EQ(eval("Deep.Unit.created"), engine::Value(std::int64_t{5}));
    // Puts the process-wide static back, since other tests expect to start from 7.
    Unit::created = 7;
}

// A class with methods only, and one that gains a setter and a static property after a derived
// class took its members: instances and class tables behave as for any other class.
TEST_F(ClassOrder, ClassesWithoutPropertiesAndPropertiesAddedLater) {
    engine::GameObject* go = engine::GameObject::create("plain");
    Hero* hero = go->addComponent<Hero>();
    lua::Module m(vm, "Plain");
    // The builder is kept in a variable so that members can be added to Unit after Hero has been
    // registered.
    lua::Class<Unit> unit(m, "Unit");
    unit.method("kind", &Unit::kind);
    lua::Class<Hero, Unit>(m, "Hero");
    lua::Class<Part>(m, "Part");  // never gains a static property
    set("hero", hero);
    EXPECT_EQ(eval("hero:kind()"), engine::Value("hero"));
    // The message names the object's own class, Plain.Hero, not the base.
    EXPECT_NE(error("hero.hp = 1").find("Plain.Hero has no property 'hp'"), std::string::npos);
    EXPECT_TRUE(eval("Plain.Hero.missing == nil").as<bool>());
    // Unlike instances, class tables accept new names, which are stored as ordinary fields.
    vm.doString("Plain.Hero.extra = 5");
    EXPECT_EQ(eval("Plain.Hero.extra"), engine::Value(std::int64_t{5}));
    EXPECT_TRUE(eval("type(getmetatable(hero)) == 'table' and getmetatable(Plain.Hero) ~= nil").as<bool>());

    // These are the first properties in this hierarchy. The hero userdata was pushed earlier, so
    // an existing object has to pick them up as well.
    unit.property("hp", &Unit::hp, &Unit::setHp)
        .staticProperty(
            "created", [] { return Unit::created; }, [](int v) { Unit::created = v; });
    vm.doString("hero.hp = 4");
    EXPECT_EQ(hero->hp(), 4);
    EXPECT_EQ(eval("hero.hp"), engine::Value(std::int64_t{4}));
    // Before the static property was added this would have stored a plain field, as with extra;
    // now it must call the setter. The extra field stored earlier has to survive the change.
    vm.doString("Plain.Hero.created = 12");
    EXPECT_EQ(Unit::created, 12);
    EXPECT_EQ(eval("Plain.Unit.created"), engine::Value(std::int64_t{12}));
    EXPECT_EQ(eval("Plain.Hero.extra"), engine::Value(std::int64_t{5}));
    EXPECT_NE(error("hero.nothing = 1").find("has no property 'nothing'"), std::string::npos);
    // Part has no static property called created, so the same assignment only stores a field on
    // its table and Unit::created stays 12.
    vm.doString("Plain.Part.created = 3");
    EXPECT_EQ(Unit::created, 12);
    EXPECT_EQ(eval("Plain.Part.created"), engine::Value(std::int64_t{3}));
    EXPECT_TRUE(eval("Plain.Part.extra == nil").as<bool>());
    Unit::created = 7;
}

// Overloads and names a class declares are its own: an overload added to a base after a derived
// class registered reaches the derived class, a name in an unrelated class stays apart, and what
// the derived class declares itself wins over a later member of its base.
TEST_F(ClassOrder, OverloadsAndDeclaredNamesStayWithTheirClass) {
    engine::GameObject* go = engine::GameObject::create("own");
    Hero* hero = go->addComponent<Hero>();
    lua::Module m(vm, "Own");
    lua::Class<Unit> unit(m, "Unit");
    // Only the one-argument overload exists when Hero is registered; the other two follow later.
    unit.method("add", static_cast<int (Unit::*)(int)>(&Unit::add));
    lua::Class<Hero, Unit>(m, "Hero").readonly("rank", [](Hero&) { return 5; });
    lua::Class<Part>(m, "Part").method("add", [](Part& p, int x) { return p.size + x; });
    // The new overloads must join the set Hero already sees. The rank method must not replace
    // Hero's read-only property of the same name, though it stays callable through Own.Unit.
    unit.method("add", static_cast<int (Unit::*)(int, int)>(&Unit::add))
        .method("add", static_cast<std::string (Unit::*)(const std::string&)>(&Unit::add))
        .method("rank", [](Unit&) { return 1; });
    set("hero", hero);
    set("part", std::make_shared<Part>());
    EXPECT_EQ(eval("hero:add(1)"), engine::Value(std::int64_t{11}));
    EXPECT_EQ(eval("hero:add(1, 2)"), engine::Value(std::int64_t{13}));
    EXPECT_EQ(eval("hero:add('go')"), engine::Value("go!"));
    // Part's size of 2 plus 1 is 3; mixing up the two classes' add functions would give another
    // result or an error.
    EXPECT_EQ(eval("part:add(1)"), engine::Value(std::int64_t{3}));
    EXPECT_EQ(eval("hero.rank"), engine::Value(std::int64_t{5}));
    EXPECT_EQ(eval("Own.Unit.rank(hero)"), engine::Value(std::int64_t{1}));
    EXPECT_NE(error("return hero:add({})").find("no overload of 'add'"), std::string::npos);
}

// One argument leaves two candidates, int and string, so type decides between them; two arguments
// leave a single one. A table fits none and raises an error.
TEST_F(Fixture, OverloadsPickByArityThenType) {
    EXPECT_EQ(eval("unit:add(1)"), Value(std::int64_t{11}));
    EXPECT_EQ(eval("unit:add(1, 2)"), Value(std::int64_t{13}));
    EXPECT_EQ(eval("unit:add('go')"), Value("go!"));
    EXPECT_NE(error("unit:add({})").find("no overload of 'add'"), std::string::npos);
}

TEST_F(Fixture, ReadOnlyAndStaticProperties) {
    // camp is a writable int in C++; the read-only rule comes from its registration alone, and the
    // refused write must leave the value untouched.
    EXPECT_NE(error("unit.camp = 2").find("property 'camp' is read-only"), std::string::npos);
    EXPECT_EQ(unit->camp, 1);
    EXPECT_EQ(eval("Game.Units.Unit.created"), Value(std::int64_t{7}));
    vm.doString("Game.Units.Unit.created = 8");
    EXPECT_EQ(Unit::created, 8);
    EXPECT_EQ(eval("Game.Units.Hero.max"), Value(std::int64_t{99}));
    EXPECT_NE(error("Game.Units.Unit.max = 1").find("read-only"), std::string::npos);
    EXPECT_EQ(eval("Game.Units.Unit.make(4)"), Value(std::int64_t{40}));
    EXPECT_NE(error("unit.nothing = 1").find("has no property 'nothing'"), std::string::npos);
}

TEST_F(Fixture, IdentityAndEquality) {
    set("again", unit);
    // rawequal bypasses any equality metamethod, so this holds only if both pushes produced the
    // same userdata. The pushes as Hero* and const Unit* below must find that userdata too.
    EXPECT_TRUE(eval("rawequal(unit, again)").as<bool>());  // one userdata per object
    set("heroAsHero", hero);
    EXPECT_TRUE(eval("rawequal(hero, heroAsHero)").as<bool>());
    set("constHero", static_cast<const Unit*>(hero));
    EXPECT_TRUE(eval("rawequal(hero, constHero)").as<bool>());
    EXPECT_TRUE(eval("unit ~= hero").as<bool>());
    // The comma expression pushes the global first and then yields -1, so the value is on top of
    // the stack when get reads it. The pop below restores the stack.
    EXPECT_EQ(lua::get<Unit*>(vm.state(), (lua_getglobal(vm.state(), "hero"), -1)), hero);
    lua_pop(vm.state(), 1);
}

TEST_F(Fixture, WrongUserdataIsAnArgumentError) {
    set("part", std::make_shared<Part>());
    // The dot call passes unit as an explicit receiver: a base object must not be accepted where
    // the derived class is required.
    EXPECT_NE(
        error("hero.level(unit)").find("bad argument #1 to 'level' (Game.Units.Hero expected, got Game.Units.Unit)"),
        std::string::npos);
    EXPECT_NE(error("unit.kind(part)").find("Game.Units.Unit expected, got Game.Units.Part"), std::string::npos);
    // This userdata comes from Lua's own io library and has no registered class, so the message
    // falls back to the bare type name.
    EXPECT_NE(error("unit.kind(io.stdout)").find("Game.Units.Unit expected, got userdata"), std::string::npos);
    EXPECT_NE(error("unit.kind(engine.Vector3.New())").find("got engine.Vector3"), std::string::npos);
    // 1.5 is a number but not an integer, so the int overload refuses it instead of truncating,
    // and the string overload does not take numbers.
    EXPECT_NE(error("unit:add(1.5)").find("no overload"), std::string::npos);
    // The receiver counts as argument 1, so the assigned value is reported as argument 2.
    EXPECT_NE(error("unit.hp = 'x'").find("bad argument #2 to 'hp' (int32 expected, got string)"), std::string::npos);
}

TEST_F(Fixture, DestroyedObjectsRaiseAndReadNull) {
    EXPECT_FALSE(eval("IsNull(unit)").as<bool>());
    // The script global still holds its userdata afterwards; each later access has to notice that
    // the host object is gone.
    engine::destroyNow(unit);
    // The property error is compared whole and carries no position, while the method call below
    // has the script location in front.
    EXPECT_EQ(error("return unit.hp"), "object destroyed");
    EXPECT_EQ(error("unit:kind()"), "(host):1: object destroyed");  // where the script called it
    EXPECT_TRUE(eval("IsNull(unit)").as<bool>());
    EXPECT_TRUE(eval("IsNull(nil)").as<bool>());
    EXPECT_FALSE(eval("IsNull(hero)").as<bool>());
}

// Part stays at one address throughout and only its owner changes, so a lookup by address alone
// would hand the dead box back for the second owner.
TEST_F(Fixture, AReusedAddressGetsAFreshBox) {
    Part part;
    Owner first, second;
    set("a", lua::Owned<Part>(&part, &first));
    set("b", lua::Owned<Part>(&part, &first));
    EXPECT_TRUE(eval("rawequal(a, b)").as<bool>());
    first.kill();
    EXPECT_EQ(error("return a.size"), "object destroyed");
    set("c", lua::Owned<Part>(&part, &second));  // same address, new life
    EXPECT_FALSE(eval("rawequal(a, c)").as<bool>());
    EXPECT_EQ(eval("c.size"), Value(std::int64_t{2}));
}

TEST_F(Fixture, EventsTakeFunctionsWithPlusAndMinus) {
    // The read yields the event, plus subscribes the function, and the assignment back is accepted
    // although OnHit was registered as an event and not as a property.
    vm.doString(R"(
        hits = {}
        function onHit(n) hits[#hits + 1] = n end
        unit.OnHit = unit.OnHit + onHit
    )");
    unit->OnHit(5);
    EXPECT_EQ(eval("hits[1]"), Value(std::int64_t{5}));
    vm.doString("unit.OnHit = unit.OnHit - onHit");
    EXPECT_TRUE(unit->OnHit.empty());
    // Nothing is assigned back to unit.OnHit here, yet the host event gains a handler: the plus
    // itself subscribes.
    vm.doString("local e = unit.OnHit; e = e + onHit");
    EXPECT_EQ(unit->OnHit.size(), 1u);
    // The handler added above is still attached when the state closes, so the next call checks
    // that raising the event does not reach into the closed VM.
    vm.close();
    unit->OnHit(6);  // inert once the VM is gone
}

TEST_F(Fixture, CallbacksGoInertAfterClose) {
    vm.doString("got = {} function cb(self, x) got.self, got.x = self, x return x + 1 end recv = {}");
    // The table is bound as the receiver and passed first, so fn(4) runs cb(recv, 4) and returns 4
    // + 1 = 5.
    auto fn = lua::callback<int(int)>(vm.function("cb"), vm.table("recv"));
    EXPECT_EQ(fn(4), 5);
    EXPECT_TRUE(eval("got.self == recv").as<bool>());
    vm.close();
    engine::Log::Capture log;
    // With the state closed the callback returns int's zero value, and the capture shows that it
    // does so without logging.
    EXPECT_EQ(fn(4), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Fixture, DelegatesAndFunctionsBecomeHostCallbacks) {
    lua::delegate<int(int)>(lua::Module(vm, "System"), "Func_int_int");
    // A Module without a name registers into the globals, which is why the script can call apply
    // directly.
    lua::function(lua::Module(vm), "apply", [](std::function<int(int)> f, int x) { return f(x); });
    auto r = vm.doString(R"(
        local recv = {k = 3}
        local d = System.Func_int_int.New(function(self, x) return x * self.k end, recv)
        return apply(d, 2), d(5), apply(function(x) return x + 1 end, 1)
    )");
    // With k = 3 the delegate gives 2 * 3 = 6 through the host and 5 * 3 = 15 when called from the
    // script; the plain function gives 1 + 1 = 2.
    EXPECT_EQ(r, (engine::ValueList{std::int64_t{6}, std::int64_t{15}, std::int64_t{2}}));
    // A wrong delegate is told the parameter list it missed.
    lua::delegate<void()>(lua::Module(vm, "System"), "Action");
    EXPECT_NE(
        error("apply(System.Action.New(function() end), 1)")
            .find("bad argument #1 to 'apply' (function or System.Func_int_int (int) expected, got System.Action)"),
        std::string::npos);
    // A userdata that is no delegate at all gets the same description of what was expected.
    EXPECT_NE(error("apply(engine.Vector2.New(), 1)").find("(function or System.Func_int_int (int) expected"),
              std::string::npos);
}

}  // namespace
