/*
 * Checks the HelperTool functions against small object trees, plain numbers, strings and temporary
 * files. The scene tests share one fixture that builds the same five objects for each test, then
 * compare what the helpers return or change with values worked out by hand. Destruction takes
 * effect only when the world is stepped, so those tests look once before the step and once after
 * it. Random helpers are run many times and judged by properties every draw must have, and the
 * last test fixes the seed to compare whole sequences.
 */
#include "foundation/helper_tool.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "foundation/extension.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/application.h"
#include "platform/engine/collider.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/renderer.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

using engine::GameObject;
using engine::Transform;

namespace {

struct Marker : engine::Component {};

// Builds root with children a and c, b below a, and a second, inactive object also named "b" below
// c. The duplicate name lets a test tell search order and the treatment of inactive objects apart
// by which pointer comes back. GoogleTest constructs a new fixture for each test, so changes to
// the tree do not carry over.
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
    // Members are constructed before the constructor body runs, so the world already exists when
    // the first object is created.
    engine::World world;
    GameObject *root, *a, *b, *c, *hidden;
};

// GetRelativeNodePath leaves the root's name out, so the root relative to itself is the empty
// string. GetRelativeName does the same with false and puts the root's name in front with true.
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
    // Two objects match here. The one below a comes first in depth-first order, so hidden must not
    // be returned. The next check shows that the start node itself is a candidate.
    EXPECT_EQ(HelperTool::FindChild("b", root->transform()), b->transform());
    EXPECT_EQ(HelperTool::FindChild("root", root->transform()), root->transform());
    EXPECT_EQ(HelperTool::FindChild("b", c->transform()), hidden->transform());  // inactive included
    EXPECT_EQ(HelperTool::FindChild("zz", root->transform()), nullptr);
    EXPECT_EQ(HelperTool::FindChild("b", nullptr), nullptr);

    // The name is a path from the given object, not a search: "a/b" resolves step by step, while
    // "b" fails because root has no direct child of that name.
    EXPECT_EQ(HelperTool::FindChildGameObjectByName("a/b", root), b);
    EXPECT_EQ(HelperTool::FindChildGameObjectByName("b", root), nullptr);
    EXPECT_EQ(HelperTool::FindChildGameObjectByName("a", nullptr), nullptr);

    // Empty parts between, before or after slashes are skipped, so "a//b/" walks a, then b. A path
    // of slashes alone has no part to look up and yields null.
    EXPECT_EQ(HelperTool::FindGameObjectByPath("a//b/", root), b);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("a/x", root), nullptr);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("///", root), nullptr);
    // Without a start object the first part names the object to begin at, and the remaining parts
    // are followed down from there.
    EXPECT_EQ(HelperTool::FindGameObjectByPath("root/c", nullptr), c);
    EXPECT_EQ(HelperTool::FindGameObjectByPath("a/b", nullptr), b);  // first part found anywhere
    EXPECT_EQ(HelperTool::FindGameObjectByPath("nobody/b", nullptr), nullptr);

    // Markers sit on b, root and hidden but not on c, so a lookup from c has to climb to root.
    b->addComponent<Marker>();
    Marker* m = root->addComponent<Marker>();
    hidden->addComponent<Marker>();
    EXPECT_EQ(HelperTool::FindInParents<Marker>(c), m);
    // The climb starts at the object itself, so b's own marker wins over the one on root.
    EXPECT_EQ(HelperTool::FindInParents<Marker>(b), b->getComponent<Marker>());
    EXPECT_EQ(HelperTool::FindInParents<Marker>(nullptr), nullptr);
    // the object's own component gives its name; inactive objects are left out
    EXPECT_EQ(HelperTool::GetAllChildrenOfComponent<Marker>(root), (std::vector<std::string>{"root", "a/b"}));
}

