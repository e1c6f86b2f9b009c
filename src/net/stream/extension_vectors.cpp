// Kept apart from extension.cpp: only code that has byte streams links these.
#include "foundation/extension.h"
#include "net/stream/bytes_stream.h"

// Takes x first, then y, the order in which the matching write puts them.
glm::vec2 Extension::readVector2(Morvek::BytesStream& stream) {
    float x = stream.Read16BitFloat();
    float y = stream.Read16BitFloat();
    return {x, y};
}

glm::vec3 Extension::readVector3(Morvek::BytesStream& stream) {
    float x = stream.Read16BitFloat();
    float y = stream.Read16BitFloat();
    float z = stream.Read16BitFloat();
    return {x, y, z};
}

// No count or tag is written here, so the reader has to know that two values follow.
void Extension::write(Morvek::BytesStream& stream, const glm::vec2& vector) {
    stream.Write16BitFloat(vector.x);
    stream.Write16BitFloat(vector.y);
}

// Three values in x, y, z order, as readVector3 expects.
void Extension::write(Morvek::BytesStream& stream, const glm::vec3& vector) {
    stream.Write16BitFloat(vector.x);
    stream.Write16BitFloat(vector.y);
    stream.Write16BitFloat(vector.z);
}
