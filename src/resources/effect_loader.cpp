#include "resources/effect_loader.h"

#include "resources/effect_resource.h"

void EffectLoader::applyFields(const nlohmann::json& fields) {
    if (auto it = fields.find("effectPath"); it != fields.end() && it->is_string()) effectPath = it->get<std::string>();
}

void EffectLoader::start() {
    if (EffectResource* effects = EffectResource::instance.get()) effects->loadGameObject(effectPath, transform());
}
