/*
 * Moves component fields from and to JSON through a single fields() description that serves both
 * directions. FieldIO calls the read side when it has input and the write side when it has none.
 * The checks throw FormatError, and fields::reject() then decides the outcome: a warning if a
 * FieldContext is active on this thread, otherwise an exception to the caller. Object references
 * are stored as paths relative to a root object, which applyFields(f, root) passes down in a
 * thread-local variable.
 */
#include "platform/engine/serialized_fields.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"

namespace engine {

using nlohmann::json;

namespace {
// The root that applyFields(f, root) hands on to fields() through applyFields(f), which
// components without object fields override.
thread_local GameObject* applyRoot = nullptr;
}  // namespace

// Called directly, outside applyFields(f, root), this sees a null root, and any non-null object
// reference in f is then refused.
void SerializedFields::applyFields(const json& f) {
    FieldIO io(f, applyRoot);
    fields(io);
}

void SerializedFields::applyFields(const json& f, GameObject* root) {
    // Saved and put back so that a nested call with another root does not change the root of the
    // outer one.
    GameObject* outer = applyRoot;
    applyRoot = root;
    try {
        applyFields(f);
    } catch (...) {
        // Without this, a later applyFields(f) on the thread would resolve paths against a stale
        // root.
        applyRoot = outer;
        throw;
    }
    applyRoot = outer;
}

json SerializedFields::writeFields(const GameObject* root) const {
    // Built without input, which makes every custom() call take its write branch.
    FieldIO io(root);
    // Writing leaves the component as it is.
    const_cast<SerializedFields*>(this)->fields(io);
    return io.written();
}

namespace {
// Innermost context of this thread. Contexts form a stack linked through outer_, so they must be
// destroyed in reverse order of creation, as scoped locals are.
thread_local FieldContext* currentContext = nullptr;
}  // namespace

FieldContext::FieldContext(std::string component, std::string source)
    : component_(std::move(component)), source_(std::move(source)), outer_(currentContext) {
    currentContext = this;
}

FieldContext::~FieldContext() { currentContext = outer_; }

FieldContext* FieldContext::current() { return currentContext; }

void FieldContext::warn(const std::string& what) const {
    Log::warning("fields of " + component_ + " in " + source_ + ": " + what);
}

namespace {
[[noreturn]] void fail(const char* key, const char* what) {
    throw FormatError(std::string("field ") + key + " " + what);
}

std::string text(const json& v, const char* key) {
    if (!v.is_string()) fail(key, "must be a string");
    return v.get<std::string>();
}
}  // namespace

namespace fields {

const json* find(const json& f, const char* key) {
    // Noted before the lookup, so a key counts as asked for even when it is absent.
    if (auto* ctx = FieldContext::current()) ctx->seen(key);
    if (!f.is_object()) return nullptr;
    auto it = f.find(key);
    // Points into f, so it is usable only while f lives unchanged. A key holding JSON null is
    // found, unlike a missing one.
    return it == f.end() ? nullptr : &*it;
}

void reject(const char* key, const std::string& what) {
    (void)key;
    // Returning here lets the remaining fields still be read; without a context the first bad
    // field ends the whole read.
    if (auto* ctx = FieldContext::current()) return ctx->warn(what);
    throw FormatError(what);
}

namespace {
// The readers' checks throw; read() turns them into reject().
template <class T, class Conv>
bool take(const json& f, const char* key, T& out, Conv conv) {
    const json* v = find(f, key);
    if (!v) return false;
    try {
        // Assigned only after the conversion succeeded, so a missing or rejected field leaves out
        // with its earlier value. The caller gets false in both cases.
        out = conv(*v);
        return true;
    } catch (const FormatError& e) {
        reject(key, e.what());
        return false;
    }
}

template <int N>
glm::vec<N, float> vec(const json& v, const char* key) {
    if (!v.is_array() || v.size() != N)
        fail(key, N == 2 ? "must hold 2 numbers" : N == 3 ? "must hold 3 numbers" : "must hold 4 numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i) out[i] = toFloat(v[static_cast<size_t>(i)], key);
    return out;
}

template <class T, class Each>
std::vector<T> list(const json& v, const char* key, Each each) {
    if (!v.is_array()) fail(key, "must be an array");
    std::vector<T> out;
    out.reserve(v.size());
    // A single bad element throws and so rejects the whole list; no partial list gets out.
    for (auto& e : v) out.push_back(each(e, key));
    return out;
}

}  // namespace

float toFloat(const json& v, const char* key) {
    if (!v.is_number()) fail(key, "must be a number");
    double d = v.get<double>();
    // The bound lies just under the largest float, about 3.4028e38, so the cast below cannot
    // overflow: 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) fail(key, "out of range");
    return static_cast<float>(d);
}

int toInt(const json& v, const char* key) {
    // The JSON library stores 3.0 as a floating-point number, so it is refused although its value
    // is whole.
    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        fail(key, "must be an int32");
    return static_cast<int>(v.get<int64_t>());
}

bool read(const json& f, const char* key, float& out) {
    return take(f, key, out, [key](const json& v) { return toFloat(v, key); });
}

bool read(const json& f, const char* key, double& out) {
    return take(f, key, out, [key](const json& v) {
        // Only finiteness is checked; the magnitude limit of toFloat does not apply to doubles.
        if (!v.is_number() || !std::isfinite(v.get<double>())) fail(key, "must be a number");
        return v.get<double>();
    });
}

bool read(const json& f, const char* key, bool& out) {
    return take(f, key, out, [key](const json& v) {
        if (!v.is_boolean()) fail(key, "must be a bool");
        return v.get<bool>();
    });
}

bool read(const json& f, const char* key, int& out) {
    return take(f, key, out, [key](const json& v) { return toInt(v, key); });
}

bool read(const json& f, const char* key, uint32_t& out) {
    return take(f, key, out, [key](const json& v) {
        // Compared as int64_t before narrowing; otherwise 4294967296 would silently become 0 and
        // -1 would become 4294967295.
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > int64_t{UINT32_MAX})
            fail(key, "must be a uint32");
        return static_cast<uint32_t>(v.get<int64_t>());
    });
}

bool read(const json& f, const char* key, uint8_t& out) {
    return take(f, key, out, [key](const json& v) {
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 255) fail(key, "must be a byte");
        return static_cast<uint8_t>(v.get<int64_t>());
    });
}

bool read(const json& f, const char* key, uint64_t& out) {
    return take(f, key, out, [key](const json& v) {
        // Parsed non-negative integers are held as unsigned, but a json value built from a signed
        // int is not, so both forms are accepted. Values above the int64 maximum pass through the
        // first test.
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<int64_t>() >= 0)) fail(key, "must be a uint64");
        return v.get<uint64_t>();
    });
}

