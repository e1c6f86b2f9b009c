/*
 * Searches and changes the scene graph, computes angles and distances, draws random numbers and
 * texts, handles folders and text files, and reads or resets object fields by their descriptions.
 * The graph walks use an explicit stack; those built on forEachDescendant leave the root itself
 * untouched, while FindChild and SetLayerRecursively include it. Two pieces of state outlive a
 * call: the shader source, which must be set before SetMatRecursively can work, and the engine's
 * random generator, which getRandString can reseed. Missing objects mostly end a call quietly,
 * whereas bad numbers and file errors throw.
 */
#include "foundation/helper_tool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include <glm/gtx/norm.hpp>

#include "foundation/tdebug.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/application.h"
#include "platform/engine/collider.h"
#include "platform/engine/random.h"
#include "platform/engine/renderer.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Transform;

namespace {

// The scene graph's vector equality: within 1e-5.
bool nearlyEqual(const glm::vec3& a, const glm::vec3& b) { return glm::length2(a - b) < 9.99999944e-11f; }

int drawInclusive(int lo, int hi) { return static_cast<int>(engine::Random::range(lo, hi)); }

// Collects the names from the bottom up and joins them in reverse, so C below B below root gives
// "B/C". The walk stops before root; if it never meets root, or root is null, it runs to the top
// of the hierarchy and includes the topmost name.
std::string joinUp(const Transform* from, const Transform* root) {
    std::vector<const std::string*> names;
    for (const Transform* t = from; t && t != root; t = t->parent()) names.push_back(&t->gameObject()->name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += **it;
    }
    return out;
}

bool alive(const GameObject* o) { return o && o->alive(); }

}  // namespace

// ---- scene-graph search and naming ----

std::string HelperTool::GetRelativeNodePath(const Transform* current, const Transform* root) {
    if (!current || current == root) return "";
    return joinUp(current, root);
}

std::string HelperTool::GetRelativeName(const Transform* children, const Transform* root, bool includeRoot) {
    if (!children) return "";
    // Needs its own case because joinUp would return an empty text here; the name is returned
    // whatever includeRoot says.
    if (children == root) return root->gameObject()->name();
    std::string path = joinUp(children, root);
    if (includeRoot && root) return root->gameObject()->name() + "/" + path;
    return path;
}

Transform* HelperTool::FindChild(std::string_view name, Transform* node) {
    if (!node) return nullptr;
    // Iterative depth-first walk: deep hierarchies must not exhaust the stack.
    std::vector<Transform*> stack{node};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->name() == name) return t;
        // Children go on the stack in reverse so that the first child is popped first. Among
        // several nodes of the same name, the earliest in depth-first order therefore wins, with
        // node itself tested before its descendants.
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

GameObject* HelperTool::FindChildGameObjectByName(std::string_view name, const GameObject* parent) {
    if (!alive(parent)) return nullptr;
    Transform* t = parent->transform()->find(name);
    return t ? t->gameObject() : nullptr;
}

GameObject* HelperTool::FindGameObjectByPath(std::string_view path, const GameObject* root) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Empty pieces are dropped, so "/a//b/" yields a and b. The parts are views into path and own
    // no text.
    while (start <= path.size()) {
        size_t at = path.find('/', start);
        if (at == std::string_view::npos) at = path.size();
        if (at > start) parts.push_back(path.substr(start, at - start));
        start = at + 1;
    }
    if (parts.empty()) return nullptr;
    size_t i = 0;
    const GameObject* cur = root;
    // Without a living root the first part is looked up in the current world and the walk goes on
    // from the second. With a root, all parts are searched below it and its own name must not be
    // in the path.
    if (!alive(root)) {
        cur = engine::World::current().find(parts[0]);
        if (!cur) return nullptr;
        i = 1;
    }
    for (; i < parts.size(); ++i) {
        cur = FindChildGameObjectByName(parts[i], cur);
        if (!cur) return nullptr;
    }
    // There is at least one part, so cur has been replaced by a found object and the cast never
    // returns root itself.
    return const_cast<GameObject*>(cur);
}

// ---- scene-graph changes ----

