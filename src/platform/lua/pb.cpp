// The "pb" module: protobuf messages of the generated pool to and from Lua tables.
//   pb.decode(fullName, bytes) -> table of the fields present (repeated fields as sequences, maps
//                                 as tables, enums as numbers, 64-bit unsigned bit for bit)
//   pb.encode(fullName, table) -> bytes
// An unknown type, an unknown field, a value of the wrong type or bytes that do not parse raise a
// Lua error naming it.
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include "platform/lua/builtins.h"
#include "platform/lua/guard.h"
#include "platform/lua/stack.h"

namespace lua {

namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

class PbError : public engine::ArgumentError {
public:
    using engine::ArgumentError::ArgumentError;
};

// Searches the message types compiled into the program by full name, package included. fn goes
// into the error text alone.
const gp::Descriptor* findType(const std::string& name, const char* fn) {
    const gp::Descriptor* d = gp::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
    if (!d) throw PbError(std::string("pb.") + fn + ": unknown message type '" + name + "'");
    return d;
}

std::unique_ptr<gp::Message> newMessage(const gp::Descriptor* d) {
    const gp::Message* proto = gp::MessageFactory::generated_factory()->GetPrototype(d);
    if (!proto) throw PbError("pb: no generated class for '" + d->full_name() + "'");
    return std::unique_ptr<gp::Message>(proto->New());
}

// ---- decode

void pushMessage(lua_State* L, const gp::Message& m);

// Pushes exactly one value. An index of 0 or more reads that element of a repeated field; -1 reads
// a singular field, which yields its default when unset.
void pushScalar(lua_State* L, const gp::Message& m, const FD* f, int index) {
    const gp::Reflection* r = m.GetReflection();
    bool rep = index >= 0;
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: lua_pushinteger(L, rep ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f)); break;
        case FD::CPPTYPE_INT64: lua_pushinteger(L, rep ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f)); break;
        case FD::CPPTYPE_UINT32:
            lua_pushinteger(L, rep ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
            break;
        case FD::CPPTYPE_UINT64:
            // Keeps the 64 bits as they are: 18446744073709551615 arrives in Lua as -1.
            lua_pushinteger(L, static_cast<lua_Integer>(rep ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f)));
            break;
        case FD::CPPTYPE_DOUBLE: lua_pushnumber(L, rep ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f)); break;
        case FD::CPPTYPE_FLOAT: lua_pushnumber(L, rep ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f)); break;
        case FD::CPPTYPE_BOOL: lua_pushboolean(L, rep ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f)); break;
        case FD::CPPTYPE_ENUM:
            lua_pushinteger(L, rep ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f));
            break;
        case FD::CPPTYPE_STRING: {
            std::string s = rep ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case FD::CPPTYPE_MESSAGE: pushMessage(L, rep ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f)); break;
    }
}

// Pushes one value whatever the field's shape, which lets pushMessage and indexProto share it.
// Presence is not checked: an unset singular field gives its default.
void pushField(lua_State* L, const gp::Message& m, const FD* f) {
    const gp::Reflection* r = m.GetReflection();
    {
        // Tested ahead of is_repeated, because protobuf reports a map as repeated entry messages
        // too, and it would come out as a sequence of key/value tables.
        if (f->is_map()) {
            const FD* key = f->message_type()->map_key();
            const FD* value = f->message_type()->map_value();
            lua_createtable(L, 0, r->FieldSize(m, f));
            for (int k = 0; k < r->FieldSize(m, f); ++k) {
                const gp::Message& entry = r->GetRepeatedMessage(m, f, k);
                pushScalar(L, entry, key, -1);
                pushScalar(L, entry, value, -1);
                lua_rawset(L, -3);
            }
        } else if (f->is_repeated()) {
            int n = r->FieldSize(m, f);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                pushScalar(L, m, f, k);
                lua_rawseti(L, -2, k + 1);
            }
        } else {
            pushScalar(L, m, f, -1);
        }
    }
}

