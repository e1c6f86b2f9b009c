// FrameOperation: an AsyncOperation of the stand-in that does its work in a later frame than the
// one it was made in (at its first poll there), so that waiting for it always takes a frame, as
// on the real platform, and tests stay deterministic. Without a world it completes at its first
// poll. Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/async_operation.h"

namespace engine::assets {

class FrameOperation : public AsyncOperation {
public:
    FrameOperation();
    bool isDone() const override;
    float progress() const override { return done_ ? 1.0f : 0.0f; }

protected:
    // The work itself; runs once.
    virtual void run() = 0;

private:
    int64_t madeInFrame_;
    mutable bool done_ = false;
    mutable bool running_ = false;
};

}  // namespace engine::assets
