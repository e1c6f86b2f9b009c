/*
 * Turns JSON text into ObjectNode trees, those trees into live objects, and live objects back into
 * nodes. Reading goes through parseDocument, which bounds the nesting, and readNode, which checks
 * each known key before storing it; bad input there throws FormatError. Building happens in
 * instantiateTree: the tree is created under an inactive root while component fields are queued,
 * the fields are applied, and the root gets its real active flag last. Copying a live tree
 * captures it into a node and runs the same build, so a copy carries just what a node can hold.
 */
#include "platform/assets/object_tree.h"

#include <charconv>

#include "platform/engine/component_registry.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

using nlohmann::json;

// JSON nesting allowed: two levels per object (node, "children" array) plus the fields.
constexpr int kMaxJsonDepth = ObjectNode::kMaxDepth * 2 + 32;

[[noreturn]] void bad(const std::string& what) { throw FormatError("object tree: " + what); }

// The range test runs on the double, before narrowing: 1e39 is finite as a double but too large
// for a float, so it is refused instead of being cast.
float number(const json& v, const char* what) {
    if (!v.is_number()) bad(std::string(what) + " must be numbers");
    double d = v.get<double>();
    if (!std::isfinite(d) || d > 3.4e38 || d < -3.4e38) bad(std::string(what) + " out of range");
    return static_cast<float>(d);
}

// Demands exactly N entries, so [1, 2] for a vec<3> throws instead of leaving the last component
// unset.
template <int N>
glm::vec<N, float> vec(const json& v, const char* what) {
    if (!v.is_array() || v.size() != N) bad(std::string(what) + " must hold " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = number(v[static_cast<size_t>(i)], what);
    return out;
}

// Fills node in place and recurses into its children. count is shared by the whole walk while
// depth is passed by value, so one limits the total and the other a single branch. The root has
// depth 0, which lets 65 levels through; the 100001st object throws. Keys that are absent keep the
// node's defaults, and keys not looked up here are ignored.
void readNode(const json& doc, ObjectNode& node, int depth, size_t& count) {
    if (depth > ObjectNode::kMaxDepth) bad("nested too deeply");
    if (++count > ObjectNode::kMaxNodes) bad("too many objects");
    if (!doc.is_object()) bad("object expected");
    auto name = doc.find("name");
    if (name == doc.end() || !name->is_string()) bad("\"name\" string expected");
    node.name = name->get<std::string>();
    if (auto it = doc.find("active"); it != doc.end()) {
        if (!it->is_boolean()) bad("\"active\" must be a bool");
        node.active = it->get<bool>();
    }
    if (auto it = doc.find("layer"); it != doc.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 31)
            bad("\"layer\" must be 0..31");
        node.layer = it->get<int>();
    }
    if (auto it = doc.find("tag"); it != doc.end()) {
        if (!it->is_string()) bad("\"tag\" must be a string");
        node.tag = it->get<std::string>();
    }
    if (auto it = doc.find("hideFlags"); it != doc.end()) {
        // The parser stores non-negative integers as unsigned, so -1 and 1.0 both fail the first
        // test before the size is compared.
        if (!it->is_number_unsigned() || it->get<uint64_t>() > UINT32_MAX) bad("\"hideFlags\" must be a uint32");
        node.hideFlags = it->get<uint32_t>();
    }
    if (auto it = doc.find("transform"); it != doc.end()) {
        if (!it->is_object()) bad("\"transform\" must be an object");
        if (auto p = it->find("position"); p != it->end()) node.position = vec<3>(*p, "position");
        if (auto r = it->find("rotation"); r != it->end()) {
            glm::vec4 q = vec<4>(*r, "rotation");
            // The document stores x, y, z, w while this constructor takes w first: [0, 0, 0, 1]
            // becomes quat(1, 0, 0, 0), the identity.
            node.rotation = glm::quat(q.w, q.x, q.y, q.z);
        }
        if (auto s = it->find("scale"); s != it->end()) node.scale = vec<3>(*s, "scale");
    }
    if (auto it = doc.find("rect"); it != doc.end()) {
        if (!it->is_object()) bad("\"rect\" must be an object");
        // Starts from the defaults, so even an empty block sets node.rect and yields a 100 by 100
        // rect with centred anchors.
        ObjectNode::RectData r;
        if (auto v = it->find("anchorMin"); v != it->end()) r.anchorMin = vec<2>(*v, "anchorMin");
        if (auto v = it->find("anchorMax"); v != it->end()) r.anchorMax = vec<2>(*v, "anchorMax");
        if (auto v = it->find("pivot"); v != it->end()) r.pivot = vec<2>(*v, "pivot");
        if (auto v = it->find("sizeDelta"); v != it->end()) r.sizeDelta = vec<2>(*v, "sizeDelta");
        if (auto v = it->find("anchoredPosition"); v != it->end()) r.anchoredPosition = vec<2>(*v, "anchoredPosition");
        node.rect = r;
    }
    if (auto it = doc.find("components"); it != doc.end()) {
        if (!it->is_array()) bad("\"components\" must be an array");
        for (const auto& c : *it) {
            if (!c.is_object()) bad("component object expected");
            auto type = c.find("type");
            if (type == c.end() || !type->is_string() || type->get_ref<const std::string&>().empty())
                bad("component \"type\" expected");
            // The type is not checked against the registry here; build does that, so a document
            // with unknown component types still parses.
            ObjectNode::ComponentData data{type->get<std::string>(), json::object()};
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) bad("component \"fields\" must be an object");
                data.fields = *f;
            }
            node.components.push_back(std::move(data));
        }
    }
    if (auto it = doc.find("children"); it != doc.end()) {
        if (!it->is_array()) bad("\"children\" must be an array");
        for (const auto& c : *it) {
            node.children.emplace_back();
            // The reference to back() stays valid during the recursion because the call grows only
            // the child's own vectors, not this one.
            readNode(c, node.children.back(), depth + 1, count);
        }
    }
}

}  // namespace

