// testrefsh: refreshes its gallery when it starts.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "ui/ui_gallery.h"

class testrefsh : public engine::Component {
public:
    engine::Ref<UIGallery> _ScrollFlow;

protected:
    void start() override {
        if (UIGallery* g = _ScrollFlow.get()) g->Refresh();
    }
};
