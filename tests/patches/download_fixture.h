// PatchesFixture with a DownLoader on the host and the script events it raises.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "patches/down_loader.h"
#include "patches_fixture.h"
#include "script_events.h"

class DownloadFixture : public PatchesFixture {
protected:
    // Steps frames until the download reported its end; returns the final event.
    std::string runToEnd() {
        using namespace std::chrono_literals;
        auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            world.step(1.0 / 30);
            if (!events.all.empty() && events.all.back().rfind("onDownLoadProcess", 0) != 0) return events.all.back();
            std::this_thread::sleep_for(1ms);
        }
        return "no final event";
    }
    std::string download(const std::string& url, const std::string& path) {
        events.all.clear();
        loader->downloadAsync(url, path);
        return runToEnd();
    }

    Patches::DownLoader* loader = host->addComponent<Patches::DownLoader>();
    ScriptEvents events;
};