json parseDocument(const Bytes& bytes) {
    bool tooDeep = false;
    json doc;
    try {
        // The limit is 64 * 2 + 32 = 160 levels. Returning false only makes the parser drop values
        // while it reads on to the end, so the flag is needed to tell a cut document from a
        // complete one.
        doc = json::parse(bytes.begin(), bytes.end(), [&](int depth, json::parse_event_t, json&) {
            if (depth > kMaxJsonDepth) tooDeep = true;
            return !tooDeep;
        });
    } catch (const json::exception& e) {
        // Converts the library's exception, so callers see malformed text as the same FormatError
        // as a wrong shape.
        bad(e.what());
    }
    if (tooDeep) bad("nested too deeply");
    return doc;
}

ObjectNode ObjectNode::fromJson(const json& doc) {
    ObjectNode node;
    size_t count = 0;
    readNode(doc, node, 0, count);
    return node;
}

// Writes the shape readNode accepts, with rotation in the same x, y, z, w order, so the result can
// be read back. hideFlags is left out at 0 and "rect" when unset; readNode's defaults restore
// both.
json ObjectNode::toJson() const {
    json j{{"name", name}, {"active", active}, {"layer", layer}, {"tag", tag}};
    if (hideFlags) j["hideFlags"] = hideFlags;
    j["transform"] = {{"position", {position.x, position.y, position.z}},
                      {"rotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
                      {"scale", {scale.x, scale.y, scale.z}}};
    if (rect) {
        auto v2 = [](glm::vec2 v) { return json{v.x, v.y}; };
        j["rect"] = {{"anchorMin", v2(rect->anchorMin)},
                     {"anchorMax", v2(rect->anchorMax)},
                     {"pivot", v2(rect->pivot)},
                     {"sizeDelta", v2(rect->sizeDelta)},
                     {"anchoredPosition", v2(rect->anchoredPosition)}};
    }
    json comps = json::array();
    for (const auto& c : components) comps.push_back({{"type", c.type}, {"fields", c.fields}});
    j["components"] = comps;
    json kids = json::array();
    for (const auto& c : children) kids.push_back(c.toJson());
    j["children"] = kids;
    return j;
}

std::shared_ptr<Template> Template::parse(const std::string& name, const Bytes& bytes) {
    return std::make_shared<Template>(name, ObjectNode::fromJson(parseDocument(bytes)));
}

std::shared_ptr<SceneAsset> SceneAsset::parse(const std::string& name, const Bytes& bytes) {
    json doc = parseDocument(bytes);
    if (!doc.is_object()) bad("scene object expected");
    auto sceneName = doc.find("name");
    if (sceneName == doc.end() || !sceneName->is_string()) bad("scene \"name\" expected");
    std::vector<ObjectNode> roots;
    // One count serves all roots: two roots of 60000 objects each break the limit of 100000
    // together, while depth starts again at 0 for each.
    size_t count = 0;
    if (auto it = doc.find("roots"); it != doc.end()) {
        if (!it->is_array()) bad("\"roots\" must be an array");
        for (const auto& r : *it) {
            roots.emplace_back();
            readNode(r, roots.back(), 0, count);
        }
    }
    std::map<int, std::string> layers;
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) bad("\"layers\" must be an object");
        for (const auto& [key, value] : it->items()) {
            int layer = -1;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
            // from_chars stops at the first character it can't use, so the end check is what
            // refuses "8x"; "+8" and an empty key fail with an error code. Layer 0 can't be named
            // here.
            if (ec != std::errc() || end != key.data() + key.size() || layer < 1 || layer > 31)
                bad("layer \"" + key + "\" is not 1..31");
            if (!value.is_string() || value.get<std::string>().empty()) bad("layer " + key + " needs a name");
            layers[layer] = value.get<std::string>();
        }
    }
    return std::make_shared<SceneAsset>(name, sceneName->get<std::string>(), std::move(roots), std::move(layers));
}

