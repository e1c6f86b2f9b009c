#include "audio/menu_sound.h"

void MenuSound::post(Sorvane::TriggerOn when) {
    for (const auto& r : soundList)
        if (r && r->audioEvent && r->trigger == when) r->audioEvent->Post();
}
