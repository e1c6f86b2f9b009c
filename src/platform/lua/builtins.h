// What every VM gets at creation: the native and our own modules in package.preload, and the
// engine's value types and base classes registered (engine.Vector2, Vector3, Vector4,
// Quaternion, Color, Rect; engine.Object; protobuf messages as "engine.ProtoMessage", fields readable by name).
#pragma once

struct lua_State;

namespace lua {

class Vm;

void preloadModules(lua_State* L);
void registerBuiltins(Vm& vm);

// Our modules: "struct" (pack, unpack, size over string.pack) and "pb" (decode(fullName, bytes),
// encode(fullName, table) over the generated protobuf pool).
int openStruct(lua_State* L);
int openPb(lua_State* L);
// engine.ProtoMessage's __index: name, bytes, then the record's fields by name (pb's forms).
int indexProto(lua_State* L);

}  // namespace lua