void pushMessage(lua_State* L, const gp::Message& m) {
    luaL_checkstack(L, 6, "message nested too deep");
    std::vector<const FD*> fields;
    // Lists set fields only: a proto3 int32 without explicit presence that equals 0 is left out,
    // and the script reads nil.
    m.GetReflection()->ListFields(m, &fields);
    lua_createtable(L, 0, static_cast<int>(fields.size()));
    for (const FD* f : fields) {
        pushField(L, m, f);
        lua_setfield(L, -2, f->name().c_str());
    }
}

// ---- encode

void fillMessage(lua_State* L, int idx, gp::Message& m, int depth);

std::string where(const gp::Message& m, const FD* f) { return "field '" + f->name() + "' of " + m.GetTypeName(); }

// Converts through Stack<T> and rethrows its TypeError with the field and message named. setScalar
// uses it for bool as well.
template <class T>
T number(lua_State* L, int idx, const gp::Message& m, const FD* f) {
    try {
        return Stack<T>::get(L, idx);
    } catch (const TypeError& e) {
        throw PbError("pb.encode: " + where(m, f) + ": " + e.what());
    }
}

// Writes the Lua value at idx into field f: add appends to a repeated field, otherwise the
// singular field is set. Map keys and values arrive as singular fields of their entry message.
void setScalar(lua_State* L, int idx, gp::Message& m, const FD* f, bool add, int depth) {
    const gp::Reflection* r = m.GetReflection();
    switch (f->cpp_type()) {
        case FD::CPPTYPE_INT32: {
            auto v = number<std::int32_t>(L, idx, m, f);
            add ? r->AddInt32(&m, f, v) : r->SetInt32(&m, f, v);
            break;
        }
        case FD::CPPTYPE_INT64: {
            auto v = number<std::int64_t>(L, idx, m, f);
            add ? r->AddInt64(&m, f, v) : r->SetInt64(&m, f, v);
            break;
        }
        case FD::CPPTYPE_UINT32: {
            auto v = number<std::uint32_t>(L, idx, m, f);
            add ? r->AddUInt32(&m, f, v) : r->SetUInt32(&m, f, v);
            break;
        }
        case FD::CPPTYPE_UINT64: {
            auto v = number<std::uint64_t>(L, idx, m, f);
            add ? r->AddUInt64(&m, f, v) : r->SetUInt64(&m, f, v);
            break;
        }
        case FD::CPPTYPE_DOUBLE: {
            auto v = number<double>(L, idx, m, f);
            add ? r->AddDouble(&m, f, v) : r->SetDouble(&m, f, v);
            break;
        }
        case FD::CPPTYPE_FLOAT: {
            auto v = number<float>(L, idx, m, f);
            add ? r->AddFloat(&m, f, v) : r->SetFloat(&m, f, v);
            break;
        }
        case FD::CPPTYPE_BOOL: {
            auto v = number<bool>(L, idx, m, f);
            add ? r->AddBool(&m, f, v) : r->SetBool(&m, f, v);
            break;
        }
        case FD::CPPTYPE_ENUM: {
            auto v = number<std::int32_t>(L, idx, m, f);
            // proto3 enums are open: any number travels.
            bool open = f->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
            // A closed enum accepts declared numbers alone, so 9 fails if no value has that
            // number.
            if (!open && !f->enum_type()->FindValueByNumber(v))
                throw PbError("pb.encode: " + where(m, f) + ": no " + f->enum_type()->full_name() + " value " +
                              std::to_string(v));
            add ? r->AddEnumValue(&m, f, v) : r->SetEnumValue(&m, f, v);
            break;
        }
        case FD::CPPTYPE_STRING: {
            // Compares the type instead of letting lua_tolstring convert: that would change a
            // number in place, and when the value is a map key it would confuse the running
            // lua_next.
            if (lua_type(L, idx) != LUA_TSTRING)
                throw PbError("pb.encode: " + where(m, f) + ": string expected, got " + typeNameAt(L, idx));
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            add ? r->AddString(&m, f, std::string(s, n)) : r->SetString(&m, f, std::string(s, n));
            break;
        }
        case FD::CPPTYPE_MESSAGE: {
            if (lua_type(L, idx) != LUA_TTABLE)
                throw PbError("pb.encode: " + where(m, f) + ": table expected, got " + typeNameAt(L, idx));
            // MutableMessage creates the submessage, so even an empty table marks the field as
            // present.
            gp::Message* sub = add ? r->AddMessage(&m, f) : r->MutableMessage(&m, f);
            fillMessage(L, idx, *sub, depth + 1);
            break;
        }
    }
}

