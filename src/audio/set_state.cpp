/*
 * Applies the states whose trigger matches the begin or end step, and reads and writes the record
 * list as a template field. The list is optional, so an absent list and an empty one stay distinct
 * when saved.
 */
#include "audio/set_state.h"

#include "audio/audio_fields.h"

void SetState::fields(engine::FieldIO& io) {
    io.custom(
        "stateList",
        [this](const nlohmann::json& v) {
            // A null value means absent, which clears the list instead of leaving an empty one.
            if (v.is_null()) return stateList.reset();
            std::vector<std::shared_ptr<Sorvane::StateParam>> list;
            Sorvane::audio_fields::readList(nlohmann::json{{"stateList", v}}, "stateList", list);
            stateList = std::move(list);
        },
        [this]() -> nlohmann::json {
            if (!stateList) return nullptr;
            // The list helper writes under a key, so a scratch writer takes the output and only
            // the value is handed back.
            engine::FieldIO out(nullptr);
            Sorvane::audio_fields::field(out, "stateList", *stateList);
            return out.written()["stateList"];
        });
}

void SetState::set(Sorvane::TriggerOn when) {
    if (!stateList) return;
    for (const auto& r : *stateList)
        if (r && r->state && r->trigger == when) r->state->SetValue();
}
