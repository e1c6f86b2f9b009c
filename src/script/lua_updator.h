// LuaUpdator: calls script functions at their own intervals of real time (unscaled), each at most
// once a frame. Entries are keyed by the name the function handle carries: functions handed over
// by scripts carry none, so they all share the empty key (a second one is ignored, removing any
// removes the first). An entry removed during its own call is not called again, and the entry
// after it waits for the next frame; a script error ends that frame's step.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/lua/ref.h"

namespace lua {
class Module;
}

class LuaUpdator : public engine::Component {
public:
    class UpdateFunction {
    public:
        std::optional<std::string> functionName;
        float fixedTimeUpdate = 0.1f;
        double callingTime = 0;  // real time of the last call
        lua::Function function;

        void update(double time);
    };

    // The live component (set when created, cleared when destroyed).
    static engine::Ref<LuaUpdator> instance;

    void addUpdator(const lua::Function& func, float timeElasped);
    void removeUpdator(const lua::Function& function);
    void clearAll();
    std::shared_ptr<UpdateFunction> getUpdator(const std::optional<std::string>& function) const;

    const std::vector<std::shared_ptr<UpdateFunction>>& updators() const { return updators_; }

    // Registers the class for scripts in the global module.
    static void luaRegister(const lua::Module& global);

protected:
    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    std::vector<std::shared_ptr<UpdateFunction>> updators_;
};
