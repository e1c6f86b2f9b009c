// Game: the root manager. Its initialisation builds everything that lives for the whole run
// (session manager, HTTP helper, entity types, the five managers) in a fixed order; its start
// hands control to the script host; its uninitialisation terminates the managers.
#pragma once

#include "foundation/vantor_singleton.h"

class Game : public VantorSingleton<Game> {
public:
    void onInit() override;
    void onUnInit() override;
    void load() override;

    void initIvrelEngine();
    void reInit() {}
    void onLowMemory();

protected:
    void start() override;
    void lateUpdate() override;
};
