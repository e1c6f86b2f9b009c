#include "audio/set_state.h"

void SetState::set(Sorvane::TriggerOn when) {
    if (!stateList) return;
    for (const auto& r : *stateList)
        if (r && r->state && r->trigger == when) r->state->SetValue();
}
