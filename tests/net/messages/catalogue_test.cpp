/*
 * Checks the message catalogue, which maps numeric ids and names to shared entries, and the path
 * by which a server's JSON map changes it. A fresh service is made before each test, but lookups
 * go through the static MsgService::Instance() or manager(), so the tests work on process-wide
 * state. SyncMsg takes a MsgSyncRet wrapped in an engine::Value, applies its map and then fires
 * the "MsgSyncRet" event to handlers registered through Events. On the recorded main thread those
 * handlers have run by the time SyncMsg returns; events from another thread wait for
 * EventCenter::process().
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "net/messages/msg_service.h"
#include "net/messages/space_messages.h"
#include "net/stream/event_center.h"
#include "net/stream/events.h"

using namespace Morvek;

namespace {

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before any SyncMsg call: the sync tests read what their handlers collected
        // straight after the call, without calling process().
        EventCenter::recordMainThread();
        service = MsgService::Create();
    }
    // Handlers are registered with the fixture as owner and capture locals of the test body by
    // reference. Left registered, they would refer to dead variables once the next test fires the
    // event.
    void TearDown() override { Events::remove(this); }

    // Fills msgSync directly, so the two leading bytes that the wire form carries play no part
    // here.
    static engine::Value syncRet(const std::string& json) {
        auto m = std::make_shared<MsgSyncRet>();
        m->msgSync = json;
        return engine::Value(m);
    }

    std::shared_ptr<MsgService> service;
};

struct FixedEntry {
    int id;
    const char* name;
    MsgTypes type;
};

// The type column drives the expectations: a Binary row must have a protocol type, a Raw row must
// have none. The ids have gaps, for example 5 to 9, so a missing id can be tested as well.
const FixedEntry kFixed[] = {
    {1, "ClientVertifyReq", MsgTypes::Binary},
    {2, "ClientVertifySucceedRet", MsgTypes::Binary},
    {3, "ClientVertifyFailedRet", MsgTypes::Binary},
    {4, "HeartBeat", MsgTypes::Binary},
    {10, "MsgSyncRet", MsgTypes::Binary},
    {24, "UserDuplicateLoginNotify", MsgTypes::Binary},
    {31, "PropSyncClient", MsgTypes::Binary},
    {32, "MainEntityGenerate", MsgTypes::Binary},
    {42, "EnterAOI", MsgTypes::Binary},
    {43, "LeaveAOI", MsgTypes::Binary},
    {44, "AOIPosChange", MsgTypes::Binary},
    {45, "EnterSpace", MsgTypes::Binary},
    {46, "LeaveSpace", MsgTypes::Binary},
    {47, "UserMove", MsgTypes::Raw},
    {48, "SpaceEntityMsg", MsgTypes::Binary},
    {49, "EntityPosSet", MsgTypes::Raw},
    {58, "RPCMsg", MsgTypes::Binary},
    {59, "SyncClock", MsgTypes::Binary},
    {61, "SpaceUserConnect", MsgTypes::Binary},
    {62, "SpaceUserConnectSucceedRet", MsgTypes::Binary},
    {63, "SyncUserState", MsgTypes::Raw},
    {64, "AOISyncUserState", MsgTypes::Raw},
    {65, "AdjustUserState", MsgTypes::Raw},
    {66, "EntityAOIS", MsgTypes::Binary},
    {67, "EntityBaseProps", MsgTypes::Binary},
    {68, "EntityEvent", MsgTypes::Binary},
    {69, "AdjustStateRsp", MsgTypes::Raw},
    {70, "HeartBeatResponse", MsgTypes::Binary},
    {71, "Ping", MsgTypes::Binary},
    {1000, "RpcRequest", MsgTypes::Binary},
    {1001, "RpcResponse", MsgTypes::Binary},
};

}  // namespace

TEST_F(Catalogue, StartsWithTheThirtyOneFixedIdentifiers) {
    ASSERT_EQ(std::size(kFixed), 31u);
    auto cat = MsgService::Instance();
    for (const FixedEntry& e : kFixed) {
        SCOPED_TRACE(e.name);
        auto byId = cat->GetMsgById(e.id);
        ASSERT_TRUE(byId);
        // Compares pointers, not contents: the id index and the name index must share one entry
        // object.
        EXPECT_EQ(byId, cat->GetMsgByName(e.name));
        EXPECT_EQ(byId->Name(), e.name);
        EXPECT_EQ(byId->MsgType(), e.type);
        const bool typed = e.type == MsgTypes::Binary;
        EXPECT_EQ(byId->ProtocolType() != nullptr, typed);
        // The message classes get their static factory; the two call records are constructed.
        const bool generated = typed && e.id < 1000;
        // Two conditions meet here: Ping (71, Binary) has a factory, UserMove (47, Raw) has none,
        // and RpcRequest (1000, Binary) has none either although it has a protocol type.
        EXPECT_EQ(byId->Generate() != nullptr, generated);
    }
    EXPECT_EQ(cat->GetMsgById(5), nullptr);
    EXPECT_EQ(cat->GetMsgByName("ReplayData"), nullptr);  // known type, no id yet
}

TEST_F(Catalogue, FullNameLooksUpTheLastPiece) {
    auto cat = MsgService::manager();
    // The caller gives just an id and a name. The Protobuf type and the full name checked below
    // come from the type registry, found through the short name.
    cat->AddMsgDefined(2000, "ReplayData");
    auto entry = cat->GetMsgByName("ReplayData");
    ASSERT_TRUE(entry);
    // What follows the last dot is looked up, and a name without a dot is used whole.
    // "ReplayData." leaves an empty piece, which matches nothing.
    EXPECT_EQ(cat->GetMsgByFullName("protoMsg.ReplayData"), entry);
    EXPECT_EQ(cat->GetMsgByFullName("ReplayData"), entry);
    EXPECT_EQ(cat->GetMsgByFullName("protoMsg.Nothing"), nullptr);
    EXPECT_EQ(cat->GetMsgByFullName("ReplayData."), nullptr);
    EXPECT_EQ(entry->MsgType(), MsgTypes::Protobuf);
    ASSERT_TRUE(entry->ProtocolType());
    EXPECT_EQ(entry->ProtocolType()->FullName, "protoMsg.ReplayData");
    EXPECT_EQ(entry->Generate(), nullptr);
}

TEST_F(Catalogue, AddingReplacesKeyByKey) {
    auto cat = MsgService::manager();
    auto oldPing = cat->GetMsgById(71);
    auto oldRpc = cat->GetMsgByName("RPCMsg");
    // Id 58 belonged to RPCMsg and the name Ping to id 71. The call replaces the entry under key
    // 58 and the one under key "Ping", but not their old partners. Afterwards "RPCMsg" still leads
    // to an entry whose Id() is 58, while id 58 leads to Ping.
    cat->AddMsgDefined(58, "Ping");
    auto newPing = cat->GetMsgById(58);
    EXPECT_EQ(newPing->Name(), "Ping");
    EXPECT_NE(newPing, oldPing);
    EXPECT_EQ(cat->GetMsgByName("Ping"), newPing);
    EXPECT_EQ(cat->GetMsgByName("RPCMsg"), oldRpc);
    EXPECT_EQ(oldRpc->Id(), 58);
    EXPECT_EQ(cat->GetMsgById(71), oldPing);

    // 65535 is the highest id accepted. No registered type is called "Top", so its entry becomes
    // Raw instead of being refused.
    cat->AddMsgDefined(65535, "Top");
    EXPECT_EQ(cat->GetMsgById(65535)->MsgType(), MsgTypes::Raw);
    try {
        cat->AddMsgDefined(65536, "TooHigh");
        FAIL();
    } catch (const engine::ArgumentOutOfRangeError& e) {
        EXPECT_STREQ(e.what(), "Param [msgId] is larger than 65535");
    }
    // The range check comes before the name is stored, so a refused id leaves no half-added entry.
    EXPECT_EQ(cat->GetMsgByName("TooHigh"), nullptr);
}

TEST_F(Catalogue, TypeRegistryHoldsExactlyTheMessageClassesAndRecords) {
    const auto& all = MsgTypeInfo::All();
    int binary = 0, records = 0;
    for (const MsgTypeInfo& t : all) {
        if (t.ImplementsIMsg) {
            ++binary;
            EXPECT_TRUE(t.FullName.starts_with("Morvek.")) << t.FullName;
        } else {
            ++records;
            EXPECT_TRUE(t.FullName.starts_with("protoMsg.")) << t.FullName;
            EXPECT_TRUE(t.Prototype());
        }
        // The registry element's own address is expected back, so the loop must bind by reference.
        // Two types sharing a short name would fail here, because a lookup can return just one of
        // them.
        EXPECT_EQ(MsgService::manager()->FindMsgType(t.Name), &t);
    }
    EXPECT_EQ(binary, 25);
    EXPECT_EQ(records, 37);
    EXPECT_EQ(MsgService::manager()->FindMsgType("Any"), nullptr);  // google.protobuf types stay out
}

TEST_F(Catalogue, LoadingTypesChecksItsPredicateAndDuplicates) {
    auto cat = MsgService::manager();
    try {
        cat->LoadMsgTypesWithCurrentDomain(nullptr);
        FAIL();
    } catch (const engine::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "Param [predicate] cannot be null");
    }
    // This predicate lets every type through, including those the catalogue already knows, and a
    // type met twice ends in ArgumentError.
    EXPECT_THROW(cat->LoadMsgTypesWithCurrentDomain([](const MsgTypeInfo&) { return true; }), engine::ArgumentError);
}

TEST_F(Catalogue, SyncAppliesTheServerMapAndFiresAfterIt) {
    std::vector<int> seenIds;
    Events::add("MsgSyncRet", this, [&](std::shared_ptr<MsgSyncRet> m) {
        // Looking the name up inside the handler proves the order: if the event came before the
        // map was applied, there would be no ReplayData entry to read an id from.
        seenIds.push_back(MsgService::Instance()->GetMsgByName("ReplayData")->Id());
        EXPECT_EQ(m->msgSync.substr(0, 1), "{");
    });
    // One map, three cases: a known record under a new id, a name without a type, which becomes
    // Raw, and a fixed id taken over by another name.
    MsgService::SyncMsg(syncRet(R"({"2001":"ReplayData","1500":"SomethingNew","58":"Ping"})"));
    ASSERT_EQ(seenIds, std::vector<int>{2001});
    auto cat = MsgService::Instance();
    EXPECT_EQ(cat->GetMsgById(2001)->MsgType(), MsgTypes::Protobuf);
    EXPECT_EQ(cat->GetMsgById(1500)->MsgType(), MsgTypes::Raw);
    EXPECT_EQ(cat->GetMsgById(58)->Name(), "Ping");

    auto before = cat->GetMsgById(71);
    // An empty map is still a successful sync, so the event fires a second time and existing
    // entries stay as they were.
    MsgService::SyncMsg(syncRet("{}"));
    EXPECT_EQ(seenIds.size(), 2u);
    EXPECT_EQ(cat->GetMsgById(71), before);
}

TEST_F(Catalogue, SyncFailuresStopWithoutTheEvent) {
    int fired = 0;
    Events::add("MsgSyncRet", this, [&](std::shared_ptr<MsgSyncRet>) { ++fired; });
    // The objects start with a valid pair, which shows how far a sync gets before it fails. Pairs
    // are applied one at a time without rollback, so A1 and A3 stay; malformed text is rejected
    // before its first pair, so A4 is never added.
    const char* bad[] = {
        R"({"3001":"A1","x":"B"})",      // key is no integer
        R"({"3002":"A2","7":5})",        // value is no text
        R"({"3003":"A3","65536":"C"})",  // id above 65,535
        R"({"3004":"A4",)",              // malformed
        R"(["3005"])",                   // not an object
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        EXPECT_THROW(MsgService::SyncMsg(syncRet(json)), engine::Error);
    }
    EXPECT_EQ(fired, 0);
    auto cat = MsgService::Instance();
    EXPECT_TRUE(cat->GetMsgByName("A1"));  // applied before the failure
    EXPECT_TRUE(cat->GetMsgByName("A3"));
    EXPECT_FALSE(cat->GetMsgByName("A4"));
    EXPECT_THROW(MsgService::SyncMsg(engine::Value(7)), engine::InvalidCastError);
}

TEST_F(Catalogue, CreateStartsAgainFromTheFixedTable) {
    MsgService::manager()->AddMsgDefined(2002, "ReplayData");
    // Holding this pointer keeps the replaced service alive, so its own entry 2002 can still be
    // read after Create() has installed another one.
    auto old = MsgService::Instance();
    auto next = MsgService::Create();
    EXPECT_NE(MsgService::Instance(), old);
    EXPECT_EQ(MsgService::Instance()->GetMsgById(2002), nullptr);
    EXPECT_EQ(old->GetMsgById(2002)->Name(), "ReplayData");
    next->Dispose();
    // Disposing the newest service must not leave callers without a catalogue: Instance() still
    // finds fixed id 71.
    EXPECT_TRUE(MsgService::Instance()->GetMsgById(71));
}

// The server's map is applied on the receive thread while other threads look names up. Run
// under the tsan preset: no data race between the writers and the readers.
TEST_F(Catalogue, LookupsAreSafeWhileTheMapIsApplied) {
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int round = 0; round < 300; ++round) {
            std::string json = "{";
            for (int i = 0; i < 20; ++i) {
                if (i) json += ",";
                // Ids run through 2000 to 2049, the range the reader scans; round 49 writes 2049
                // first and then wraps to 2000. Alternating two names makes the name index change
                // as well.
                json +=
                    "\"" + std::to_string(2000 + (round + i) % 50) + "\":\"" + (i % 2 ? "ReplayData" : "Ping") + "\"";
            }
            json += "}";
            MsgService::SyncMsg(syncRet(json));
            // Rounds 99, 199 and 299 also swap the whole service, so the other threads fetch
            // Instance() anew on each turn.
            if (round % 100 == 99) MsgService::Create();
        }
        stop = true;
    });
    std::thread reader([&] {
        while (!stop) {
            auto cat = MsgService::Instance();
            for (int id = 2000; id < 2050; ++id)
                if (auto e = cat->GetMsgById(id)) {
                    EXPECT_FALSE(e->Name().empty());
                }
            cat->GetMsgByFullName("protoMsg.Ping");
        }
    });
    // At least one round even when the writer finishes before this thread is scheduled.
    int lookups = 0;
    do {
        auto cat = MsgService::Instance();
        // The writer never touches id 71 and each new service starts with it, so this lookup must
        // succeed at any moment.
        ASSERT_TRUE(cat->GetMsgById(71));
        // The name may be absent before the first sync and just after a Create(), hence a
        // condition and not an assertion.
        if (auto e = cat->GetMsgByName("ReplayData")) {
            EXPECT_EQ(e->MsgType(), MsgTypes::Protobuf);
        }
        ++lookups;
    } while (!stop);
    // Both threads use the local stop flag by reference, so they must end before it goes out of
    // scope.
    writer.join();
    reader.join();
    EventCenter& center = Events::center();
    center.process();  // the events fired off the main thread
    EXPECT_GT(lookups, 0);
}