// Copies each entry of the table at idx into the field named by its key, and recurses through
// setScalar for nested messages. Fields already set in m and absent from the table stay as they
// are. After a normal return the stack is as it was.
void fillMessage(lua_State* L, int idx, gp::Message& m, int depth) {
    // The top message has depth 0, so 65 levels fit and the next one fails. A table that contains
    // itself stops here instead of recursing without end.
    if (depth > 64) throw PbError("pb.encode: " + m.GetTypeName() + " nested too deep");
    luaL_checkstack(L, 8, nullptr);
    // A relative index such as -1 would point elsewhere once the loop pushes its keys.
    idx = lua_absindex(L, idx);
    const gp::Descriptor* d = m.GetDescriptor();
    lua_pushnil(L);
    while (lua_next(L, idx)) {
        // Checked before lua_tostring, which would convert a numeric key in place and break
        // lua_next. A plain list such as {1, 2} fails here.
        if (lua_type(L, -2) != LUA_TSTRING) {
            lua_pop(L, 2);
            throw PbError("pb.encode: " + m.GetTypeName() + ": field names must be strings");
        }
        std::string name = lua_tostring(L, -2);
        const FD* f = d->FindFieldByName(name);
        if (!f) {
            lua_pop(L, 2);
            throw PbError("pb.encode: " + m.GetTypeName() + " has no field '" + name + "'");
        }
        int value = lua_gettop(L);
        if (f->is_map() || f->is_repeated()) {
            if (lua_type(L, value) != LUA_TTABLE) {
                lua_pop(L, 2);
                throw PbError("pb.encode: " + where(m, f) + ": table expected");
            }
        }
        if (f->is_map()) {
            const FD* key = f->message_type()->map_key();
            const FD* val = f->message_type()->map_value();
            lua_pushnil(L);
            while (lua_next(L, value)) {
                gp::Message* entry = m.GetReflection()->AddMessage(&m, f);
                setScalar(L, -2, *entry, key, false, depth);
                setScalar(L, -1, *entry, val, false, depth);
                // Drops the value and keeps the key, from which lua_next continues.
                lua_pop(L, 1);
            }
        } else if (f->is_repeated()) {
            // Raw length and raw reads bypass metamethods. Entries outside 1..n, such as string
            // keys, are ignored without an error.
            lua_Unsigned n = lua_rawlen(L, value);
            for (lua_Unsigned k = 1; k <= n; ++k) {
                lua_rawgeti(L, value, static_cast<lua_Integer>(k));
                setScalar(L, -1, m, f, true, depth);
                lua_pop(L, 1);
            }
        } else {
            setScalar(L, value, m, f, false, depth);
        }
        lua_pop(L, 1);
    }
}

// Wraps F as a plain C function that openPb can list, with its exceptions passing through guarded.
template <int (*F)(lua_State*)>
int checked(lua_State* L) {
    return guarded(L, [L] { return F(L); });
}

int decode(lua_State* L) {
    std::string name = Stack<std::string>::get(L, 1);
    size_t n = 0;
    const char* bytes = luaL_checklstring(L, 2, &n);
    auto m = newMessage(findType(name, "decode"));
    // Also fails when a proto2 required field is missing. For a type without required fields, zero
    // bytes are a valid encoding and give an empty table.
    if (!m->ParseFromArray(bytes, static_cast<int>(n))) throw PbError("pb.decode: bytes do not parse as " + name);
    pushMessage(L, *m);
    return 1;
}

