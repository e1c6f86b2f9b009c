// The typed audio references: small objects that stand for one object of the sound project (an
// event, a state, a switch, a trigger, a game parameter, a bank, an auxiliary bus). Each takes its
// id and name from a linked event reference when that is usable, else from its own stored values.
// An invalid reference posts, sets and loads nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/sound/sound_engine.h"

namespace Sorvane {

class AudioBaseType {
public:
    virtual ~AudioBaseType() = default;

    std::int32_t ID = 0;  // read as unsigned
    std::string name;

    // The reference is present and its id is not 0.
    virtual bool IsValid() const;
    // The reference is present and its display name is not empty.
    virtual bool IsNameValid() const;
    std::uint32_t GetID() const;
    // Read: the reference's display name when IsNameValid, else the stored name.
    std::string Name() const;
    // Write: the stored name only.
    void Name(const std::string& value) { name = value; }
    engine::GameObject* GlobalSoundObj() const;
    // True when valid; else a warning naming the class.
    bool Validate() const;
    void Verify(int result) const {}

    std::shared_ptr<engine::sound::EventReference> ObjectReference() const { return reference_; }
    // Keeps the object only when it is an event reference.
    void ObjectReference(std::shared_ptr<engine::sound::Reference> value);

protected:
    virtual const char* className() const { return "AudioBaseType"; }

private:
    std::shared_ptr<engine::sound::EventReference> reference_;
};

class AudioBaseGroupType : public AudioBaseType {
public:
    std::int32_t groupID = 0;  // read as unsigned
    std::string groupName;

    std::uint32_t GetGroupID() const { return static_cast<std::uint32_t>(groupID); }
    std::string GetGroupName() const { return groupName; }
    bool IsValid() const override;
};

struct AudioCallbackFlags {
    std::uint32_t value = 0;
};

class AudioEvent : public AudioBaseType {
public:
    std::uint32_t Post() const;
    std::uint32_t Post(engine::GameObject* gameObject) const;
    std::uint32_t Post(engine::GameObject* gameObject, AudioCallbackFlags flags, engine::sound::EventCallback callback,
                       engine::Value cookie) const;
    std::uint32_t Post(engine::GameObject* gameObject, std::uint32_t flags, engine::sound::EventCallback callback,
                       engine::Value cookie) const;
    // Without an object this posts by id, not by name.
    std::uint32_t PostByName() const;
    std::uint32_t PostByName(engine::GameObject* gameObject) const;
    void Stop(int transitionDuration, engine::sound::Curve curveInterpolation) const;
    void Stop(engine::GameObject* gameObject, int transitionDuration, engine::sound::Curve curveInterpolation) const;
    // The fade goes to the engine unclamped.
    void ExecuteAction(engine::GameObject* gameObject, engine::sound::ActionOnEvent actionOnEventType,
                       int transitionDuration, engine::sound::Curve curveInterpolation) const;
    void VerifyPlayingID(std::uint32_t playingId) const {}

protected:
    const char* className() const override { return "AudioEvent"; }
};

class State : public AudioBaseGroupType {
public:
    void SetValue() const;

protected:
    const char* className() const override { return "State"; }
};

class Switch : public AudioBaseGroupType {
public:
    void SetValue(engine::GameObject* gameObject) const;

protected:
    const char* className() const override { return "Switch"; }
};

class Trigger : public AudioBaseType {
public:
    void Post(engine::GameObject* gameObject) const;

protected:
    const char* className() const override { return "Trigger"; }
};

class RTPC : public AudioBaseType {
public:
    void SetValue(float value, engine::GameObject* gameObject) const;
    void SetValue(float value) const;

protected:
    const char* className() const override { return "RTPC"; }
};

// Loads and unloads by its stored name alone, and is valid as soon as that is set.
class Bank : public AudioBaseType {
public:
    bool IsValid() const override;
    void Load(bool decodeBank, bool saveDecodedBank) const;
    void LoadAsync(engine::sound::BankCallback callback) const;
    void Unload() const;

protected:
    const char* className() const override { return "Bank"; }
};

class AuxBus : public AudioBaseType {
protected:
    const char* className() const override { return "AuxBus"; }
};

}  // namespace Sorvane
