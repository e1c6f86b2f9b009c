// IEffectRecycler: the component of an effect instance that gives it back to the effect pool.
// The pool tells it the effect id of each instance it loads; the battle view implements it.
// It also carries the pool's record of the instance's current use, so that a hand-out or a
// give-back finds that record on the instance instead of in a table.
#pragma once

#include <cstdint>

class EffectResource;

class IEffectRecycler {
public:
    virtual ~IEffectRecycler() = default;
    virtual void setEffectID(uint32_t effectID) = 0;

    // Each hand-out starts a new use (generation); kept by the pool only.
    struct PoolUse {
        uint64_t generation = 0;
        bool inUse = false;
        bool pooled = false;  // in the pool's queues
        bool blank() const { return generation == 0 && !inUse && !pooled; }
    };

private:
    friend class EffectResource;
    PoolUse poolUse_;
};
