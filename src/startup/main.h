// Main: the one component of the first scene; when it starts it creates the root manager.
#pragma once

#include "platform/engine/component.h"

class Main : public engine::Component {
public:
    // Terminates the root manager. Not an engine step; nothing in the client calls it.
    void Destroy();

protected:
    void start() override;
};