bool read(const json& f, const char* key, std::string& out) {
    return take(f, key, out, [key](const json& v) { return text(v, key); });
}

bool read(const json& f, const char* key, glm::vec2& out) {
    return take(f, key, out, [key](const json& v) { return vec<2>(v, key); });
}
bool read(const json& f, const char* key, glm::vec3& out) {
    return take(f, key, out, [key](const json& v) { return vec<3>(v, key); });
}
bool read(const json& f, const char* key, glm::vec4& out) {
    return take(f, key, out, [key](const json& v) { return vec<4>(v, key); });
}

bool read(const json& f, const char* key, std::vector<std::string>& out) {
    return take(f, key, out, [key](const json& v) { return list<std::string>(v, key, text); });
}

bool read(const json& f, const char* key, std::vector<float>& out) {
    return take(f, key, out, [key](const json& v) { return list<float>(v, key, toFloat); });
}

bool read(const json& f, const char* key, Color& out) {
    return take(f, key, out, [key](const json& v) {
        // All four numbers are required, so [1, 0, 0] is rejected rather than given a default
        // fourth value.
        glm::vec4 c = vec<4>(v, key);
        return Color(c.x, c.y, c.z, c.w);
    });
}

bool read(const json& f, const char* key, std::vector<int>& out) {
    return take(f, key, out, [key](const json& v) { return list<int>(v, key, toInt); });
}

}  // namespace fields

