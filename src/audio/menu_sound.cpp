/*
 * Walks the record list at begin and at end, skipping empty slots and records without an event.
 */
#include "audio/menu_sound.h"

#include "audio/audio_fields.h"

void MenuSound::fields(engine::FieldIO& io) { Sorvane::audio_fields::field(io, "soundList", soundList); }

void MenuSound::post(Sorvane::TriggerOn when) {
    for (const auto& r : soundList)
        if (r && r->audioEvent && r->trigger == when) r->audioEvent->Post();
}
