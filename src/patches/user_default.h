// Patches::UserDefault: the scripts' access to the persistent key-value store. Setting a value
// does not write the store out; it is saved at exit.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace Patches {

class UserDefault : public engine::Component {
public:
    static inline engine::Ref<UserDefault> inst;

    bool hasKey(const std::string& key) const;
    float getFloat(const std::string& key) const;
    void setFloat(const std::string& key, float value);
    int getInt(const std::string& key) const;
    void setInt(const std::string& key, int value);
    std::string getString(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);

protected:
    void awake() override { inst = engine::Ref<UserDefault>(this); }
};

}  // namespace Patches