void HelperTool::ChangeParentAtOrigin(GameObject* obj, GameObject* parentObj, const glm::vec3& position,
                                      const glm::quat& rotation) {
    if (!alive(obj) || !alive(parentObj)) return;
    Transform* t = obj->transform();
    // The world pose has to be read before setParent, as it serves below as the fallback for a
    // position or rotation that counts as not given.
    const glm::vec3 worldPos = t->position();
    const glm::quat worldRot = t->rotation();
    t->setParent(parentObj->transform(), true);
    // A position within the tolerance of zero means "not given"; the old world coordinates are
    // then stored as the local ones.
    t->setLocalPosition(nearlyEqual(position, glm::vec3(0)) ? worldPos : position);
    const glm::vec3 euler = glm::eulerAngles(rotation);
    // The all-zero quaternion and the identity both come out as zero angles, so either one selects
    // the old world rotation.
    const glm::vec3 zeroEuler = glm::eulerAngles(glm::quat(0, 0, 0, 0));
    t->setLocalRotation(nearlyEqual(euler, zeroEuler) ? worldRot : rotation);
}

Transform* HelperTool::AddChildFromPrefab(Transform* node, const engine::assets::Template& prefab,
                                          std::string_view name) {
    GameObject* o = prefab.instantiate(nullptr);
    if (!o) return nullptr;
    o->transform()->setParent(node, false);
    // The new object is switched on whatever state the template had; an empty name leaves the name
    // from instantiate in place.
    o->setActive(true);
    if (!name.empty()) o->setName(std::string(name));
    return o->transform();
}

void HelperTool::DestroyChildren(Transform* node) {
    if (!node) return;
    // Walks a copy of the child list, so the loop doesn't depend on what destroying does to the
    // node's own list.
    for (Transform* c : std::vector<Transform*>(node->children())) engine::destroy(c->gameObject());
}

