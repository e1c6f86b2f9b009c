// Patches::PatchChecker: first component of the script host object. When created it discards
// installed patches made for another base version and adds the other hot-update components; the
// scripts call it for the base version, the restart (one frame later) and to open a web page.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace lua {
class Module;
}

namespace Patches {

struct VERSION {
    static inline const std::string _CLIENTVERSION_ = "2.0.0";
};

class PatchChecker : public engine::Component {
public:
    static inline engine::Ref<PatchChecker> inst;

    std::string getBaseVersion() const { return VERSION::_CLIENTVERSION_; }
    void restartLua();
    void clearPathCache();
    void openURL(const std::string& url);
    void checkVersion();

    // Registers the module "Patches".
    static void luaRegister(const lua::Module& patches);

protected:
    void awake() override;
};

}  // namespace Patches
