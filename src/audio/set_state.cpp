#include "audio/set_state.h"

#include "audio/audio_fields.h"

void SetState::applyFields(const nlohmann::json& f) {
    auto it = f.find("stateList");
    if (it == f.end()) return;
    if (it->is_null()) return stateList.reset();
    std::vector<std::shared_ptr<Sorvane::StateParam>> list;
    Sorvane::audio_fields::readList(f, "stateList", list);
    stateList = std::move(list);
}

void SetState::set(Sorvane::TriggerOn when) {
    if (!stateList) return;
    for (const auto& r : *stateList)
        if (r && r->state && r->trigger == when) r->state->SetValue();
}
