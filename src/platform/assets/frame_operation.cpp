#include "platform/assets/frame_operation.h"

#include "platform/engine/world.h"

namespace engine::assets {

namespace {
int64_t frameNow() {
    World* w = World::tryCurrent();
    return w ? w->time().frameCount : -1;
}
}  // namespace

FrameOperation::FrameOperation() : madeInFrame_(frameNow()) {}

bool FrameOperation::isDone() const {
    if (done_) return true;
    int64_t now = frameNow();
    if (running_ || (now >= 0 && now <= madeInFrame_)) return false;
    running_ = true;
    // The work is the operation's own; isDone stays a query for callers.
    const_cast<FrameOperation*>(this)->run();
    running_ = false;
    done_ = true;
    return true;
}

}  // namespace engine::assets
