// PropName: names of the entity properties that the battle model reads by name.
#pragma once

#include <string>

struct PropName {
    static inline const std::string Name = "Name";
    static inline const std::string HP = "HP";
    static inline const std::string BoardID = "BoardID";
    static inline const std::string BoardModelID = "BoardModelID";
};
