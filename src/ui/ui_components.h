// Registers the panel framework's component types for templates and scripts under their type
// names ("UIProxy", "UI.Component.PressButton", ...), with the interface toolkit's. Later calls
// do nothing.
#pragma once

namespace UI {

void registerUIComponents();

}  // namespace UI
