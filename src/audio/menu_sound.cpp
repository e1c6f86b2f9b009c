#include "audio/menu_sound.h"

#include "audio/audio_fields.h"

void MenuSound::applyFields(const nlohmann::json& f) { Sorvane::audio_fields::readList(f, "soundList", soundList); }

void MenuSound::post(Sorvane::TriggerOn when) {
    for (const auto& r : soundList)
        if (r && r->audioEvent && r->trigger == when) r->audioEvent->Post();
}