TEST_F(HelperToolScene, Changes) {
    HelperTool::SetLayerRecursively(5, root->transform());
    // The inactive object must receive the layer as well, so it is in the list.
    for (GameObject* o : {root, a, b, c, hidden}) EXPECT_EQ(o->layer(), 5) << o->name();

    GameObject* mover = GameObject::create("mover");
    mover->transform()->setPosition({1, 2, 3});
    // Moving c away from the origin makes the two possible results differ. Keeping mover's world
    // place would need a local position of (-9, 2, 3), since 1 - 10 = -9.
    c->transform()->setPosition({10, 0, 0});
    // Position and quaternion are all zeros here, and mover's old world position becomes its local
    // one, so it shifts along with c.
    HelperTool::ChangeParentAtOrigin(mover, c, glm::vec3(0), glm::quat(0, 0, 0, 0));
    EXPECT_EQ(mover->transform()->parent(), c->transform());
    EXPECT_EQ(mover->transform()->localPosition(), glm::vec3(1, 2, 3));  // the remembered world position
    // With a nonzero position the given values are used as the local ones. In glm's default
    // constructor order, w first, this quaternion is a half turn about z, which an untouched
    // identity rotation would not match.
    HelperTool::ChangeParentAtOrigin(mover, a, glm::vec3(4, 5, 6), glm::quat(0, 0, 0, 1));
    EXPECT_EQ(mover->transform()->localPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(mover->transform()->localRotation(), glm::quat(0, 0, 0, 1));
    // A null object is accepted and nothing happens.
    HelperTool::ChangeParentAtOrigin(nullptr, a, glm::vec3(0), glm::quat());

    Marker* made = HelperTool::CreateGameObject<Marker>("made", c->transform());
    EXPECT_EQ(made->gameObject()->name(), "made");
    EXPECT_EQ(made->transform()->parent(), c->transform());

    // At this point c holds hidden and made, while mover has moved on to a. Destruction is
    // deferred, so hidden still counts as alive until the world steps.
    HelperTool::DestroyChildren(c->transform());
    EXPECT_TRUE(hidden->alive());  // at the end of the frame
    world.step(0.016);
    EXPECT_EQ(c->transform()->childCount(), 0u);
    // Only the children of c go; its sibling a stays.
    EXPECT_TRUE(a->alive());
}

TEST_F(HelperToolScene, AddChildFromPrefab) {
    // The template is inactive and has another name, so the checks below can tell that the helper
    // renamed the new object and switched it on.
    const std::string json = R"({"name":"t","active":false})";
    auto tmpl = engine::assets::Template::parse("t.prefab", engine::Bytes(json.begin(), json.end()));
    Transform* t = HelperTool::AddChildFromPrefab(a->transform(), *tmpl, "named");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->parent(), a->transform());
    EXPECT_EQ(t->gameObject()->name(), "named");
    EXPECT_TRUE(t->gameObject()->activeSelf());
}