// Layers are named first, so code that awakes with a root already sees the names. Each root is
// completed, fields and active flag included, before the next one is built.
void SceneAsset::instantiate() const {
    for (const auto& [layer, layerName] : layerNames_) LayerMask::setLayerName(layer, layerName);
    for (const auto& root : roots_) instantiateNode(root, nullptr, name());
}

namespace {

// Creates the node's object and, recursively, its children, but applies no component fields.
// Non-empty field objects are queued in fields as pointers into node, so node must stay alive and
// unchanged until the queue has been worked off.
GameObject* build(const ObjectNode& node, Transform* parent, bool root,
                  std::vector<std::pair<Component*, const nlohmann::json*>>& fields) {
    GameObject* o = node.rect ? GameObject::createRect(node.name) : GameObject::create(node.name);
    // Awake waits until the tree and its fields are complete: build under an inactive root.
    if (root) o->setActive(false);
    else o->setActive(node.active);
    // Parenting has to come before the components are added: until then a child whose active flag
    // is true sits outside the inactive root, and a component added to it could awake too early.
    if (parent) o->transform()->setParent(parent, false);
    o->setLayer(node.layer);
    o->setTag(node.tag);
    o->setHideFlags(static_cast<HideFlags>(node.hideFlags));
    Transform* t = o->transform();
    t->setLocalPosition(node.position);
    t->setLocalRotation(node.rotation);
    t->setLocalScale(node.scale);
    // Comes after the local position, so that the rect values have the last word on x and y.
    if (auto* rt = dynamic_cast<RectTransform*>(t); rt && node.rect) {
        rt->setAnchorMin(node.rect->anchorMin);
        rt->setAnchorMax(node.rect->anchorMax);
        rt->setPivot(node.rect->pivot);
        rt->setSizeDelta(node.rect->sizeDelta);
        rt->setAnchoredPosition(node.rect->anchoredPosition);
    }
    for (const auto& c : node.components) {
        Component* added = ComponentRegistry::instance().addTo(*o, c.type);
        if (!added) {
            Log::warning("unknown component type " + c.type + " on " + node.name);
            continue;
        }
        if (!c.fields.empty()) fields.emplace_back(added, &c.fields);
    }
    for (const auto& child : node.children) build(child, t, false, fields);
    return o;
}

// Applies one component's fields inside a context that turns bad values into warnings and
// names the keys nothing read.
void applyOne(Component* c, const json& f, GameObject* root, const std::string& source) {
    FieldContext ctx(c->typeName(), source);
    // A component that does not implement SerializedFields reads nothing, so its keys are left to
    // the loop below.
    if (auto* target = dynamic_cast<SerializedFields*>(c)) {
        try {
            target->applyFields(f, root);
        } catch (const std::exception& e) {
            // Catching here keeps one failing component from ending the build, which would leave
            // the tree inactive and the remaining components without their fields.
            ctx.warn(e.what());
        }
    }
    for (auto it = f.begin(); it != f.end(); ++it)
        if (!ctx.wasSeen(it.key())) ctx.warn("unknown field " + it.key());
}

// The order of steps matters. Fields are applied once every object exists, so a field may refer to
// an object built after its own component. The active flag is set last because that is what lets
// awake run; a node with active false simply stays inactive.
GameObject* instantiateTree(const ObjectNode& node, Transform* parent, const std::string& rootName,
                            const std::string& source) {
    std::vector<std::pair<Component*, const nlohmann::json*>> fields;
    GameObject* o = build(node, parent, true, fields);
    o->setName(rootName);
    for (auto& [c, f] : fields) applyOne(c, *f, o, source);
    o->setActive(node.active);
    return o;
}

// root is handed down unchanged through the recursion, so a reference written by a deep child is a
// path from the top of the captured tree and not from that child.
ObjectNode capture(const GameObject& o, const GameObject& root) {
    ObjectNode node;
    node.name = o.name();
    node.active = o.activeSelf();
    node.layer = o.layer();
    node.tag = o.tag();
    node.hideFlags = static_cast<uint32_t>(o.hideFlags());
    const Transform* t = o.transform();
    node.position = t->localPosition();
    node.rotation = t->localRotation();
    node.scale = t->localScale();
    if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
        node.rect = ObjectNode::RectData{rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(),
                                         rt->anchoredPosition()};
    }
    for (Component* c : o.components()) {
        // The transform is already held in the node's own values, and build could not add an
        // unregistered type back.
        if (c == t || !ComponentRegistry::instance().has(c->typeName())) continue;
        json f = json::object();
        if (auto* s = dynamic_cast<const SerializedFields*>(c)) f = s->writeFields(&root);
        node.components.push_back({c->typeName(), std::move(f)});
    }
    for (GameObject* child : o.childObjects()) node.children.push_back(capture(*child, root));
    return node;
}

}  // namespace

