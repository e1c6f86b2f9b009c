/*
 * Simulated pointers press, move and lift over canvas elements, and the listeners' callbacks
 * append short strings to one list whose order and length the tests compare. Where no pointer is
 * needed, the tests step the world, feed input states or call the handlers directly. Several
 * listeners remember the pointer that holds them, so the cases with two fingers, lost focus and
 * disabling check who gets released and how often. Application focus is global state that the
 * fixture puts back at the end.
 */
#include "ui/pointer_listeners.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/ui/ui_fixture.h"
#include "platform/engine/application.h"
#include "ui/behaviour_components.h"
#include "ui/event_trigger_listener.h"
#include "ui/press_input.h"

using engine::GameObject;
using engine::ui::PointerEventPtr;
using UI::Component::PressButton;
using UI::Component::PressChecker;
using Seq = std::vector<std::string>;

namespace {

class ListenerTest : public ui_test::CanvasFixture {
protected:
    // A test that stopped while unfocused would otherwise pass that on to the next one.
    ~ListenerTest() override { engine::Application::setFocus(true); }

    // Down and up at the same point with no move between, so no drag can begin.
    void tap(int id, glm::vec2 p) {
        events->pointerDown(id, p);
        events->pointerUp(id, p);
    }
    void dragAcross(int id, glm::vec2 from, glm::vec2 to) {
        events->pointerDown(id, from);
        events->pointerMove(id, to);
        events->pointerUp(id, to);
    }
    // The pointer id is part of the text: note("begin") called for pointer 1 appends "begin1",
    // which shows which finger caused a call.
    std::function<void(PointerEventPtr)> note(const std::string& what) {
        return [this, what](PointerEventPtr e) { seen.push_back(what + std::to_string(e->pointerId)); };
    }
    Seq seen;
};

}  // namespace

TEST_F(ListenerTest, ClickListenerIgnoresTheClickThatEndsADrag) {
    GameObject* o = element("card", 100, 100, 200, 200);
    auto* click = o->addComponent<ClickListener>();
    o->addComponent<DragListener>();
    click->onPointerClick = note("click");
    tap(0, {100, 100});
    // The card spans 0 to 200, so the pointer is lifted over the same card it pressed. Only the
    // drag in between keeps this from adding a second "click0".
    dragAcross(0, {100, 100}, {150, 100});
    tap(1, {100, 100});
    EXPECT_EQ(seen, (Seq{"click0", "click1"}));
}

// Two fingers drag the same card, but the listener holds on to the first. An interruption ends
// that one drag only and clears the pointer, so a second interruption finds nothing to end.
TEST_F(ListenerTest, DragListenerEndsItsOwnDragWhenDisabledOrUnfocused) {
    GameObject* o = element("card", 100, 100, 200, 200);
    auto* drag = o->addComponent<DragListener>();
    drag->onBeginDrag = note("begin");
    drag->onEndDrag = note("end");
    struct Case {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        {"disabled", [&] { drag->setEnabled(false); }},
        {"focus lost", [&] { engine::Application::setFocus(false); }},
    };
    for (const auto& c : cases) {
        seen.clear();
        // Both switches are set back before each case, since the case before it may have left one
        // of them off.
        drag->setEnabled(true);
        engine::Application::setFocus(true);
        events->pointerDown(0, {100, 100});
        events->pointerMove(0, {150, 100});
        events->pointerDown(1, {120, 100});
        events->pointerMove(1, {170, 100});
        PointerEventPtr first = events->pointerData(0);
        EXPECT_EQ(drag->pointer, first) << c.name;
        c.interrupt();
        EXPECT_EQ(seen, (Seq{"begin0", "begin1", "end0"})) << c.name << ": once, with the first pointer's data";
        EXPECT_EQ(drag->pointer, nullptr);
        c.interrupt();  // idle now
        EXPECT_EQ(seen.size(), 3u) << c.name;
        drag->setEnabled(true);
        // Lifting both fingers lets the next case begin with fresh presses; what this adds to the
        // list is cleared there.
        events->pointerUp(0, {150, 100});
        events->pointerUp(1, {170, 100});
    }
}