TEST_F(HelperToolScene, Geometry) {
    // The result is the squared distance: the differences are 3, 4 and 0, and 9 + 16 + 0 = 25,
    // with no square root taken.
    EXPECT_FLOAT_EQ(HelperTool::GetVector3Length2({1, 2, 3}, {4, 6, 3}), 25.f);
    // World scale is the product along the parent chain for each axis: x is 2*1*2 = 4, y is 2*3*1
    // = 6, z is 2*0.5*1 = 1.
    root->transform()->setLocalScale({2, 2, 2});
    a->transform()->setLocalScale({1, 3, 0.5f});
    b->transform()->setLocalScale({2, 1, 1});
    EXPECT_EQ(HelperTool::GetWorldScale(b->transform()), glm::vec3(4, 6, 1));

    GameObject* eye = GameObject::create("eye");
    // The eye is not rotated and looks along +z. A target equally far in x and z is therefore 45
    // degrees to the side, positive towards +x.
    EXPECT_NEAR(HelperTool::GetTargetHoriAngleTo(eye->transform(), {1, 0, 1}), 45.f, 1e-4);
    // The height of 5 must not alter the horizontal angle, which is why it is given here.
    EXPECT_NEAR(HelperTool::GetTargetHoriAngleTo(eye->transform(), {-1, 5, 1}), -45.f, 1e-4);
    // The vertical angle is positive for a target above the eye and negative for one below.
    EXPECT_NEAR(HelperTool::GetTargetVertAngleTo(eye->transform(), {0, 1, 1}), 45.f, 1e-4);
    EXPECT_NEAR(HelperTool::GetTargetVertAngleTo(eye->transform(), {0, -1, 1}), -45.f, 1e-4);
    // A target straight behind gives the largest angle, 180. The tolerance is wider than above
    // because the result is computed in floats.
    EXPECT_NEAR(HelperTool::GetTargetAngleTo(eye->transform(), {0, 0, -3}), 180.f, 1e-3);
    EXPECT_EQ(HelperTool::GetTargetAngleTo(eye->transform(), {0, 0, 0}), 0.f);  // no direction

    // Whole turns are added or taken away until the angle lies from -180 to 180. So 190 - 360 =
    // -170 and 370 - 360 = 10. Both ends are kept with their sign: 540 becomes 180, while -540
    // becomes -180.
    const std::pair<float, float> angles[] = {{190, -170}, {-190, 170},  {180, 180}, {370, 10},
                                              {540, 180},  {-540, -180}, {90, 90},   {720, 0}};
    for (auto [in, out] : angles) EXPECT_FLOAT_EQ(HelperTool::ConvertAngle(in), out) << in;

    // The turn is about the vertical axis. The flag picks its direction: a quarter turn takes +x
    // to -z with true and to +z with false.
    glm::vec3 cw = HelperTool::HorizRotate({1, 0, 0}, 90, true);
    glm::vec3 ccw = HelperTool::HorizRotate({1, 0, 0}, 90, false);
    // The cosine of 90 degrees is not exactly zero in floating point, so the components are
    // compared with a tolerance.
    EXPECT_NEAR(cw.x, 0, 1e-6);
    EXPECT_NEAR(cw.z, -1, 1e-6);
    EXPECT_NEAR(ccw.x, 0, 1e-6);
    EXPECT_NEAR(ccw.z, 1, 1e-6);
    // A vector with only a y part comes back with the same height, whatever the angle.
    EXPECT_EQ(HelperTool::HorizRotate({0, 7, 0}, 33, true).y, 7.f);
}

