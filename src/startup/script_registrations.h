// The classes each module of the script side gets, in LuaBinder's order. Names of the platform's
// modules are ours: "engine" (the engine and its UI toolkit), "Binding" (the script binding's
// helpers), "System" (callback constructors).
#pragma once

namespace lua {
class Vm;
}

namespace Startup {

void registerEngineBases(lua::Vm& vm);  // classes the others derive from or pass
void registerGlobalModule(lua::Vm& vm);
void registerDunmereModule(lua::Vm& vm);
void registerMorvekModule(lua::Vm& vm);
void registerBattleModel(lua::Vm& vm);  // global names; after Morvek (Player derives Entity)
void registerBindingModule(lua::Vm& vm);
void registerEngineModule(lua::Vm& vm);
void registerSystemModule(lua::Vm& vm);

}  // namespace Startup