// The first finger owns the press: lifting it ends isPress even though the second is still down.
// Down and up are nevertheless reported for both fingers.
TEST_F(ListenerTest, PressCheckerWithTwoFingers) {
    GameObject* o = element("pad", 100, 100, 200, 200);
    auto* press = o->addComponent<PressChecker>();
    press->onPointerDown = note("down");
    press->onPointerUp = note("up");
    events->pointerDown(0, {100, 100});
    events->pointerDown(1, {110, 100});
    EXPECT_TRUE(press->isPress());
    EXPECT_EQ(press->pointer, events->pointerData(0));
    events->pointerUp(0, {100, 100});
    EXPECT_FALSE(press->isPress());
    events->pointerUp(1, {110, 100});
    EXPECT_EQ(seen, (Seq{"down0", "down1", "up0", "up1"}));
    // With no press held, neither losing focus nor disabling may report another up.
    press->OnApplicationFocus(false);
    press->setEnabled(false);
    EXPECT_EQ(seen.size(), 4u) << "nothing held";
}

TEST_F(ListenerTest, PressButtonReleasesAHeldPressOnFocusLossAndKeepsItsClick) {
    GameObject* o = element("fire", 100, 100, 200, 200);
    auto* button = o->addComponent<PressButton>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    // Adding a handler replaces the one before it, so "first" is never heard, and adding null
    // leaves "down" in place.
    button->addPointerDown(note("first"));
    button->addPointerDown(note("down"));
    button->addPointerDown(nullptr);
    button->addPointerUp(note("up"));
    tap(0, {100, 100});
    EXPECT_EQ(clicks, 1);
    events->pointerDown(0, {100, 100});
    EXPECT_EQ(button->currentSelectionState(), engine::ui::SelectionState::Pressed);
    // Focus loss releases the held press with the data of its pointer. The finger itself is still
    // down in the event system.
    engine::Application::setFocus(false);
    engine::Application::setFocus(true);
    EXPECT_EQ(seen, (Seq{"down0", "up0", "down0", "up0"}));
    EXPECT_EQ(button->pointer, nullptr);

    // Lifting the finger that focus loss had already released reports up0 again. With the next
    // down0 and the up0 from disabling, the list grows from 4 to 7.
    events->pointerUp(0, {100, 100});
    events->pointerDown(0, {100, 100});
    button->setEnabled(false);
    EXPECT_EQ(seen.size(), 7u) << "disabling releases the held press";
    EXPECT_EQ(button->currentSelectionState(), engine::ui::SelectionState::Normal);
}

