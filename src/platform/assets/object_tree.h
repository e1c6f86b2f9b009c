// Templates (".prefab" assets) and scenes (".unity" assets) are JSON documents of an object tree:
//   {"name": "login", "active": true, "layer": 5, "tag": "Untagged",
//    "transform": {"position": [x,y,z], "rotation": [x,y,z,w], "scale": [x,y,z]},
//    "rect": {"anchorMin": [x,y], "anchorMax": [x,y], "pivot": [x,y], "sizeDelta": [x,y],
//             "anchoredPosition": [x,y]},
//    "components": [{"type": "Module.Type", "fields": {...}}], "children": [ ...nodes ]}
// A node with a "rect" block gets a RectTransform (its keys optional, defaults as a new one);
// "position" then gives only z, the block placing x and y.
// A scene is {"name": "...", "roots": [ ...nodes ]}. Every key but "name" is optional.
// Instantiating builds scene objects, adding components through the component registry.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/assets/asset.h"
#include "platform/engine/serialized_fields.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::assets {

struct ObjectNode {
    struct ComponentData {
        std::string type;
        nlohmann::json fields = nlohmann::json::object();
    };

    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    uint32_t hideFlags = 0;
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1, 1, 1};
    struct RectData {
        glm::vec2 anchorMin{0.5f, 0.5f};
        glm::vec2 anchorMax{0.5f, 0.5f};
        glm::vec2 pivot{0.5f, 0.5f};
        glm::vec2 sizeDelta{100, 100};
        glm::vec2 anchoredPosition{0, 0};
    };
    std::optional<RectData> rect;
    std::vector<ComponentData> components;
    std::vector<ObjectNode> children;

    // FormatError for a document of another shape, nesting deeper than kMaxDepth or more than
    // kMaxNodes objects.
    static ObjectNode fromJson(const nlohmann::json& doc);
    nlohmann::json toJson() const;

    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxNodes = 100000;
};

// Parses JSON bytes with a nesting limit; FormatError on malformed text.
nlohmann::json parseDocument(const Bytes& bytes);

class Template : public Asset {
public:
    Template(std::string name, ObjectNode root) : Asset(std::move(name)), root_(std::move(root)) {}
    static std::shared_ptr<Template> parse(const std::string& name, const Bytes& json);

    const ObjectNode& root() const { return root_; }
    // A new object tree under parent (null: a root of the active scene), its root named as the
    // template's root plus "(Clone)". Components whose type is not registered are logged and
    // skipped. Each component's "fields" are applied before any awake of the tree: a bad value
    // or a field the component does not know is one warning naming the component, the field
    // and the template (see SerializedFields), and the rest applies.
    GameObject* instantiate(Transform* parent = nullptr) const;
    std::string typeName() const override { return "GameObject"; }

private:
    ObjectNode root_;
};

// A scene document: {"name": ..., "layers": {"8": "Map", ...}, "roots": [...]}. "layers" names
// layers 1..31 of the project (the first scene names them for every later one).
class SceneAsset : public Asset {
public:
    SceneAsset(std::string name, std::string sceneName, std::vector<ObjectNode> roots,
               std::map<int, std::string> layerNames = {})
        : Asset(std::move(name)),
          sceneName_(std::move(sceneName)),
          roots_(std::move(roots)),
          layerNames_(std::move(layerNames)) {}
    static std::shared_ptr<SceneAsset> parse(const std::string& name, const Bytes& json);

    const std::string& sceneName() const { return sceneName_; }
    const std::vector<ObjectNode>& roots() const { return roots_; }
    const std::map<int, std::string>& layerNames() const { return layerNames_; }
    // Names its layers, then builds its roots in the active scene.
    void instantiate() const;
    std::string typeName() const override { return "SceneAsset"; }

private:
    std::string sceneName_;
    std::vector<ObjectNode> roots_;
    std::map<int, std::string> layerNames_;
};

using engine::FieldIO;
using engine::SerializedFields;

// Builds one node's object tree under parent (null: a root of the active scene), keeping the
// node's name. Awake of the new components runs once the tree is complete. source names the
// template or scene in field warnings (empty: the node's name).
GameObject* instantiateNode(const ObjectNode& node, Transform* parent, const std::string& source = {});

// The node of a live object tree: names, active flags, hide flags, layers, tags, transform kind
// and values, and the components of registered types with the fields they write back. Objects
// of the tree that those fields name are named by their path from o.
ObjectNode captureNode(const GameObject& o);
// A copy of a live tree under parent (null: a root of the active scene), its root named as the
// original plus "(Clone)"; references inside the tree point into the copy.
GameObject* instantiateCopy(const GameObject& original, Transform* parent = nullptr);
// Path of o below root ("" for root itself, "a/b" below it); nullopt when o lies outside.
std::optional<std::string> pathFrom(const GameObject* root, const GameObject* o);
// The object at a path from root (as pathFrom writes it), or null.
GameObject* objectAt(GameObject* root, const std::string& path);

}  // namespace engine::assets
