// Template fields of the sound kit's components. A typed reference reads as
//   {"ID": int, "name": "...", "groupID": int, "groupName": "...", "reference": {"id": uint, "name": "..."}}
// (groups only for states and switches); records as objects of their fields, with "trigger" 0
// (Begin) or 1 (End). A null value holds nothing; an absent key leaves the field alone. A value of
// the wrong type throws FormatError (the template loader logs it).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/audio_params.h"
#include "platform/engine/serialized_fields.h"

namespace Sorvane::audio_fields {

void readReference(const nlohmann::json& f, const char* key, std::shared_ptr<AudioEvent>& out);
void readReference(const nlohmann::json& f, const char* key, std::shared_ptr<State>& out);
void readReference(const nlohmann::json& f, const char* key, std::shared_ptr<Bank>& out);
void readRecord(const nlohmann::json& f, const char* key, std::shared_ptr<EffectSoundParam>& out);
void readList(const nlohmann::json& f, const char* key, std::vector<std::shared_ptr<MenuSoundParam>>& out);
void readList(const nlohmann::json& f, const char* key, std::vector<std::shared_ptr<StateParam>>& out);
void readList(const nlohmann::json& f, const char* key, std::vector<std::shared_ptr<SoundBankParam>>& out);

// The same fields both ways (SerializedFields::fields), written in the form read.
void field(engine::FieldIO& io, const char* key, std::shared_ptr<AudioEvent>& v);
void field(engine::FieldIO& io, const char* key, std::shared_ptr<EffectSoundParam>& v);
void field(engine::FieldIO& io, const char* key, std::vector<std::shared_ptr<MenuSoundParam>>& v);
void field(engine::FieldIO& io, const char* key, std::vector<std::shared_ptr<StateParam>>& v);
void field(engine::FieldIO& io, const char* key, std::vector<std::shared_ptr<SoundBankParam>>& v);

}  // namespace Sorvane::audio_fields

namespace Sorvane {
// Adds the sound kit's components (and the sound engine's) to the component registry, once.
void registerAudioComponents();
}  // namespace Sorvane