TEST(HelperTool, Numbers) {
    // The result holds the given numbers plus one more below the limit, in descending order: 4
    // joins 1 and 3 under 5, and 0 joins 2 under 3. With no numbers and a limit of 0 it is empty.
    EXPECT_EQ(HelperTool::SelectNumInArr({1, 3}, 5), (std::vector<int>{4, 3, 1}));
    EXPECT_EQ(HelperTool::SelectNumInArr({2}, 3), (std::vector<int>{2, 0}));
    EXPECT_EQ(HelperTool::SelectNumInArr({}, 0), std::vector<int>{});

    // Drawing six numbers from 1 to 6 leaves no freedom but the order, so a repeated or
    // out-of-range value would leave a gap in the set. The loop repeats this because each draw is
    // random.
    for (int round = 0; round < 50; ++round) {
        auto drawn = HelperTool::RandomNumInSum(6, 6);
        EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{1, 2, 3, 4, 5, 6}));
    }
    EXPECT_TRUE(HelperTool::RandomNumInSum(3, 0).empty());
    // Four different numbers cannot come from a range of three, so the call throws instead of
    // searching for a fourth.
    EXPECT_THROW(HelperTool::RandomNumInSum(3, 4), engine::ArgumentOutOfRangeError);

    int index = 2;
    // The index is passed by reference and is replaced when its value is already in the list. Here
    // 2 is taken, and so are 0 and 1.
    EXPECT_FALSE(HelperTool::NumRecursion({2, 0, 1}, index, 4));
    EXPECT_EQ(index, 3);  // the only value below 4 that is not taken
    index = 0;
    // The only value below 1 is 0, which is taken. With no free value left the helper must throw
    // rather than go on looking.
    EXPECT_THROW(HelperTool::NumRecursion({0, 0}, index, 1), engine::InvalidOperationError);

    // Characters that are not digits are dropped before a part is read, so "1a2" becomes 12 and
    // brackets disappear. Empty parts add no number, as "10,,7," shows.
    const std::pair<const char*, std::vector<int>> splits[] = {
        {"1,2,3", {1, 2, 3}}, {"(1,2)", {1, 2}}, {"1a2,3", {12, 3}}, {"", {}}, {"10,,7,", {10, 7}}};
    for (const auto& [in, out] : splits) EXPECT_EQ(HelperTool::Split(in, ","), out) << in;
    // The digits are valid but the number is too large for a 32-bit integer, which is reported as
    // a format error and not wrapped round.
    EXPECT_THROW(HelperTool::Split("99999999999", ","), engine::FormatError);

    // One string proves little about a random alphabet. These 200 rounds give 1600 characters, so
    // if '9' were one of 62 equally likely ones it would be expected about 26 times.
    for (int i = 0; i < 200; ++i) {
        std::string r = HelperTool::getRandString(true);
        ASSERT_EQ(r.size(), 8u);
        EXPECT_EQ(r.find('9'), std::string::npos);
        // The cast matters: std::isalnum has undefined behaviour for negative char values.
        for (char ch : r) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)));
        std::string u = HelperTool::getRandString(false);
        ASSERT_EQ(u.size(), 8u);
        // With false the alphabet is lower-case hexadecimal, so here '9' is allowed.
        EXPECT_EQ(u.find_first_not_of("0123456789abcdef"), std::string::npos) << u;
    }
}

TEST(HelperTool, FoldersAndFiles) {
    testsupport::TempDir dir;
    const std::string folder = dir.str(), base = folder + "/";
    // The part after the last slash is taken as a file name: folders x and x/y are made, but
    // nothing is created for file.txt itself.
    HelperTool::CreateFolder(base, "x/y/file.txt");
    EXPECT_TRUE(std::filesystem::is_directory(base + "x/y"));
    EXPECT_FALSE(std::filesystem::exists(base + "x/y/file.txt"));

    // Binary mode keeps "\r\n" and "\n" exactly as written on every platform, which the
    // line-ending comparison depends on.
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(base + name, std::ios::binary) << text;
        return base + name;
    };
    std::string f1 = write("1.txt", "a\nb\nc\n");
    // Equal to the first file in two respects that the comparison ignores: the line endings, and a
    // line beyond the end of the first file.
    std::string same = write("2.txt", "a\r\nb\r\nc\r\nextra\n");
    std::string differs = write("3.txt", "a\nB\nc\n");
    std::string shorter = write("4.txt", "a\n");
    engine::Log::Capture log;
    EXPECT_TRUE(HelperTool::compareTextFile({f1, same}));
    // Each further file is compared with the first one, so the message names f1 and the file that
    // differs, with lines counted from 1.
    EXPECT_FALSE(HelperTool::compareTextFile({f1, same, differs}));
    EXPECT_TRUE(log.contains("file not equal " + f1 + " " + differs + " in line 2"));
    EXPECT_FALSE(HelperTool::compareTextFile({f1, shorter}));
    EXPECT_TRUE(log.contains("file not equal " + f1 + " " + shorter + " in line 2"));
    EXPECT_THROW(HelperTool::compareTextFile({f1, base + "missing"}), engine::IOError);

    // The folder still holds files and subfolders, so the deletion has to be recursive.
    HelperTool::DeleteFolder(folder);
    EXPECT_FALSE(std::filesystem::exists(folder));
    HelperTool::DeleteFolder(folder);  // gone: nothing happens
}

