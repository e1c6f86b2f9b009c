/*
 * Spawns the effect named by effectPath under this object's transform, or nothing when there is no
 * EffectResource.
 */
#include "resources/effect_loader.h"

#include "resources/effect_resource.h"

void EffectLoader::fields(engine::FieldIO& io) { io("effectPath", effectPath); }

void EffectLoader::start() {
    if (EffectResource* effects = EffectResource::instance.get()) effects->loadGameObject(effectPath, transform());
}
