/*
 * Checks how a UIMarker derives a field name, a type and a path from the object it sits on. The
 * kind of component found there gives prefix and type, and the object's name, stripped of
 * surrounding whitespace, gives the rest.
 */
#include "ui/ui_marker.h"

#include <gtest/gtest.h>

#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace {

// A null parent makes child() return a top-level object, which serves as a root or as an unrelated
// tree.
class UIMarkerTest : public ::testing::Test {
protected:
    engine::GameObject* child(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* o = engine::GameObject::createRect(name);
        if (parent) o->transform()->setParent(parent->transform(), false);
        return o;
    }
    engine::World world;
};

}  // namespace

TEST_F(UIMarkerTest, TheFirstKindPresentGivesTypeAndPrefix) {
    engine::GameObject* button = child(" ok ", nullptr);
    // The Image is added first and still loses to the Button, and below to the InputField, so the
    // order of adding does not decide.
    button->addComponent<engine::ui::Image>();
    button->addComponent<engine::ui::Button>();
    auto* m = button->addComponent<UIMarker>();
    EXPECT_EQ(m->getFieldName(), "bt_ok");
    EXPECT_EQ(m->getType(), engine::typeName<engine::ui::Button>());

    engine::GameObject* input = child("name", nullptr);
    input->addComponent<engine::ui::Image>();
    input->addComponent<engine::ui::InputField>();
    EXPECT_EQ(input->addComponent<UIMarker>()->getFieldName(), "ip_name");

    // With none of the known components the marker falls back to the go_ prefix and the GameObject
    // type.
    auto* plain = child("\tbox\n", nullptr)->addComponent<UIMarker>();
    EXPECT_EQ(plain->getFieldName(), "go_box");
    EXPECT_EQ(plain->getType(), engine::typeName<engine::GameObject>());
}

TEST_F(UIMarkerTest, PathsBelowTheRoot) {
    engine::GameObject* root = child("root", nullptr);
    engine::GameObject* body = child("Body", root);
    engine::GameObject* header = child("Header", body);
    engine::GameObject* title = child("  Title ", header);
    title->addComponent<engine::ui::Text>();
    auto* m = title->addComponent<UIMarker>();
    engine::GameObject* stranger = child("other", nullptr);

    EXPECT_EQ(m->getFieldName(), "txt_Title");
    struct Case {
        engine::Transform* root;
        const char* path;
    };
    // The path leaves out the given root itself. If that root is not an ancestor of the object, is
    // the object itself or is null, only the object's trimmed name remains.
    for (auto c : {Case{root->transform(), "Body/Header/Title"}, Case{body->transform(), "Header/Title"},
                   Case{header->transform(), "Title"}, Case{stranger->transform(), "Title"},
                   Case{title->transform(), "Title"}, Case{nullptr, "Title"}})
        EXPECT_EQ(m->getPath(c.root), c.path) << (c.root ? c.root->name() : "null");
}