ObjectNode captureNode(const GameObject& o) { return capture(o, o); }

// The captured node is a temporary that lives until this full expression ends, which covers the
// field pointers queued during the build. The original's own active flag is captured too, so a
// copy of an inactive object is inactive.
GameObject* instantiateCopy(const GameObject& original, Transform* parent) {
    return instantiateTree(captureNode(original), parent, original.name() + "(Clone)", "a copy of " + original.name());
}

// Climbs from o towards root and prepends each name: for b under a under root the path grows from
// "b" to "a/b", then root is met and its own name is left out. Running out of parents means o lies
// outside.
std::optional<std::string> pathFrom(const GameObject* root, const GameObject* o) {
    if (!root || !o) return std::nullopt;
    std::string path;
    for (const GameObject* p = o; p; p = p->parentObject()) {
        if (p == root) return path;
        path = path.empty() ? p->name() : p->name() + "/" + path;
    }
    return std::nullopt;
}

// The empty path is answered directly, as the counterpart of pathFrom returning "" for root; other
// paths are left to the transform's lookup.
GameObject* objectAt(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    Transform* t = root->transform()->find(path);
    return t ? t->gameObject() : nullptr;
}

GameObject* instantiateNode(const ObjectNode& node, Transform* parent, const std::string& source) {
    return instantiateTree(node, parent, node.name, source.empty() ? node.name : source);
}

GameObject* Template::instantiate(Transform* parent) const {
    // Passes the asset's name as the source, so field warnings point at the asset; the root
    // object's name may differ from it.
    return instantiateTree(root_, parent, root_.name + "(Clone)", name());
}

}  // namespace engine::assets
