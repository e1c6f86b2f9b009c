// Registers the toolkit's component types under their type names ("engine.ui.Button") for
// templates and scripts, and the callable methods that persistent listeners may name:
//   engine.ui.Text.setText (string), engine.ui.Toggle.setIsOn (bool),
//   engine.ui.Slider.setValue (number), engine.ui.Button.onClick (none: raises its click).
// Later calls do nothing.
#pragma once

namespace engine::ui {

void registerComponents();

}  // namespace engine::ui
