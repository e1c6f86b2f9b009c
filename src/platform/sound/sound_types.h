// Shared types of the audio middleware stand-in: ids, result codes, fade curves, callback kinds,
// positions and the event references that typed references link to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "platform/runtime/value.h"

namespace engine::sound {

using GameObjectId = std::uint64_t;
using PlayingId = std::uint32_t;  // 0: nothing was posted
using UniqueId = std::uint32_t;   // event, state, switch, game parameter ids; 0: none

enum Result : int { Success = 1, Fail = 2 };

enum class Curve : int {
    Log3 = 0,
    Sine = 1,
    Log1 = 2,
    InvSCurve = 3,
    Linear = 4,
    SCurve = 5,
    Exp1 = 6,
    SineRecip = 7,
    Exp3 = 8
};

enum class ActionOnEvent : int { Stop = 0, Pause = 1, Resume = 2, Break = 3, ReleaseEnvelope = 4 };

// Callback kinds, a bit set.
enum CallbackType : std::uint32_t { EndOfEvent = 1, Marker = 4 };

struct CallbackInfo {
    PlayingId playingId = 0;
    UniqueId eventId = 0;
    GameObjectId object = 0;
    std::uint32_t markerIndex = 0;  // markers: 0, 1, ... in the order set for the event
    std::string label;              // markers: "Marker" + index
};

using EventCallback = std::function<void(const Value& cookie, CallbackType type, const CallbackInfo& info)>;
using BankCallback = std::function<void(const std::string& bank, Result result)>;

// World position of an object as the engine hears it.
struct Position {
    glm::vec3 position{0, 0, 0};
    glm::vec3 forward{0, 0, 0};
    glm::vec3 up{0, 0, 0};
};

// Names map to ids by FNV-1 (32 bits) over the ASCII-lowercased bytes; "" maps to 0 here.
UniqueId hashName(std::string_view name);

// An object of the middleware's project as scene data links it.
class Reference {
public:
    virtual ~Reference() = default;
};

// {id, display name} of an event of the project.
class EventReference : public Reference {
public:
    EventReference() = default;
    EventReference(UniqueId i, std::string n) : id(i), name(std::move(n)) {}
    UniqueId id = 0;
    std::string name;
};

}  // namespace engine::sound
