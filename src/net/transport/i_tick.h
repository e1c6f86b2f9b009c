// Morvek::ITick: stepped once per frame with the frame's scaled and real seconds.
#pragma once

namespace Morvek {

class ITick {
public:
    virtual ~ITick() = default;
    virtual void Tick(float elapseSeconds, float realElapseSeconds) = 0;
};

}  // namespace Morvek
