// The classes of each script module, one function per module of LuaBinder's table (in its order,
// script_host.cpp). The platform's modules take the stand-in's names: "lua" (the binding's
// helpers), "engine" (the engine; "engine.ui" its UI toolkit), "engine.tween", "engine.runtime"
// (callback constructors), "engine.sound" (the audio middleware's callback). The classes' own
// registrations are in startup/scripts/, one file per area they come from.
#pragma once

namespace lua {
class Vm;
}

namespace Startup {

void registerGlobalModule(lua::Vm& vm);
void registerDunmereModule(lua::Vm& vm);
void registerMorvekModule(lua::Vm& vm);
void registerBindingModule(lua::Vm& vm);
void registerEngineModule(lua::Vm& vm);
void registerTweenModule(lua::Vm& vm);
void registerCallbackModule(lua::Vm& vm);       // script_callbacks.cpp
void registerAudioCallbackModule(lua::Vm& vm);  // script_callbacks.cpp

}  // namespace Startup