namespace {

// Calls f on every descendant of root (not root itself), depth first, inactive ones included.
template <class F>
void forEachDescendant(Transform* root, F&& f) {
    if (!root) return;
    std::vector<Transform*> stack(root->children().rbegin(), root->children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        f(t);
        // The children are read only after f has run, so f must leave t in place. Inserting them
        // in reverse keeps sibling order.
        const auto& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
}

}  // namespace

void HelperTool::DestroyColliderRecursively(Transform* root) {
    forEachDescendant(root, [](Transform* t) {
        // Takes one collider per object, the one getComponent finds, and destroys it at the end of
        // the frame rather than during the walk.
        if (auto* c = t->gameObject()->getComponent<engine::Collider>()) engine::destroy(c);
    });
}

void HelperTool::DisableColliderRecursively(Transform* root) {
    forEachDescendant(root, [](Transform* t) {
        if (auto* c = t->gameObject()->getComponent<engine::Collider>()) c->setEnabled(false);
    });
}

void HelperTool::SetRenderQueue(Transform* node, int value) {
    if (!node) return;
    // Unlike the walks above, this includes node's own renderer. The material is changed in place,
    // so other renderers that hold the same one change with it.
    for (engine::Renderer* r : node->gameObject()->getComponentsInChildren<engine::Renderer>(true))
        if (auto m = r->sharedMaterial()) m->setRenderQueue(value);
}

HelperTool::ShaderSource& HelperTool::shaderSource() {
    // Created on first use and empty until setShaderSource assigns through the returned reference.
    static ShaderSource source;
    return source;
}

void HelperTool::setShaderSource(ShaderSource source) { shaderSource() = std::move(source); }

void HelperTool::SetMatRecursively(Transform* root, const std::string& materialName) {
    if (!root) return;
    const ShaderSource& source = shaderSource();
    // The optional around the pointer keeps two cases apart: no value means that no loader
    // answered, which is logged and changes nothing, while a value is handed to setShader as it
    // is. The lookup happens once, before the walk, so all materials get the same shader.
    std::optional<std::shared_ptr<engine::assets::Shader>> found;
    if (source) found = source(materialName);
    if (!found) {
        TDebug::logError("SetMatRecursively: no shader loader for {0}", materialName);
        return;
    }
    std::shared_ptr<engine::assets::Shader> shader = *found;
    forEachDescendant(root, [&](Transform* t) {
        if (auto* r = t->gameObject()->getComponent<engine::Renderer>())
            for (const auto& m : r->materials())
                if (m) m->setShader(shader);
    });
}

void HelperTool::SetMatColorRecursively(Transform* root, const std::string& colorName, const engine::Color& color) {
    forEachDescendant(root, [&](Transform* t) {
        if (auto* r = t->gameObject()->getComponent<engine::Renderer>())
            for (const auto& m : r->materials())
                if (m) m->setColor(colorName, color);
    });
}

void HelperTool::SetLayerRecursively(int layerValue, Transform* node) {
    if (!node) return;
    // Includes node itself. The visiting order has no effect here, so the children are pushed
    // unreversed.
    std::vector<Transform*> stack{node};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject()->setLayer(layerValue);
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

// ---- geometry ----

float HelperTool::GetVector3Length2(const glm::vec3& a, const glm::vec3& b) {
    // Leaves out the square root, so compare the result with squared limits: (1, 2, 3) and (1, 0,
    // 0) give 0 + 4 + 9 = 13.
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

glm::vec3 HelperTool::GetWorldScale(const Transform* node) {
    glm::vec3 s(1);
    // Multiplies the local scales component by component up to the top, without regard to
    // rotations: 2 under a parent of 3 gives 6. A null node gives (1, 1, 1).
    for (const Transform* t = node; t; t = t->parent()) s *= t->localScale();
    return s;
}

float HelperTool::Angle(const glm::vec3& from, const glm::vec3& to) {
    float denom = std::sqrt(glm::length2(from) * glm::length2(to));
    // Vectors of almost no length have no direction and would divide by zero, so they give 0. The
    // clamp below keeps a rounding result just over 1 from turning acos into NaN. For (0, 0, 1)
    // and (1, 0, 1), the quotient 0.7071 gives 45 degrees.
    if (denom < 1e-15f) return 0.f;
    float dot = std::clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(dot) * 57.29578f;
}

float HelperTool::GetTargetHoriAngleTo(const Transform* node, const glm::vec3& worldPos) {
    glm::vec3 local = node->inverseTransformPoint(worldPos);
    // Dropping y leaves the heading alone. Angle is unsigned, so the side comes from local.x: a
    // local point (-1, 5, 1) gives -45, and (1, 5, 1) gives 45. The node must not be null.
    float a = Angle(glm::vec3(0, 0, 1), glm::vec3(local.x, 0, local.z));
    return local.x < 0 ? -a : a;
}

float HelperTool::GetTargetVertAngleTo(const Transform* node, const glm::vec3& worldPos) {
    glm::vec3 local = node->inverseTransformPoint(worldPos);
    // Measures against the point's own projection on the node's horizontal plane, with the sign
    // taken from y: local (1, 1, 0) gives 45 and (1, -1, 0) gives -45.
    float a = Angle(local, glm::vec3(local.x, 0, local.z));
    return local.y < 0 ? -a : a;
}

float HelperTool::GetTargetAngleTo(const Transform* node, const glm::vec3& worldPos) {
    return Angle(glm::vec3(0, 0, 1), node->inverseTransformPoint(worldPos));
}

float HelperTool::ConvertAngle(float angle) {
    if (std::fabs(angle) <= 180.f) return angle;
    // fmod keeps the sign of angle, hence the two tests: 270 becomes -90 and -270 becomes 90. Both
    // 180 and -180 are left as they are, so the two ends of the range stay distinct.
    float r = std::fmod(angle, 360.f);
    if (r > 180.f) return r - 360.f;
    if (r < -180.f) return r + 360.f;
    return r;
}

bool HelperTool::IsWorldPointInScreen(const glm::vec3& point, const engine::Camera* camera) {
    if (!camera) camera = engine::Camera::main();
    if (!camera) return false;
    const glm::vec3 p = camera->worldToScreenPoint(point);
    // The borders count as inside, including x equal to the full width and y equal to the full
    // height.
    return p.x >= 0.f && p.x <= static_cast<float>(engine::Application::screenWidth()) && p.y >= 0.f &&
           p.y <= static_cast<float>(engine::Application::screenHeight());
}

glm::vec3 HelperTool::HorizRotate(const glm::vec3& dir, float angle, bool bClockWise) {
    float r = angle * 0.017453292f;
    float s = std::sin(r), c = std::cos(r);
    // Turns about the y axis and keeps the height. With an angle of 90, (0, 0, 1) becomes (1, 0,
    // 0) clockwise and (-1, 0, 0) otherwise.
    if (bClockWise) return {c * dir.x + s * dir.z, dir.y, c * dir.z - s * dir.x};
    return {c * dir.x - s * dir.z, dir.y, s * dir.x + c * dir.z};
}

// ---- numbers and random texts ----

std::vector<int> HelperTool::SelectNumInArr(const std::vector<int>& arr, int sum) {
    std::vector<int> out;
    // The entries of arr count from 1 and the results from 0, highest first: arr {2} with sum 4
    // gives {3, 2, 0}.
    for (int n = sum; n >= 1; --n)
        if (std::find(arr.begin(), arr.end(), n) == arr.end()) out.push_back(n - 1);
    return out;
}

std::vector<int> HelperTool::RandomNumInSum(int sum, int num) {
    // Only sum distinct values exist between 1 and sum; a larger num would keep the loop below
    // drawing forever.
    if (num < 0 || num > sum) throw engine::ArgumentOutOfRangeError("num must be between 0 and sum");
    std::vector<int> out;
    out.reserve(static_cast<size_t>(num));
    while (static_cast<int>(out.size()) < num) {
        int v = drawInclusive(0, sum);
        // Zero and repeats are thrown away and drawn again, so the results are distinct and lie in
        // 1 to sum.
        if (v == 0 || std::find(out.begin(), out.end(), v) != out.end()) continue;
        out.push_back(v);
    }
    return out;
}

bool HelperTool::NumRecursion(const std::vector<int>& arr, int& index, int sum) {
    // The result is handed back through index, which stays unchanged when arr doesn't contain it.
    if (std::find(arr.begin(), arr.end(), index) == arr.end()) return false;
    if (sum <= 0) throw engine::InvalidOperationError("no value left to draw");
    bool anyFree = false;
    // Makes sure that a free value exists before drawing, as the random loop would otherwise never
    // end. With arr {0, 1}, index 1 and sum 3, only 2 is free, and drawing goes on until it comes
    // up.
    for (int v = 0; v < sum && !anyFree; ++v) anyFree = std::find(arr.begin(), arr.end(), v) == arr.end();
    if (!anyFree) throw engine::InvalidOperationError("no value left to draw");
    while (std::find(arr.begin(), arr.end(), index) != arr.end()) index = drawInclusive(0, sum - 1);
    return false;
}

std::vector<int> HelperTool::Split(std::string_view str, std::string_view sp) {
    std::vector<int> out;
    long long num = 0;
    bool any = false;
    auto end = [&] {
        if (any) out.push_back(static_cast<int>(num));
        num = 0;
        any = false;
    };
    for (char c : str) {
        // Only a one-character sp separates. Other non-digits are skipped without ending the
        // number, so with "," the text "-5,x3,,7" gives {5, 3, 7} and "1a2" gives {12}.
        if (sp.size() == 1 && c == sp[0]) {
            end();
        } else if (c >= '0' && c <= '9') {
            num = num * 10 + (c - '0');
            any = true;
            // Checked after each digit, so num stays far below the limit of long long and the cast
            // in end() fits an int.
            if (num > 2147483647LL) throw engine::FormatError("Value was either too large or too small for an Int32.");
        }
    }
    end();
    return out;
}

std::string HelperTool::getRandString(bool uuidInfo) {
    if (uuidInfo) {
        static const char table[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
        static_assert(sizeof(table) - 1 == 61);
        // Ticks: 100 ns units since 0001-01-01.
        auto ticks =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count() /
                100 +
            621355968000000000LL;
        // Reseeds the engine's shared generator with the low 32 bits of the tick count, so later
        // draws elsewhere also continue from this seed.
        engine::Random::seed(static_cast<std::uint32_t>(ticks));
        std::string out;
        for (int i = 0; i < 8; ++i) out += table[drawInclusive(0, 60)];
        return out;
    }
    static const char hex[] = "0123456789abcdef";
    std::random_device rd;
    std::uint32_t v = rd();
    std::string out(8, '0');
    // Fills from the right, lowest four bits first, and so keeps leading zeros: 0x1A2B gives
    // "00001a2b".
    for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = hex[v & 15];
    return out;
}

// ---- folders and files ----

void HelperTool::DeleteFolder(const std::string& deleteDirectory) {
    std::error_code ec;
    // A missing path or a plain file is left alone without an error; only a failed removal throws.
    if (!fs::is_directory(deleteDirectory, ec)) return;
    fs::remove_all(deleteDirectory, ec);
    if (ec) throw engine::IOError("cannot delete " + deleteDirectory + ": " + ec.message());
}

void HelperTool::CreateFolder(const std::string& baseDir, const std::string& destFilePath) {
    // Creates one folder for each "/" and takes the text behind the last one as a file name:
    // "data/" with "a/b/c.txt" creates data/a and data/a/b. The two texts are joined as they are,
    // so the separator between them must be in one of them.
    for (size_t at = destFilePath.find('/'); at != std::string::npos; at = destFilePath.find('/', at + 1)) {
        std::error_code ec;
        fs::create_directories(baseDir + destFilePath.substr(0, at), ec);
        if (ec) throw engine::IOError("cannot create " + baseDir + destFilePath.substr(0, at) + ": " + ec.message());
    }
}

bool HelperTool::compareTextFile(const std::vector<std::string>& files) {
    if (files.empty()) throw engine::ArgumentError("no files to compare");
    std::vector<std::unique_ptr<std::ifstream>> streams;
    // All files are opened before the first line is read, so a missing one throws before any
    // comparison.
    for (const auto& f : files) {
        auto s = std::make_unique<std::ifstream>(f, std::ios::binary);
        if (!*s) throw engine::IOError("Could not find file \"" + f + "\"");
        streams.push_back(std::move(s));
    }
    auto readLine = [](std::ifstream& in, std::string& line) {
        if (!std::getline(in, line)) return false;
        // Files are opened as binary, so the carriage return is removed here; lines that differ
        // only in CRLF or LF endings compare as equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    std::string first, other;
    for (int lineNo = 1; readLine(*streams[0], first); ++lineNo) {
        for (size_t i = 1; i < streams.size(); ++i) {
            // A file that ends before files[0] does counts as different at that line.
            if (!readLine(*streams[i], other) || other != first) {
                TDebug::logError("file not equal {0} {1} in line {2}", files[0], files[i], lineNo);
                return false;  // the streams close as they go
            }
        }
    }
    return true;
}

// ---- object fields ----

namespace {

template <class T>
engine::Value listValue(const std::optional<std::vector<T>>& list) {
    // A missing list becomes nil, while an empty one becomes an empty ValueList, so scripts can
    // tell them apart.
    if (!list) return {};
    engine::ValueList out;
    for (const T& v : *list) {
        if constexpr (std::is_same_v<T, char16_t>) out.emplace_back(static_cast<std::uint16_t>(v));
        else out.emplace_back(v);
    }
    return out;
}

}  // namespace

engine::Value HelperTool::GetMemberValue(MemberFields* obj, std::string_view fieldname) {
    if (!obj) return {};
    for (const MemberField& f : obj->memberFields()) {
        // Static fields are passed over, but non-public ones can be read. An unknown name gives
        // nil, just like a null obj or a field without storage.
        if (f.isStatic || f.name != fieldname) continue;
        return std::visit(
            [](auto* p) -> engine::Value {
                using T = std::remove_cvref_t<decltype(*p)>;
                if (!p) return {};
                if constexpr (std::is_same_v<T, char16_t>) return static_cast<std::uint16_t>(*p);
                else if constexpr (std::is_same_v<T, engine::Value>) return *p;
                else if constexpr (requires { p->has_value(); }) return listValue(*p);
                else return engine::Value(*p);
            },
            f.storage);
    }
    return {};
}

void HelperTool::SetMemberZero(MemberFields* obj) {
    if (!obj) return;
    for (const MemberField& f : obj->memberFields()) {
        if (!f.isPublic) continue;
        // Resets by storage type: numbers become 0, and an optional list becomes missing rather
        // than empty, so GetMemberValue then returns nil for it. A field that holds an
        // engine::Value is only logged and keeps its content.
        std::visit(
            [&f](auto* p) {
                using T = std::remove_cvref_t<decltype(*p)>;
                if constexpr (std::is_same_v<T, engine::Value>) {
                    TDebug::logError("FieldType Not Found Type:{0}", f.typeName.empty() ? "Object" : f.typeName);
                } else if constexpr (std::is_same_v<T, glm::vec3>) {
                    if (p) *p = glm::vec3(0.f);
                } else if (p) {
                    *p = T{};
                }
            },
            f.storage);
    }
}
