// LuaBinder: registers the system's classes in a new VM, module by module in a fixed order, and
// logs the time it took. The registrations come from start-up (the script host sits below the
// areas whose classes it registers); without them only the cost line is written.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lua {
class Vm;
}

class LuaBinder {
public:
    struct Registration {
        std::string module;  // "" for the global module
        std::function<void(lua::Vm&)> bind;
    };

    static void Bind(lua::Vm& vm);
    // Kept by the current world.
    static void setRegistrations(std::vector<Registration> list);
    static const std::vector<Registration>& registrations();
};
