/*
 * Hands each call to the engine's static Settings store under the same key and keeps no value or
 * default of its own, so all instances see the same entries and Settings decides what a missing
 * key yields.
 */
#include "patches/user_default.h"

#include "platform/engine/settings.h"

namespace Patches {

bool UserDefault::hasKey(const std::string& key) const { return engine::Settings::hasKey(key); }
float UserDefault::getFloat(const std::string& key) const { return engine::Settings::getFloat(key); }
void UserDefault::setFloat(const std::string& key, float value) { engine::Settings::setFloat(key, value); }
int UserDefault::getInt(const std::string& key) const { return engine::Settings::getInt(key); }
void UserDefault::setInt(const std::string& key, int value) { engine::Settings::setInt(key, value); }
std::string UserDefault::getString(const std::string& key) const { return engine::Settings::getString(key); }
void UserDefault::setString(const std::string& key, const std::string& value) {
    engine::Settings::setString(key, value);
}

}  // namespace Patches
