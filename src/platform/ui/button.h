// engine::ui::Button: a selectable that raises onClick when clicked or submitted while active
// and interactable. Template fields: Selectable's and "onClick" (persistent listeners).
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(const PointerEventPtr& e) override { press(); }
    void OnSubmit(const BaseEventPtr& e) override { press(); }

    void fields(FieldIO& io) override;

private:
    void press();
};

}  // namespace engine::ui