TEST(HelperTool, Lists) {
    // There is one shared list per element type, and asking for it again returns the same pointer
    // with the contents cleared. A caller must therefore finish with the list before anyone
    // requests that type again.
    auto* ints = HelperTool::GetTempList<std::int32_t>();
    ASSERT_TRUE(ints);
    ints->push_back(3);
    EXPECT_EQ(HelperTool::GetTempList<std::int32_t>(), ints);
    EXPECT_TRUE(ints->empty());  // handed out emptied
    EXPECT_TRUE(HelperTool::GetTempList<std::uint32_t>());
    EXPECT_TRUE(HelperTool::GetTempList<std::string>());
    // A type without a shared list yields null, so the result has to be checked for such types.
    EXPECT_EQ(HelperTool::GetTempList<double>(), nullptr);
    EXPECT_EQ(HelperTool::ArrayToList({"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

namespace {

TEST_F(HelperToolScene, CollidersOfDescendantsOnly) {
    auto* own = root->addComponent<engine::BoxCollider>();
    auto* first = a->addComponent<engine::BoxCollider>();
    // A second collider on the same object shows that the helpers take only the first one they
    // find there.
    auto* second = a->addComponent<engine::SphereCollider>();
    auto* inactive = hidden->addComponent<engine::SphereCollider>();

    HelperTool::DisableColliderRecursively(root->transform());
    EXPECT_TRUE(own->enabled());
    EXPECT_FALSE(first->enabled());
    EXPECT_TRUE(second->enabled());  // only the first collider of each
    EXPECT_FALSE(inactive->enabled());

    // These references turn false once their collider is destroyed, so they can be tested after
    // the step, when the plain pointers to first and inactive may no longer be used.
    engine::Ref<engine::Collider> refs[] = {own, first, second, inactive};
    HelperTool::DestroyColliderRecursively(root->transform());
    EXPECT_TRUE(refs[1]);  // at the end of the frame
    world.step(0.016);
    EXPECT_TRUE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_TRUE(refs[2]);
    EXPECT_FALSE(refs[3]);
    HelperTool::DisableColliderRecursively(nullptr);
    HelperTool::DestroyColliderRecursively(nullptr);
}

// Each renderer has shared materials and its own instances, and the helpers differ in which they
// touch. SetRenderQueue writes to shared materials and includes the start node; the colour and
// shader helpers write to own instances and leave the start node out.
TEST_F(HelperToolScene, Rendering) {
    using engine::assets::Material;
    auto mat = [](const char* name) { return std::make_shared<Material>(name, "Standard"); };
    auto shared = mat("shared"), sharedOther = mat("other");
    auto rootOwn = mat("root(Instance)"), aOwn = mat("a(Instance)"), hiddenOwn = mat("hidden(Instance)");
    auto* rr = root->addComponent<engine::MeshRenderer>();
    rr->setSharedMaterials({sharedOther});
    rr->setMaterials({rootOwn});
    auto* ra = a->addComponent<engine::MeshRenderer>();
    ra->setSharedMaterials({shared});
    // The empty slot checks that a null material in the list is passed over.
    ra->setMaterials({aOwn, nullptr});
    auto* rh = hidden->addComponent<engine::MeshRenderer>();
    rh->setSharedMaterials({shared});
    rh->setMaterials({hiddenOwn});
    b->addComponent<engine::MeshRenderer>();  // no materials at all

    // the node itself and inactive descendants count; the shared material reaches every user
    HelperTool::SetRenderQueue(c->transform(), 3000);
    // Only hidden lies below c, yet a's renderer sees the new queue because both use the same
    // shared material. The one on root is a different material and keeps its 2000.
    EXPECT_EQ(ra->sharedMaterial()->renderQueue(), 3000);
    EXPECT_EQ(sharedOther->renderQueue(), 2000);
    HelperTool::SetRenderQueue(root->transform(), 3100);
    EXPECT_EQ(sharedOther->renderQueue(), 3100);
    EXPECT_EQ(shared->renderQueue(), 3100);

    // own instances of descendants only
    const engine::Color red{1, 0, 0, 1};
    HelperTool::SetMatColorRecursively(root->transform(), "_Color", red);
    EXPECT_EQ(aOwn->getColor("_Color"), red);
    EXPECT_EQ(hiddenOwn->getColor("_Color"), red);
    EXPECT_FALSE(rootOwn->hasColor("_Color"));
    EXPECT_FALSE(shared->hasColor("_Color"));

    engine::Log::Capture log;
    // Without a loader the call logs one line and changes nothing. The count of 2 below is one
    // line per call, although two descendants have materials.
    HelperTool::SetMatRecursively(root->transform(), "Unlit");                     // no shader source yet
    HelperTool::setShaderSource([](const std::string&) { return std::nullopt; });  // one without a loader
    HelperTool::SetMatRecursively(root->transform(), "Unlit");
    EXPECT_EQ(log.count("SetMatRecursively: no shader loader for Unlit"), 2u);
    EXPECT_EQ(aOwn->shaderName(), "Standard");

    auto unlit = std::make_shared<engine::assets::Shader>("Unlit");
    // An empty optional means there is no loader, as above. This source always returns a filled
    // one, holding the shader or a null pointer for other names.
    HelperTool::setShaderSource([&](const std::string& name) -> std::optional<std::shared_ptr<engine::assets::Shader>> {
        return name == "Unlit" ? unlit : nullptr;
    });
    HelperTool::SetMatRecursively(root->transform(), "Unlit");
    EXPECT_EQ(aOwn->shader(), unlit);
    EXPECT_EQ(aOwn->shaderName(), "Unlit");
    EXPECT_EQ(hiddenOwn->shader(), unlit);
    EXPECT_EQ(rootOwn->shader(), nullptr);
    EXPECT_EQ(shared->shader(), nullptr);
    // The source is static and its lambda refers to a local of this test, so it must be cleared
    // before the test returns.
    HelperTool::setShaderSource(nullptr);
}

TEST_F(HelperToolScene, IsWorldPointInScreen) {
    // The screen is twice as wide as high. With a 90 degree vertical field of view, at depth 10
    // the visible half height is 10 * tan(45) = 10 and the half width is 20. The cases below sit
    // on those limits, which count as inside, and just beyond them.
    engine::Application::setScreenSize(200, 100);
    EXPECT_FALSE(HelperTool::IsWorldPointInScreen({0, 0, 10}, nullptr));  // no main camera
    auto* cam = child("cam", root)->addComponent<engine::Camera>();
    cam->fieldOfView = 90.f;
    // A camera alone is not enough: with null passed, the helper uses the one whose object is
    // tagged MainCamera.
    EXPECT_FALSE(HelperTool::IsWorldPointInScreen({0, 0, 10}, nullptr));  // not tagged
    cam->gameObject()->setTag("MainCamera");
    struct Case {
        glm::vec3 p;
        bool in;
    };
    for (Case k : {Case{{0, 0, 10}, true},
                   {{20, 10, 10}, true},
                   {{-20, -10, 10}, true},
                   {{20.1f, 0, 10}, false},
                   {{0, -10.1f, 10}, false},
                   {{0, 0, -10}, true} /* depth not looked at */,
                   {{0, 5, 0}, false}}) {
        EXPECT_EQ(HelperTool::IsWorldPointInScreen(k.p, nullptr), k.in) << k.p.x << " " << k.p.y << " " << k.p.z;
        EXPECT_EQ(HelperTool::IsWorldPointInScreen(k.p, cam), k.in);
    }
}

// Has one field for each kind of value that can be zeroed, each starting at something other than
// zero so that a change shows. The optional vectors stand for lists that can be null.
struct Fields : MemberFields {
    std::int32_t count = 7;
    float speed = 1.5f;
    bool on = true;
    char16_t letter = u'x';
    std::string title = "t";
    glm::vec3 pos{1, 2, 3};
    std::optional<std::vector<std::int32_t>> ids = std::vector<std::int32_t>{1, 2};
    std::optional<std::vector<float>> fs = std::vector<float>{1.f};
    std::optional<std::vector<char16_t>> cs = std::vector<char16_t>{u'a'};
    std::optional<std::vector<std::string>> names = std::vector<std::string>{"n"};
    std::optional<std::vector<glm::vec3>> points = std::vector<glm::vec3>{{1, 1, 1}};
    engine::Value other = 5.0;
    std::int32_t secret = 9;
    // A static field exists once for all instances, so zeroing through one object changes it for
    // the whole process.
    static inline std::int32_t shared = 4;

    // Each row gives a name and an address, then whether the field is public and whether it is
    // static, and for other the name of its type. The addresses point into this object, so the
    // rows are valid only while it lives.
    std::vector<MemberField> memberFields() override {
        return {{"count", &count},
                {"speed", &speed},
                {"on", &on},
                {"letter", &letter},
                {"title", &title},
                {"pos", &pos},
                {"ids", &ids},
                {"fs", &fs},
                {"cs", &cs},
                {"names", &names},
                {"points", &points},
                {"other", &other, true, false, "Double"},
                {"secret", &secret, false},
                {"shared", &shared, true, true}};
    }
};

TEST(HelperTool, MemberFields) {
    Fields f;
    EXPECT_EQ(HelperTool::GetMemberValue(&f, "count").toString(), "7");
    // A character reads as its code number, and 'x' is 120.
    EXPECT_EQ(HelperTool::GetMemberValue(&f, "letter").toString(), "120");
    EXPECT_EQ(HelperTool::GetMemberValue(&f, "secret").toString(), "9");  // not public: still read
    EXPECT_TRUE(HelperTool::GetMemberValue(&f, "shared").isNil());        // static: not an instance field
    EXPECT_TRUE(HelperTool::GetMemberValue(&f, "missing").isNil());
    EXPECT_TRUE(HelperTool::GetMemberValue(nullptr, "count").isNil());
    EXPECT_EQ(HelperTool::GetMemberValue(&f, "other").toString(), "5");

    engine::Log::Capture log;
    HelperTool::SetMemberZero(&f);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.speed, 0.f);
    EXPECT_FALSE(f.on);
    EXPECT_EQ(f.letter, u'\0');
    EXPECT_EQ(f.title, "");
    EXPECT_EQ(f.pos, glm::vec3(0));
    // Lists are not emptied but reset to null, so reading one afterwards gives nil.
    EXPECT_FALSE(f.ids || f.fs || f.cs || f.names || f.points);
    EXPECT_TRUE(HelperTool::GetMemberValue(&f, "ids").isNil());
    EXPECT_EQ(Fields::shared, 0);  // public static fields too
    // Zeroing passes over fields that are not public, although GetMemberValue reads them.
    EXPECT_EQ(f.secret, 9);
    EXPECT_EQ(f.other.toString(), "5");
    // A field of a type that zeroing does not handle keeps its value and costs one log line.
    EXPECT_EQ(log.count("FieldType Not Found Type:Double"), 1u);
    HelperTool::SetMemberZero(nullptr);
}

// One engine generator: every helper's draws follow its seed.
TEST(EngineRandom, EveryHelperDrawsFromTheOneGenerator) {
    // Joins eight list picks and one RandomNumInSum draw into a string. The list holds its own
    // indexes, so the text shows exactly what was drawn.
    auto draw = [] {
        std::vector<int> v(100);
        for (int i = 0; i < 100; ++i) v[static_cast<std::size_t>(i)] = i;
        std::string s;
        for (int i = 0; i < 8; ++i) s += std::to_string(*Extension::random(v)) + ",";
        for (int x : HelperTool::RandomNumInSum(100, 5)) s += std::to_string(x) + ";";
        return s;
    };
    // Seeding again must reproduce the whole string. A helper with a generator of its own would
    // not restart here, and its part would differ.
    engine::Random::seed(42);
    const std::string first = draw();
    engine::Random::seed(42);
    EXPECT_EQ(draw(), first);
}

}  // namespace
