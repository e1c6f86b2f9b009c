// IEffectRecycler: the component of an effect instance that gives it back to the effect pool.
// The pool tells it the effect id of each instance it loads; the battle view implements it.
#pragma once

#include <cstdint>

class IEffectRecycler {
public:
    virtual ~IEffectRecycler() = default;
    virtual void setEffectID(uint32_t effectID) = 0;
};
