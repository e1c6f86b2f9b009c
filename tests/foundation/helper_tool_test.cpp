#include "foundation/helper_tool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

using engine::GameObject;
using engine::Transform;

namespace {

struct Marker : engine::Component {};

class HelperToolScene : public ::testing::Test {
protected:
    HelperToolScene() {
        root = GameObject::create("root");
        a = child("a", root);
        b = child("b", a);
        c = child("c", root);
        hidden = child("b", c);  // a second "b", later in depth-first order
        hidden->setActive(false);
    }
    GameObject* child(const char* name, GameObject* parent) {
        GameObject* o = GameObject::create(name);
        o->transform()->setParent(parent->transform(), false);
        return o;
    }
    engine::World world;
    GameObject *root, *a, *b, *c, *hidden;
};

TEST_F(HelperToolScene, RelativeNames) {
    EXPECT_EQ(HelperTool::GetRelativeNodePath(root->transform(), root->transform()), "");
    EXPECT_EQ(HelperTool::GetRelativeNodePath(b->transform(), root->transform()), "a/b");
    EXPECT_EQ(HelperTool::GetRelativeName(root->transform(), root->transform(), true), "root");
    EXPECT_EQ(HelperTool::GetRelativeName(b->transform(), root->transform(), false), "a/b");
    EXPECT_EQ(HelperTool::GetRelativeName(b->transform(), root->transform(), true), "root/a/b");
    // root not above the node: the names up to its own top
    EXPECT_EQ(HelperTool::GetRelativeNodePath(b->transform(), c->transform()), "root/a/b");
}

TEST_F(HelperToolScene, Search) {
    EXPECT_EQ(HelperTool::FindChild("b", root->transform()), b->transform());
    EXPECT_EQ(HelperTool::FindChild("root", root->transform()), root->transform());
    EXPECT_EQ(HelperTool::FindChild("b", c->transform()), hidden->transform());  // inactive included
    EXPECT_EQ(HelperTool::FindChild("zz", root->transform()), nullptr);
    EXPECT_EQ(HelperTool::FindChild("b", nullptr), nullptr);

    EXPECT_EQ(HelperTool::FindChildGameObjectByName("a/b", root), b);
    EXPECT_EQ(HelperTool::FindChildGameObjectByName("b", root), nullptr);
    EXPECT_EQ(HelperTool::FindChildGameObjectByName("a", nullptr), nullptr);

    EXPECT_EQ(HelperTool::FindGameObjectByPath("a//b/", root), b);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("a/x", root), nullptr);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("///", root), nullptr);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("root/c", nullptr), c);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("a/b", nullptr), b);  // first part found anywhere
    EXPECT_EQ(HelperTool::FindGameObjectByPath("nobody/b", nullptr), nullptr);

    b->addComponent<Marker>();
    Marker* m = root->addComponent<Marker>();
    hidden->addComponent<Marker>();
    EXPECT_EQ(HelperTool::FindInParents<Marker>(c), m);
    EXPECT_EQ(HelperTool::FindInParents<Marker>(b), b->getComponent<Marker>());
    EXPECT_EQ(HelperTool::FindInParents<Marker>(nullptr), nullptr);
    // the object's own component gives its name; inactive objects are left out
    EXPECT_EQ(HelperTool::GetAllChildrenOfComponent<Marker>(root), (std::vector<std::string>{"root", "a/b"}));
}

