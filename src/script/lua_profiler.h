// Dunmere::LuaProfiler: switches the sampling script "LuaProfiler.lua" on and off and counts the
// samples it reports. Process-wide: the state survives a VM restart. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace lua {
class Module;
}

namespace Dunmere {

class LuaProfiler {
public:
    static inline bool IsAttached = false;

    static void Attach();
    static void Detach();
    static void BeginSample(int id);
    static void BeginSample(const std::optional<std::string>& name);
    static void BeginSample(int id, const std::string& name);
    static void EndSample();

    static int sampleDepth() { return _sampleDepth; }
    static void luaRegister(const lua::Module& dunmere);

private:
    static inline int _sampleDepth = 0;
    static inline std::map<int, std::string> _showNames;
};

}  // namespace Dunmere
