// Bodies of the space messages as the server writes them (little-endian, u16-prefixed strings
// and byte blocks), property blocks, and decoding them into message objects.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/space/i_roundboard_manager.h"
#include "net/space/space.h"
#include "net/stream/mm_stream.h"
#include "platform/runtime/value.h"

namespace spacetest {

struct Writer {
    std::vector<std::uint8_t> b;
    template <class T>
    Writer& le(T v) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
        return *this;
    }
    Writer& u8(std::uint8_t v) { return le(v); }
    Writer& u16(std::uint16_t v) { return le(v); }
    Writer& u32(std::uint32_t v) { return le(v); }
    Writer& i32(std::int32_t v) { return le(v); }
    Writer& u64(std::uint64_t v) { return le(v); }
    Writer& i64(std::int64_t v) { return le(v); }
    Writer& f32(float v) { return le(v); }
    Writer& f64(double v) { return le(v); }
    Writer& raw(const std::vector<std::uint8_t>& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Writer& str(const std::string& s) {
        u16(static_cast<std::uint16_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Writer& block(const std::vector<std::uint8_t>& v) {
        u16(static_cast<std::uint16_t>(v.size()));
        return raw(v);
    }
};

// A property block, record by record.
struct Props {
    Writer w;
    int count = 0;
    Writer& rec(const std::string& name, const std::string& type) {
        ++count;
        return w.str(name).str(type);
    }
    const std::vector<std::uint8_t>& bytes() const { return w.b; }
};

inline std::vector<std::uint8_t> enterSpaceBody(std::uint64_t spaceID, std::uint32_t mapID, std::uint32_t timeStamp) {
    return Writer().u64(spaceID).u32(mapID).u64(0).str("").u32(timeStamp).b;
}
inline std::vector<std::uint8_t> mainEntityGenerateBody(std::uint64_t id, const Props& p) {
    return Writer().u64(id).u32(static_cast<std::uint32_t>(p.count)).block(p.bytes()).b;
}
inline std::vector<std::uint8_t> enterAOIBody(std::uint64_t id, const std::string& type, const Props& p) {
    return Writer().u64(id).str(type).u16(static_cast<std::uint16_t>(p.count)).block(p.bytes()).b;
}
inline std::vector<std::uint8_t> leaveAOIBody(std::uint64_t id) { return Writer().u64(id).b; }
inline std::vector<std::uint8_t> propSyncBody(std::uint64_t id, const Props& p) {
    return Writer().u64(id).u32(static_cast<std::uint32_t>(p.count)).block(p.bytes()).b;
}
inline std::vector<std::uint8_t> rpcBody(std::uint64_t id, const std::string& method, const std::vector<std::uint8_t>& args) {
    return Writer().u8(0).u64(id).str(method).block(args).b;
}
// Chunks: a selector byte (0 leave, 1 enter, anything else unknown) and the body.
inline std::vector<std::uint8_t> entityAOISBody(const std::vector<std::vector<std::uint8_t>>& chunks) {
    Writer w;
    w.i32(static_cast<std::int32_t>(chunks.size()));
    for (const auto& c : chunks) w.block(c);
    return w.b;
}
inline std::vector<std::uint8_t> chunk(std::uint8_t kind, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> c{kind};
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

template <class Msg>
std::shared_ptr<Msg> decode(std::vector<std::uint8_t> body) {
    auto msg = std::make_shared<Msg>();
    Morvek::MMStream s(body);
    msg->unMarshal(s);
    return msg;
}

// Stands in for the battle model's round-board manager: records its calls into a trace.
struct RecordingRoundboard : Morvek::IRoundboardManager {
    explicit RecordingRoundboard(std::vector<std::string>* trace) : trace(trace) {}
    void Init() override { trace->push_back("Init"); }
    void Update() override { trace->push_back("Update"); }
    void Destroy() override { trace->push_back("Destroy"); }
    void Reset() override { trace->push_back("Reset"); }
    std::vector<std::string>* trace;
};

// Gives every space the factory for the scope's lifetime.
struct RoundboardFactoryScope {
    explicit RoundboardFactoryScope(Morvek::RoundboardManagerFactory factory) {
        Morvek::Space::setRoundboardManagerFactory(std::move(factory));
    }
    ~RoundboardFactoryScope() { Morvek::Space::setRoundboardManagerFactory(nullptr); }
    RoundboardFactoryScope(const RoundboardFactoryScope&) = delete;
    RoundboardFactoryScope& operator=(const RoundboardFactoryScope&) = delete;
};

}  // namespace spacetest
