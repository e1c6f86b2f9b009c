/*
 * Ties a panel to its pair of script objects for as long as it lives. Waking creates and links the
 * pair, the later lifecycle steps go through one forwarding routine, and destruction notifies the
 * pair before dropping it. The host is looked up anew at each step, so a step without one reaches
 * no script.
 */
#include "ui/ui_proxy.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "ui/ui_script_host.h"

using engine::Log;
using UI::UIScriptHost;

void UIProxy::awake() {
    UIScriptHost* host = UIScriptHost::current();
    const std::string& panel = name();
    if (!host) {
        Log::error(panel + " TableView is null");
        return;
    }
    view = host->getLuaTable(panel + "View");
    if (!view) {
        Log::error(panel + " TableView is null");
        return;
    }
    ctrl = host->getLuaTable(panel + "Ctrl");
    if (!ctrl) {
        Log::error(panel + " TableCtrl is null");
        return;
    }
    // The links are written before either onAwake runs, so both functions can already use the
    // panel and the other object.
    host->setField(view, "transform", transform());
    host->setField(view, "gameObject", gameObject());
    host->setField(view, "ctrl", ctrl);
    host->setField(ctrl, "transform", transform());
    host->setField(ctrl, "gameObject", gameObject());
    host->setField(ctrl, "view", view);
    host->call(view, "onAwake", view);
    host->call(ctrl, "onAwake", ctrl);
}

void UIProxy::forward(const char* function) {
    UIScriptHost* host = UIScriptHost::current();
    if (!host || !ctrl || !view) return;
    auto v = view, c = ctrl;  // a step may destroy the panel
    host->call(v, function, v);
    host->call(c, function, c);
}

void UIProxy::onDestroy() {
    UIScriptHost* host = UIScriptHost::current();
    if (host && ctrl && view) {
        // The scripts get their last call before the two classes are forgotten and the handles
        // released.
        forward("onDestroy");
        host->removeLuaTable(name() + "View");
        host->removeLuaTable(name() + "Ctrl");
    }
    view.reset();
    ctrl.reset();
}

void UIProxy::focus() {
    // Testing ctrl is enough, since awake sets it only after view. The function receives the view,
    // not ctrl itself.
    if (UIScriptHost* host = UIScriptHost::current(); host && ctrl) host->call(ctrl, "onFocus", view);
}

void UIProxy::lostFocus() {
    if (UIScriptHost* host = UIScriptHost::current(); host && ctrl) host->call(ctrl, "onLostFocus", view);
}
