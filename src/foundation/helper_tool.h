// HelperTool: stand-alone functions over the scene graph, geometry, numbers, folders and lists.
// Angles are in degrees; "local" is a point in the node's own space. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "foundation/member_fields.h"
#include "platform/assets/object_tree.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/runtime/color.h"
#include "platform/runtime/value.h"

class HelperTool {
public:
    using GameObject = engine::GameObject;
    using Transform = engine::Transform;

    // Scene-graph search and naming. A node that root is not above gives the names up to its
    // own top-level root.
    static std::string GetRelativeNodePath(const Transform* current, const Transform* root);
    static std::string GetRelativeName(const Transform* children, const Transform* root, bool includeRoot);
    template <class T>
    static std::vector<std::string> GetAllChildrenOfComponent(const GameObject* obj);
    static Transform* FindChild(std::string_view name, Transform* node);
    static GameObject* FindChildGameObjectByName(std::string_view name, const GameObject* parent);
    static GameObject* FindGameObjectByPath(std::string_view path, const GameObject* root);
    template <class T>
    static T* FindInParents(const GameObject* obj) {
        return obj ? obj->getComponentInParent<T>() : nullptr;
    }

    // Scene-graph changes.
    static void ChangeParentAtOrigin(GameObject* obj, GameObject* parentObj, const glm::vec3& position,
                                     const glm::quat& rotation);
    static Transform* AddChildFromPrefab(Transform* node, const engine::assets::Template& prefab,
                                         std::string_view name);
    template <class T>
    static T* CreateGameObject(std::string name, Transform* parent) {
        GameObject* o = GameObject::create(std::move(name));
        o->transform()->setParent(parent, true);
        return o->addComponent<T>();
    }
    static void DestroyChildren(Transform* node);
    // Descendants in depth-first order, inactive ones included.
    static void DestroyColliderRecursively(Transform* root);
    static void DisableColliderRecursively(Transform* root);
    static void SetLayerRecursively(int layerValue, Transform* node);

    // Rendering. SetMatRecursively takes the shader from the shader source, which the shader
    // loader sets; with no source, or a source that has no loader, it logs an error and changes
    // nothing.
    using ShaderSource = std::function<std::optional<std::shared_ptr<engine::assets::Shader>>(const std::string&)>;
    static void setShaderSource(ShaderSource source);
    static void SetRenderQueue(Transform* node, int value);
    static void SetMatRecursively(Transform* root, const std::string& materialName);
    static void SetMatColorRecursively(Transform* root, const std::string& colorName, const engine::Color& color);

    // Geometry.
    static float GetVector3Length2(const glm::vec3& a, const glm::vec3& b);
    static glm::vec3 GetWorldScale(const Transform* node);
    static float GetTargetHoriAngleTo(const Transform* node, const glm::vec3& worldPos);
    static float GetTargetVertAngleTo(const Transform* node, const glm::vec3& worldPos);
    static float GetTargetAngleTo(const Transform* node, const glm::vec3& worldPos);
    static float ConvertAngle(float angle);
    // camera null: the main camera; false when there is none.
    static bool IsWorldPointInScreen(const glm::vec3& point, const engine::Camera* camera);
    static glm::vec3 HorizRotate(const glm::vec3& dir, float angle, bool bClockWise);
    // The unsigned angle between two vectors; 0 when either is (nearly) zero.
    static float Angle(const glm::vec3& from, const glm::vec3& to);

    // Numbers and random texts.
    static std::vector<int> SelectNumInArr(const std::vector<int>& arr, int sum);
    // ArgumentOutOfRangeError unless 0 <= num <= sum.
    static std::vector<int> RandomNumInSum(int sum, int num);
    // InvalidOperationError when arr holds every value 0..sum-1 (no draw could end).
    static bool NumRecursion(const std::vector<int>& arr, int& index, int sum);
    // FormatError when a number exceeds the 32-bit range.
    static std::vector<int> Split(std::string_view str, std::string_view sp);
    static std::string getRandString(bool uuidInfo);

    // Folders and files.
    static void DeleteFolder(const std::string& deleteDirectory);
    static void CreateFolder(const std::string& baseDir, const std::string& destFilePath);
    // IOError when a file cannot be opened; ArgumentError for an empty list. Lines count from 1.
    static bool compareTextFile(const std::vector<std::string>& files);

    // Object fields, through the object's own field table. None for a null object or a field it
    // lacks; static fields are not instance fields.
    static engine::Value GetMemberValue(MemberFields* obj, std::string_view fieldname);
    static void SetMemberZero(MemberFields* obj);

    // Lists.
    static std::vector<std::string> ArrayToList(const std::vector<std::string>& content) { return content; }
    // The shared scratch list of uint32, int32 or string, emptied; null for any other T.
    template <class T>
    static std::vector<T>* GetTempList();

private:
    static ShaderSource& shaderSource();
    static inline std::vector<std::uint32_t> _tempList_uint;
    static inline std::vector<std::int32_t> _tempList_int;
    static inline std::vector<std::string> _tempList_str;
};

template <class T>
std::vector<std::string> HelperTool::GetAllChildrenOfComponent(const GameObject* obj) {
    std::vector<std::string> out;
    if (!obj) return out;
    for (T* c : obj->getComponentsInChildren<T>(false))
        out.push_back(GetRelativeName(c->transform(), obj->transform(), false));
    return out;
}

template <class T>
std::vector<T>* HelperTool::GetTempList() {
    std::vector<T>* list = nullptr;
    if constexpr (std::is_same_v<T, std::uint32_t>) list = &_tempList_uint;
    else if constexpr (std::is_same_v<T, std::int32_t>) list = &_tempList_int;
    else if constexpr (std::is_same_v<T, std::string>) list = &_tempList_str;
    if (list) list->clear();
    return list;
}