TEST_F(HelperToolScene, Changes) {
    HelperTool::SetLayerRecursively(5, root->transform());
    for (GameObject* o : {root, a, b, c, hidden}) EXPECT_EQ(o->layer(), 5) << o->name();

    GameObject* mover = GameObject::create("mover");
    mover->transform()->setPosition({1, 2, 3});
    c->transform()->setPosition({10, 0, 0});
    HelperTool::ChangeParentAtOrigin(mover, c, glm::vec3(0), glm::quat(0, 0, 0, 0));
    EXPECT_EQ(mover->transform()->parent(), c->transform());
    EXPECT_EQ(mover->transform()->localPosition(), glm::vec3(1, 2, 3));  // the remembered world position
    HelperTool::ChangeParentAtOrigin(mover, a, glm::vec3(4, 5, 6), glm::quat(0, 0, 0, 1));
    EXPECT_EQ(mover->transform()->localPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(mover->transform()->localRotation(), glm::quat(0, 0, 0, 1));
    HelperTool::ChangeParentAtOrigin(nullptr, a, glm::vec3(0), glm::quat());

    Marker* made = HelperTool::CreateGameObject<Marker>("made", c->transform());
    EXPECT_EQ(made->gameObject()->name(), "made");
    EXPECT_EQ(made->transform()->parent(), c->transform());

    HelperTool::DestroyChildren(c->transform());
    EXPECT_TRUE(hidden->alive());  // at the end of the frame
    world.step(0.016);
    EXPECT_EQ(c->transform()->childCount(), 0u);
    EXPECT_TRUE(a->alive());
}

TEST_F(HelperToolScene, AddChildFromPrefab) {
    const std::string json = R"({"name":"t","active":false})";
    auto tmpl = engine::assets::Template::parse("t.prefab", engine::Bytes(json.begin(), json.end()));
    Transform* t = HelperTool::AddChildFromPrefab(a->transform(), *tmpl, "named");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->parent(), a->transform());
    EXPECT_EQ(t->gameObject()->name(), "named");
    EXPECT_TRUE(t->gameObject()->activeSelf());
}

TEST_F(HelperToolScene, Geometry) {
    EXPECT_FLOAT_EQ(HelperTool::GetVector3Length2({1, 2, 3}, {4, 6, 3}), 25.f);
    root->transform()->setLocalScale({2, 2, 2});
    a->transform()->setLocalScale({1, 3, 0.5f});
    b->transform()->setLocalScale({2, 1, 1});
    EXPECT_EQ(HelperTool::GetWorldScale(b->transform()), glm::vec3(4, 6, 1));

    GameObject* eye = GameObject::create("eye");
    EXPECT_NEAR(HelperTool::GetTargetHoriAngleTo(eye->transform(), {1, 0, 1}), 45.f, 1e-4);
    EXPECT_NEAR(HelperTool::GetTargetHoriAngleTo(eye->transform(), {-1, 5, 1}), -45.f, 1e-4);
    EXPECT_NEAR(HelperTool::GetTargetVertAngleTo(eye->transform(), {0, 1, 1}), 45.f, 1e-4);
    EXPECT_NEAR(HelperTool::GetTargetVertAngleTo(eye->transform(), {0, -1, 1}), -45.f, 1e-4);
    EXPECT_NEAR(HelperTool::GetTargetAngleTo(eye->transform(), {0, 0, -3}), 180.f, 1e-3);
    EXPECT_EQ(HelperTool::GetTargetAngleTo(eye->transform(), {0, 0, 0}), 0.f);  // no direction

    const std::pair<float, float> angles[] = {{190, -170}, {-190, 170}, {180, 180}, {370, 10},
                                              {540, 180}, {-540, -180}, {90, 90}, {720, 0}};
    for (auto [in, out] : angles) EXPECT_FLOAT_EQ(HelperTool::ConvertAngle(in), out) << in;

    glm::vec3 cw = HelperTool::HorizRotate({1, 0, 0}, 90, true);
    glm::vec3 ccw = HelperTool::HorizRotate({1, 0, 0}, 90, false);
    EXPECT_NEAR(cw.x, 0, 1e-6);
    EXPECT_NEAR(cw.z, -1, 1e-6);
    EXPECT_NEAR(ccw.x, 0, 1e-6);
    EXPECT_NEAR(ccw.z, 1, 1e-6);
    EXPECT_EQ(HelperTool::HorizRotate({0, 7, 0}, 33, true).y, 7.f);
}

