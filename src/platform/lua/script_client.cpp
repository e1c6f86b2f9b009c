/*
 * Runs the life of one script VM: awake builds it and fills it with native modules and bindings,
 * onLoadFinished starts the scripts, and release tears everything down. The client created last is
 * published through current(), which mainState reads. vm() yields null once the VM is closed, so
 * the entry points test it first and return quietly.
 */
#include "platform/lua/script_client.h"

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/world.h"
#include "platform/lua/script_file_loader.h"

namespace lua {

namespace {

engine::Ref<ScriptClient>& current() {
    static engine::Ref<ScriptClient> c;
    return c;
}

}  // namespace

bool ScriptClient::openSockets = true;
Limits ScriptClient::limits;

ScriptClient::~ScriptClient() {
    // With the handle emptied, release() finds no looper and skips destroyNow.
    looper_ = {};  // the world tears its components down itself
    release();
}

Vm* ScriptClient::mainState() {
    ScriptClient* c = current().get();
    return c ? c->vm() : nullptr;
}

void ScriptClient::awake() {
    ScriptFileLoader& files = ScriptFileLoader::instance();
    vm_ = std::make_unique<Vm>(limits);
    current() = engine::Ref<ScriptClient>(this);
    files.install(*vm_);
    protect(vm_->state(), [](lua_State* L) {
        lua_getglobal(L, "require");  // require
        // One copy of require stays at the bottom of the stack; each call consumes the copy pushed
        // above it.
        for (const char* name : {"pb", "struct", "lpeg"}) {
            lua_pushvalue(L, -1);     // require require
            lua_pushstring(L, name);  // require require name
            lua_call(L, 1, 1);        // require module
            lua_setglobal(L, name);   // require
        }
        if (!openSockets) {
            lua_getglobal(L, "package");
            lua_getfield(L, -1, "preload");
            // Without a preload entry, require falls through to the script file searcher for these
            // names.
            for (const char* name : {"socket.core", "mime.core"}) {
                lua_pushnil(L);
                lua_setfield(L, -2, name);
            }
            lua_pop(L, 2);
        }
        for (const char* name : {"cjson", "cjson.safe"}) {
            lua_pushvalue(L, -1);
            lua_pushstring(L, name);
            // Zero results are kept: the module stays in package.loaded, but no global is set.
            lua_call(L, 1, 0);
        }
        lua_pop(L, 1);
    });
    lua_settop(vm_->state(), 0);
    bind(*vm_);
    engine::Ref<ScriptClient> self(this);
    // The handler captures a Ref and checks it on each event, since the client may be gone by
    // then. A null scene is passed on as index -1.
    sceneLoaded_.add(engine::Application::sceneLoaded(), engine::HandlerId::of(this, &ScriptClient::onSceneLoaded),
                     [self](engine::Scene* s, engine::LoadSceneMode) {
                         if (ScriptClient* c = self.get()) c->onSceneLoaded(s ? s->buildIndex() : -1);
                     });
}

void ScriptClient::onLoadFinished() {
    if (!vm()) return;
    looper_ = engine::Ref<Looper>(gameObject()->addComponent<Looper>());
    looper_->attach(*vm_);
    ScriptFileLoader::instance().runFile(*vm_, "Main.lua");
    // Looked up after Main.lua has run, so a definition made there is found. The handle keeps that
    // function value; reassigning the global later does not change what is called.
    levelLoaded_ = vm_->hostFunction("OnLevelWasLoaded");
}

void ScriptClient::callMain() {
    if (!vm()) return;
    Function main = vm_->hostFunction("Main");
    if (!main.valid()) return;
    // A script error propagates to the caller here, unlike in onSceneLoaded.
    main.call<void>();
}

// A script error here must not reach the scene loader: its other pending loads go on.
void ScriptClient::onSceneLoaded(int buildIndex) {
    // Empty until onLoadFinished has run, so earlier scene loads are ignored.
    if (!levelLoaded_.valid()) return;
    try {
        levelLoaded_.call<void>(buildIndex);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("OnLevelWasLoaded failed: ") + e.what());
    }
}

void ScriptClient::onDestroy() { release(); }

// Reached from both onDestroy and the destructor, so it must tolerate a second run. The function
// handle and the looper go first, while the VM is still open.
void ScriptClient::release() {
    sceneLoaded_.clear();
    levelLoaded_ = Function();
    if (Looper* l = looper_.get()) engine::destroyNow(l);
    looper_ = {};
    if (vm_) vm_->close();
}

}  // namespace lua
