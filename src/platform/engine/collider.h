// engine::Collider: a physics shape on a scene object. The stand-in keeps only the enabled flag
// (Component::enabled) and its kinds; there is no simulation.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class Collider : public Component {};

class BoxCollider : public Collider {};
class SphereCollider : public Collider {};

}  // namespace engine
