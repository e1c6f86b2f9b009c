/*
 * Checks what the audio type wrappers send to the sound engine by comparing its recorded calls as
 * text. A table of cases builds wrappers from a stored id and name plus an optional reference, and
 * shows which of these sources an action uses. A second test covers the fade of a stopped event
 * and the warning of a failed validation.
 */
#include "audio/audio_base_type.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "audio_fixture.h"
#include "platform/engine/log.h"

namespace {

using namespace Sorvane;
using engine::sound::EventReference;

class AudioBaseTypeTest : public AudioFixture {
protected:
    AudioBaseTypeTest() {
        obj = engine::GameObject::create("Obj");
        engine.registerObject(obj, "Obj");  // id 2, the global object has 1
        // Clearing here keeps the calls made while setting up out of the first comparison.
        engine.clearCalls();
    }
    template <class T>
    static std::shared_ptr<T> make(std::int32_t id, std::string name, std::shared_ptr<engine::sound::Reference> ref) {
        auto t = std::make_shared<T>();
        t->ID = id;
        t->name = std::move(name);
        t->ObjectReference(std::move(ref));
        return t;
    }
    std::string calls() const {
        std::string s;
        for (const auto& c : engine.calls()) s += (s.empty() ? "" : "; ") + c;
        return s;
    }
    engine::GameObject* obj = nullptr;
};

// A reference kind that an event does not accept, for the row that expects it to be refused.
class OtherReference : public engine::sound::Reference {};

TEST_F(AudioBaseTypeTest, ReferenceRules) {
    auto ref = [](std::uint32_t id, std::string n) { return std::make_shared<EventReference>(id, std::move(n)); };
    // want is the text act returned, then " | ", then the recorded calls joined by "; ". A row
    // that expects no call ends with the bare separator.
    struct Row {
        const char* what;
        std::function<std::string()> act;  // returns what it observed
        std::string want;
    } rows[] = {
        {"stored id and name, no reference",
         [&] {
             // The stored 1234 and X can be read back but do not make the event valid: the posts
             // return 0 and no call is recorded.
             auto e = make<AudioEvent>(1234, "X", nullptr);
             return std::to_string(e->IsValid()) + " " + std::to_string(e->Post()) + " " +
                    std::to_string(e->PostByName(obj)) + " " + e->Name() + " " + std::to_string(e->GetID());
         },
         "0 0 0 X 1234 | "},
        {"reference id 5, name Y",
         [&] {
             // The reference's 5 and Y win over the stored 1234 and X. Without an object the post
             // goes to the global object 1, and there even PostByName is expected to use the id 5.
             auto e = make<AudioEvent>(1234, "X", ref(5, "Y"));
             e->Post(obj);
             e->PostByName(obj);
             e->PostByName();
             return std::string();
         },
         " | PostEvent(5, 2, flags 0) = 1; PostEvent(Y, 2, flags 0) = 2; PostEvent(5, 1, flags 0) = 3"},
        {"reference id 0 with a name posts by name only",
         [&] {
             // With a reference id of 0, GetID still gives the stored 7, but Post returns 0 and
             // records nothing.
             auto e = make<AudioEvent>(7, "X", ref(0, "Y"));
             return std::to_string(e->Post(obj)) + " " + std::to_string(e->GetID());
         },
         "0 7 | "},
        {"state with a valid reference but group 0",
         [&] {
             // Reference 5 alone is not enough: the first SetValue records nothing while the group
             // is 0, the second gives SetState(9, 5).
             auto s = make<State>(0, "", ref(5, "Y"));
             s->SetValue();
             s->groupID = 9;
             s->SetValue();
             return std::string();
         },
         " | SetState(9, 5) = 1"},
        {"bank by its stored name only",
         [&] {
             // Three loads give two calls, one with B and one with an empty name; the reference's
             // C appears in neither.
             make<Bank>(0, "B", nullptr)->Load(false, false);
             make<Bank>(0, "", ref(5, "C"))->Load(false, false);
             make<Bank>(0, "", nullptr)->Load(false, false);
             return std::string();
         },
         " | LoadBank(B) = 2; LoadBank() = 2"},
        {"writing Name on a named reference",
         [&] {
             auto e = make<AudioEvent>(0, "X", ref(5, "Y"));
             // The write lands in the stored name, while reading through Name() goes on giving the
             // reference's Y.
             e->Name("Z");
             return e->Name() + " " + e->name;
         },
         "Y Z | "},
        {"a reference of another kind is not kept",
         [&] {
             auto e = make<AudioEvent>(0, "X", std::make_shared<OtherReference>());
             return std::to_string(e->ObjectReference() == nullptr) + " " + std::to_string(e->IsNameValid());
         },
         "1 0 | "},
        {"invalid trigger, switch and game parameter set nothing",
         [&] {
             // The first three record nothing, the Switch not even with its reference 4. The last
             // two use the reference ids 4 and 6, and the value 250 passes unchanged.
             make<Trigger>(3, "T", nullptr)->Post(obj);
             make<Switch>(3, "S", ref(4, "S"))->SetValue(obj);
             make<RTPC>(3, "R", nullptr)->SetValue(1.5f);
             make<Trigger>(0, "", ref(4, "T"))->Post(obj);
             make<RTPC>(0, "", ref(6, "R"))->SetValue(250.f, obj);
             return std::string();
         },
         " | PostTrigger(4, 2) = 1; SetRTPCValue(6, 250, 2) = 1"},
    };
    for (const Row& r : rows) {
        engine.clearCalls();
        // act() needs a statement of its own: within one expression, calls() might be evaluated
        // before act() has made its calls.
        std::string got = r.act();
        EXPECT_EQ(got + " | " + calls(), r.want) << r.what;
    }
}

TEST_F(AudioBaseTypeTest, EventStopsUnclampedAndValidateWarns) {
    auto e = make<AudioEvent>(0, "", std::make_shared<EventReference>(5, "Y"));
    e->Post();
    // The fade of 20000 must reach the engine as given; the wrapper sets no upper limit on it.
    e->Stop(20000, Curve::Linear);
    EXPECT_EQ(last()->stopFadeMs, 20000);
    EXPECT_TRUE(e->Validate());

    engine::Log::Capture log;
    EXPECT_FALSE(make<AudioEvent>(1, "X", nullptr)->Validate());
    EXPECT_TRUE(log.contains("AudioEvent"));
}

}  // namespace