// Time adds up by step: 0.25 is first reached at the third step of 0.1, after 0.1 and 0.2, and a
// time of 0 hides the object on its first step. The counter is back at 0 once the object is
// hidden, so showing it again would count from the start.
TEST_F(ListenerTest, HideGameObjectCountsOnlyWhileActive) {
    struct Case {
        float animationTime;
        int framesUntilHidden;
    };
    for (const Case& c : {Case{0, 1}, Case{0.25f, 3}}) {
        GameObject* o = GameObject::create("tip");
        auto* hide = o->addComponent<HideGameObject>();
        hide->AnimationTime = c.animationTime;
        int frames = 0;
        // The limit of 10 ends the loop if the object is never hidden; the count below then fails.
        while (o->activeSelf() && frames < 10) {
            world.step(0.1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilHidden) << c.animationTime;
        EXPECT_EQ(hide->CurPlayTime, 0.f);
        world.step(1);  // inactive: no count
        EXPECT_EQ(hide->CurPlayTime, 0.f);
        engine::destroyNow(o);
    }
}

TEST_F(ListenerTest, InputWithStateSteps) {
    using S = UI::Base::InputWithState::InputState;
    struct Step {
        bool input;
        S state;
    };
    UI::Base::InputWithState in;
    // down and up last for one update each, and held begins with the second update in a row that
    // has input. A press directly after up goes to down without passing through none.
    const Step steps[] = {{false, S::none}, {true, S::down}, {true, S::held}, {false, S::up},
                          {false, S::none}, {true, S::down}, {false, S::up},  {true, S::down}};
    for (const auto& s : steps) {
        in.updateInputState(s.input);
        EXPECT_EQ(in.inputState, s.state);
    }
    EXPECT_TRUE(in.down());
    EXPECT_FALSE(in.held() || in.up());
}

TEST_F(ListenerTest, EventTriggerListenerCallsWithItsObjectAndSkipsTheEntries) {
    GameObject* o = element("slot", 100, 100, 200, 200);
    auto* l = EventTriggerListener::GetListener(o);
    // A second request returns the listener already there, so handlers from different callers meet
    // on one component.
    EXPECT_EQ(EventTriggerListener::GetListener(o), l);
    EXPECT_EQ(o->getComponents<EventTriggerListener>().size(), 1u);
    auto entry = std::make_shared<engine::ui::EventTrigger::Entry>();
    entry->eventID = engine::ui::EventTriggerType::PointerClick;
    entry->callback.addListener([&](engine::ui::BaseEventPtr) { seen.push_back("entry"); });
    // An entry for the same click is present but is not called; only the listener's own events
    // are.
    l->triggers.push_back(entry);
    l->onPointerClick += [&](GameObject* g) { seen.push_back("click " + g->name()); };
    // Handlers add up and run in the order added, unlike the replacing handlers of PressButton
    // above.
    l->onPointerClick += [&](GameObject*) { seen.push_back("second"); };
    l->onPointerDown += [&](GameObject*) { seen.push_back("down"); };
    tap(0, {100, 100});
    EXPECT_EQ(seen, (Seq{"down", "click slot", "second"}));
    // Drops the click and down handlers together, so another tap adds nothing to the three
    // strings.
    l->clear();
    tap(0, {100, 100});
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ListenerTest, KeepSiblingHoldsItsPlace) {
    GameObject* parent = GameObject::create("list");
    auto child = [&](const char* n) {
        GameObject* c = GameObject::create(n);
        c->transform()->setParent(parent->transform(), false);
        return c;
    };
    child("a")->addComponent<keepSibling>()->type = keepSibling::SiblingType::Last;
    keepSibling* fixed = child("b")->addComponent<keepSibling>();
    fixed->type = keepSibling::SiblingType::Index;
    fixed->index = 1;
    child("c");
    child("d");
    // From a, b, c, d, moving a to the end gives b, c, d, a, and putting b at index 1 then gives
    // c, b, d, a. The result depends on that order: with b handled first, a's move would shift it
    // back to index 0.
    world.step(0.1);
    std::vector<std::string> names;
    for (auto* t : parent->transform()->children()) names.push_back(t->name());
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "d", "a"}));
}

TEST_F(ListenerTest, UIEventListenerIsFoundOrAddedAndRaisesOneDelegatePerEvent) {
    GameObject* o = GameObject::createRect("button");
    UIEventListener* l = UIEventListener::Get(o);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(UIEventListener::Get(o), l);
    EXPECT_EQ(UIEventListener::Get(nullptr), nullptr);
    std::vector<std::string> got;
    // Each delegate records its own name, so a handler that raised the wrong delegate would show
    // up as a wrong word in the sequence. The name is captured by value because it is a parameter
    // that ends with this call.
    auto hear = [&](UIEventListener::VoidDelegate& d, const char* name) {
        d.add([&got, name](const engine::ui::BaseEventPtr&) { got.push_back(name); });
    };
    hear(l->onClick, "click");
    hear(l->onDown, "down");
    hear(l->onEnter, "enter");
    hear(l->onExit, "exit");
    hear(l->onUp, "up");
    hear(l->onSelect, "select");
    hear(l->onUpdateSelect, "updateSelect");
    hear(l->onBeginDrag, "beginDrag");
    hear(l->onDrag, "drag");
    hear(l->onEndDrag, "endDrag");
    // One event object serves all ten calls, the selection handlers included; they are called
    // directly, without the event system.
    auto p = std::make_shared<engine::ui::PointerEventData>();
    l->OnPointerClick(p);
    l->OnPointerDown(p);
    l->OnPointerEnter(p);
    l->OnPointerExit(p);
    l->OnPointerUp(p);
    l->OnSelect(p);
    l->OnUpdateSelected(p);
    l->OnBeginDrag(p);
    l->OnDrag(p);
    l->OnEndDrag(p);
    EXPECT_EQ(got, (std::vector<std::string>{"click", "down", "enter", "exit", "up", "select", "updateSelect",
                                             "beginDrag", "drag", "endDrag"}));
}
