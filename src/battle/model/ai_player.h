// AIPlayer: a player that the server plays; nothing of its own.
#pragma once

#include "battle/model/player.h"

class AIPlayer : public Player {
public:
    std::string typeName() const override { return "AIPlayer"; }
};
