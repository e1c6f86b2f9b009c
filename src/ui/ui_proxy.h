// UIProxy: the script side of a panel. Created on the panel (named after it), it makes one object
// of the script classes <name>View and <name>Ctrl, links them with each other and with the panel
// ("transform", "gameObject", "ctrl" / "view") and forwards the panel's lifecycle to both, view
// first: "onAwake", "onStart", "onEnable", "onDisable", "onDestroy" (a missing function is
// skipped). Without both objects nothing is forwarded. Errors raised by the scripts are not
// caught here (the frame guard logs them). Lines go to the platform log.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/runtime/value.h"

class UIProxy : public engine::Component {
public:
    engine::ScriptRef ctrl;
    engine::ScriptRef view;

    void focus();
    void lostFocus();

protected:
    void awake() override;
    void start() override { forward("onStart"); }
    void onEnable() override { forward("onEnable"); }
    void onDisable() override { forward("onDisable"); }
    void onDestroy() override;

private:
    void forward(const char* function);
};

// UIRefresh: the base of panel widgets refreshed once per frame (after it) between beginRefresh
// and endRefresh.
class UIRefresh : public engine::Component {
public:
    bool freshStarted = false;

    virtual void refresh() {}
    virtual void beginRefresh() { freshStarted = true; }
    virtual void endRefresh() { freshStarted = false; }

protected:
    void awake() override {}
    void lateUpdate() override {
        if (freshStarted) refresh();
    }
};
