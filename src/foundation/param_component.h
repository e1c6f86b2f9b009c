// ParamComponent: carries one string for the scripts; no behaviour of its own.
#pragma once

#include <string>

#include "platform/engine/component.h"

class ParamComponent : public engine::Component {
public:
    std::string param;
};