// Every object and curve field goes through here. When reading, a missing key calls neither
// function and the field keeps its value. The read function should convert fully before it
// assigns, because a FormatError from it may end as a mere warning.
FieldIO& FieldIO::custom(const char* key, const std::function<void(const json&)>& read,
                         const std::function<json()>& write) {
    if (!in_) {
        out_[key] = write();
        return *this;
    }
    if (const json* v = fields::find(*in_, key)) {
        try {
            read(*v);
        } catch (const FormatError& e) {
            fields::reject(key, e.what());
        }
    }
    return *this;
}

namespace {
// An object outside the tree is written as null.
json pathOf(const GameObject* root, const GameObject* o) {
    std::string path;
    for (const GameObject* p = o; p; p = p->parentObject()) {
        // Tested before the name is added, so the root's own name is not in the path. For B under
        // A under root, path grows from "B" to "A/B"; for the root itself it is empty, which at()
        // maps back to the root.
        if (p == root) return path;
        path = path.empty() ? p->name() : p->name() + "/" + path;
    }
    return nullptr;
}

GameObject* at(GameObject* root, const json& v, const char* key) {
    std::string path = text(v, key);
    // Tested before the empty path, since that also needs a root to refer to.
    if (!root) fail(key, "names an object outside a template");
    if (path.empty()) return root;
    Transform* t = root->transform()->find(path);
    if (!t) throw FormatError(std::string("field ") + key + " names no object \"" + path + "\"");
    return t->gameObject();
}
}  // namespace

FieldIO& FieldIO::object(const char* key, GameObject*& o) {
    return custom(
        key, [&](const json& v) { o = v.is_null() ? nullptr : at(root_, v, key); },
        [&]() -> json { return o ? pathOf(root_, o) : json(); });
}

FieldIO& FieldIO::curve(const char* key, AnimationCurve& c) {
    return custom(
        key, [&](const json& v) { c = AnimationCurve::fromJson(v); },
        [&] {
            // The key names must match what AnimationCurve::fromJson expects, or a written curve
            // would not read back.
            json keys = json::array();
            for (auto& k : c.keys())
                keys.push_back(
                    {{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
            return json{{"keys", keys}};
        });
}

FieldIO& FieldIO::object(const char* key, Ref<GameObject>& o) {
    // Starts from the current target, so a missing or rejected key assigns the same object back.
    GameObject* p = o.get();
    object(key, p);
    if (in_) o = p;
    return *this;
}

FieldIO& FieldIO::objects(const char* key, std::vector<Ref<GameObject>>& list) {
    std::vector<GameObject*> raw;
    // Filled with the current targets for the same reason; when writing, it is the list that gets
    // written.
    for (auto& r : list) raw.push_back(r.get());
    objects(key, raw);
    if (in_) list.assign(raw.begin(), raw.end());
    return *this;
}

FieldIO& FieldIO::objects(const char* key, std::vector<GameObject*>& list) {
    return custom(
        key,
        [&](const json& v) {
            if (!v.is_array()) fail(key, "must be an array");
            // Collected aside, so a bad entry halfway through leaves the old list whole.
            std::vector<GameObject*> out;
            for (auto& e : v) out.push_back(e.is_null() ? nullptr : at(root_, e, key));
            list = std::move(out);
        },
        [&]() {
            json a = json::array();
            // An empty or unreachable entry becomes null instead of being skipped, so the other
            // entries keep their positions.
            for (GameObject* o : list) a.push_back(o ? pathOf(root_, o) : json());
            return a;
        });
}

}  // namespace engine