int encode(lua_State* L) {
    std::string name = Stack<std::string>::get(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    auto m = newMessage(findType(name, "encode"));
    fillMessage(L, 2, *m, 0);
    // Matters for proto2 alone, as proto3 has no required fields. Checked before serializing so
    // the script gets the missing names.
    if (!m->IsInitialized())
        throw PbError("pb.encode: " + name + " lacks required fields: " + m->InitializationErrorString());
    std::string out = m->SerializeAsString();
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

}  // namespace

namespace detail {

// Tests whether protoRecord could take the value, without converting it. Any table passes, since
// its fields are examined later in fillMessage; a box passes when it is live and holds the very
// same message type.
bool isProtoRecord(lua_State* L, int i, const gp::Message& prototype) {
    if (lua_isnoneornil(L, i) || lua_type(L, i) == LUA_TTABLE) return true;
    const ClassInfo* c = registry(L).find<gp::Message>();
    if (!c || !isBox(L, i, c)) return false;
    Box* b = toBox(L, i);
    return b->live() && static_cast<gp::Message*>(checkBox(L, i, c, ""))->GetDescriptor() == prototype.GetDescriptor();
}

// Turns nil into a null pointer, a table into a new message filled from it, and a boxed message
// into a pointer to that message or to a copy. The prototype decides which type is required.
std::shared_ptr<gp::Message> protoRecord(lua_State* L, int i, const gp::Message& prototype) {
    if (lua_isnoneornil(L, i)) return nullptr;
    if (lua_type(L, i) == LUA_TTABLE) {
        std::shared_ptr<gp::Message> m(prototype.New());
        fillMessage(L, i, *m, 0);
        return m;
    }
    const ClassInfo& c = detail::classOf<gp::Message>(L);
    auto* p = static_cast<gp::Message*>(checkBox(L, i, &c, prototype.GetTypeName().c_str()));
    if (p->GetDescriptor() != prototype.GetDescriptor())
        throw TypeError(prototype.GetTypeName() + " expected, got " + p->GetTypeName());
    // The aliasing pointer shares the box's ownership while pointing at p, so changes made through
    // it show in the script's object. Without an owner the box cannot keep p alive, hence the copy
    // below.
    if (Box* b = toBox(L, i); b->keep) return std::shared_ptr<gp::Message>(b->keep, p);
    std::shared_ptr<gp::Message> copy(p->New());
    copy->CopyFrom(*p);
    return copy;
}

}  // namespace detail

// Reads one property of a boxed message. The keys "name" and "bytes" are tested first and so win
// over fields of the same name; a non-string or unknown key gives nil.
int indexProto(lua_State* L) {
    return guarded(L, [L] {
        const ClassInfo& c = detail::classOf<gp::Message>(L);
        auto* m = static_cast<gp::Message*>(checkBox(L, 1, &c, c.name.c_str()));
        if (lua_type(L, 2) != LUA_TSTRING) {
            lua_pushnil(L);
            return 1;
        }
        std::string key = lua_tostring(L, 2);
        if (key == "name") {
            Stack<std::string>::push(L, m->GetTypeName());
        } else if (key == "bytes") {
            Stack<std::string>::push(L, m->SerializeAsString());
        } else if (const FD* f = m->GetDescriptor()->FindFieldByName(key)) {
            luaL_checkstack(L, 6, nullptr);
            // Unlike in pb.decode, an unset field gives its default rather than nil. A message,
            // list or map comes out as a new table, so writing to it leaves the message unchanged.
            pushField(L, *m, f);
        } else {
            lua_pushnil(L);
        }
        return 1;
    });
}

int openPb(lua_State* L) {
    static const luaL_Reg fns[] = {{"decode", checked<decode>}, {"encode", checked<encode>}, {nullptr, nullptr}};
    luaL_newlib(L, fns);
    return 1;
}

}  // namespace lua
