// lua::ScriptClient: the component that owns the main script VM.
//   creation (awake): takes the script-file loader, makes a new VM, opens the native modules
//     (globals "pb", "struct", "lpeg"; "socket.core" and "mime.core" stay preloaded for require
//     when sockets are on; "cjson", "cjson.safe" as loaded modules), empties the stack and binds
//     (bind()); runs no script. Then it hooks
//     the scene-loaded signal: after each load "OnLevelWasLoaded" (when kept) gets the build index.
//   onLoadFinished(): adds a lua::Looper to the object, runs "Main.lua", keeps "OnLevelWasLoaded".
//   callMain(): calls the global "Main" and releases it.
//   destruction: unhooks the signal, releases "OnLevelWasLoaded", destroys the looper and closes
//     the VM when still open.
// Main thread only.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/lua/looper.h"
#include "platform/lua/ref.h"
#include "platform/lua/vm.h"
#include "platform/runtime/event.h"

namespace lua {

class ScriptClient : public engine::Component {
public:
    ~ScriptClient() override;

    // The VM of the script client created last, or null once it is gone or closed.
    static Vm* mainState();

    Vm* vm() const { return vm_ && vm_->isOpen() ? vm_.get() : nullptr; }
    Looper* looper() const { return looper_.get(); }

    // Whether the creation step leaves "socket.core" and "mime.core" for require.
    static bool openSockets;
    // The memory cap and time budget of the VMs it makes.
    static Limits limits;

protected:
    void awake() override;
    void onDestroy() override;

    // Registers the host's classes in a new VM; called inside the creation step.
    virtual void bind(Vm& vm) {}

    void onLoadFinished();
    void callMain();

private:
    void onSceneLoaded(int buildIndex);
    void release();

    std::unique_ptr<Vm> vm_;
    Function levelLoaded_;
    engine::Ref<Looper> looper_;
    engine::Subscriptions sceneLoaded_;
};

}  // namespace lua
