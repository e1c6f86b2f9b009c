// What the view's leaves need of the battle's scene view root: the owner of the board view that
// has the focus. The root fills the source when created (from GetFocusRoundScene()) and clears it
// when destroyed; without one, no board has the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace GameSceneView {

using FocusOwnerSource = std::function<std::optional<std::uint64_t>()>;

void SetFocusOwnerSource(FocusOwnerSource source);
std::optional<std::uint64_t> FocusedBoardOwner();

}  // namespace GameSceneView