TEST(HelperTool, Numbers) {
    EXPECT_EQ(HelperTool::SelectNumInArr({1, 3}, 5), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(HelperTool::SelectNumInArr({2}, 3), (std::vector<int>{2, 0}));
    EXPECT_EQ(HelperTool::SelectNumInArr({}, 0), std::vector<int>{});

    for (int round = 0; round < 50; ++round) {
        auto drawn = HelperTool::RandomNumInSum(6, 6);
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{1, 2, 3, 4, 5, 6}));
    }
    EXPECT_TRUE(HelperTool::RandomNumInSum(3, 0).empty());
    EXPECT_THROW(HelperTool::RandomNumInSum(3, 4), engine::ArgumentOutOfRangeError);

    int index = 2;
    EXPECT_FALSE(HelperTool::NumRecursion({2, 0, 1}, index, 4));
    EXPECT_EQ(index, 3);  // the only value below 4 that is not taken
    index = 0;
    EXPECT_THROW(HelperTool::NumRecursion({0, 0}, index, 1), engine::InvalidOperationError);

    const std::pair<const char*, std::vector<int>> splits[] = {
        {"1,2,3", {1, 2, 3}}, {"(1,2)", {1, 2}}, {"1a2,3", {12, 3}}, {"", {}}, {"10,,7,", {10, 7}}};
    for (const auto& [in, out] : splits) EXPECT_EQ(HelperTool::Split(in, ","), out) << in;
    EXPECT_THROW(HelperTool::Split("99999999999", ","), engine::FormatError);

    for (int i = 0; i < 200; ++i) {
        std::string r = HelperTool::getRandString(true);
        ASSERT_EQ(r.size(), 8u);
        EXPECT_EQ(r.find('9'), std::string::npos);
        for (char ch : r) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)));
        std::string u = HelperTool::getRandString(false);
        ASSERT_EQ(u.size(), 8u);
        EXPECT_EQ(u.find_first_not_of("0123456789abcdef"), std::string::npos) << u;
    }
}

TEST(HelperTool, FoldersAndFiles) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "helper_tool_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    std::string base = tmpl + "/";
    HelperTool::CreateFolder(base, "x/y/file.txt");
    EXPECT_TRUE(std::filesystem::is_directory(base + "x/y"));
    EXPECT_FALSE(std::filesystem::exists(base + "x/y/file.txt"));

    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(base + name, std::ios::binary) << text;
        return base + name;
    };
    std::string f1 = write("1.txt", "a\nb\nc\n");
    std::string same = write("2.txt", "a\r\nb\r\nc\r\nextra\n");
    std::string differs = write("3.txt", "a\nB\nc\n");
    std::string shorter = write("4.txt", "a\n");
    engine::Log::Capture log;
    EXPECT_TRUE(HelperTool::compareTextFile({f1, same}));
    EXPECT_FALSE(HelperTool::compareTextFile({f1, same, differs}));
    EXPECT_TRUE(log.contains("file not equal " + f1 + " " + differs + " in line 2"));
    EXPECT_FALSE(HelperTool::compareTextFile({f1, shorter}));
    EXPECT_TRUE(log.contains("file not equal " + f1 + " " + shorter + " in line 2"));
    EXPECT_THROW(HelperTool::compareTextFile({f1, base + "missing"}), engine::IOError);

    HelperTool::DeleteFolder(tmpl);
    EXPECT_FALSE(std::filesystem::exists(tmpl));
    HelperTool::DeleteFolder(tmpl);  // gone: nothing happens
}

TEST(HelperTool, Lists) {
    auto* ints = HelperTool::GetTempList<std::int32_t>();
    ASSERT_TRUE(ints);
    ints->push_back(3);
    EXPECT_EQ(HelperTool::GetTempList<std::int32_t>(), ints);
    EXPECT_TRUE(ints->empty());  // handed out emptied
    EXPECT_TRUE(HelperTool::GetTempList<std::uint32_t>());
    EXPECT_TRUE(HelperTool::GetTempList<std::string>());
    EXPECT_EQ(HelperTool::GetTempList<double>(), nullptr);
    EXPECT_EQ(HelperTool::ArrayToList({"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
