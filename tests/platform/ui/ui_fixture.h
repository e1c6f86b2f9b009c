// A 1280 x 720 overlay canvas with an event system, and helpers to place elements on it.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_components.h"

namespace ui_test {

class CanvasFixture : public ::testing::Test {
protected:
    CanvasFixture() {
        engine::ui::registerComponents();
        engine::Application::setScreenSize(1280, 720);
        events = engine::GameObject::create("EventSystem")->addComponent<engine::ui::EventSystem>();
        canvasObject = engine::GameObject::createRect("Canvas");
        canvas = canvasObject->addComponent<engine::ui::Canvas>();
    }

    // An element with a raycast image, size w x h, its centre at screen point (x, y).
    engine::GameObject* element(const std::string& name, float x, float y, float w, float h,
                                engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine::GameObject::createRect(name);
        o->transform()->setParent((parent ? parent : canvasObject)->transform(), false);
        auto* rt = dynamic_cast<engine::RectTransform*>(o->transform());
        rt->setSizeDelta({w, h});
        rt->setPosition({x, y, 0});
        o->addComponent<engine::ui::Image>();
        return o;
    }

    engine::World world;
    engine::ui::EventSystem* events = nullptr;
    engine::GameObject* canvasObject = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace ui_test
