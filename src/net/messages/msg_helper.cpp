/*
 * Turns entity-call argument lists into tagged bytes and back. ArgsPack rewinds the calling
 * thread's stream, lets writeUntyped or writeTyped append a tag and a value for each argument, and
 * finish copies the written part out of the scratch buffer. An exception while writing arguments
 * becomes the result false, so a half-written list does not reach the caller. ArgsUnpack walks the
 * tags on a stream of its own and hands protocol records to UnpackProto, which resolves their id
 * through the catalogue held by MsgService.
 */
#include "net/messages/msg_helper.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "net/messages/binary_packer.h"
#include "net/messages/msg_service.h"
#include "net/stream/mm_stream.h"
#include "net/transport/header.h"
#include "platform/runtime/text.h"

namespace Morvek {
namespace {

using engine::Value;
using Kind = engine::Value::Kind;

// Per-thread scratch: the packing buffer, its stream and a protocol-records-only policy.
struct ThreadState {
    std::vector<std::uint8_t> buffer;
    MMStream stream;
    PackerPolicy policy;

    // The stream works on this same buffer, and writeRecord and finish index it directly, so the
    // vector must not be resized afterwards.
    ThreadState() : buffer(Header::MaxPacketSize) {
        stream.Reset(buffer, -1);
        policy.AddPackedPolicy(&ProtobufPacker::Packed);
        policy.AddUnpackedPolicy(&ProtobufPacker::Unpacked);
    }
};

// Built on a thread's first call and reused from then on. Packing is therefore not reentrant: a
// nested ArgsPack on the same thread would rewind the outer call's bytes.
ThreadState& state() {
    thread_local ThreadState s;
    return s;
}

// Internal signal for a value that cannot be packed; both ArgsPack overloads catch it, so it does
// not leave this unit.
struct PackFailed {};

// A catalogue that does not exist yet looks the same to callers as an unknown name: both give
// null.
std::shared_ptr<IMsgInfo> lookupByName(const std::string& name, bool fullName) {
    auto catalogue = MsgService::Instance();
    if (!catalogue) return nullptr;
    return fullName ? catalogue->GetMsgByFullName(name) : catalogue->GetMsgByName(name);
}

std::shared_ptr<IMsgInfo> lookupById(int id) {
    auto catalogue = MsgService::Instance();
    return catalogue ? catalogue->GetMsgById(id) : nullptr;
}

// Tag 14 from a record object: id, two bytes of length, the record serialised behind them.
void writeRecord(ThreadState& st, const Value& v) {
    auto info = lookupByName(MsgTypeInfo::SimpleNameOf(v), false);
    if (!info) throw PackFailed{};
    MMStream& s = st.stream;
    s.WriteByte(static_cast<std::uint8_t>(ArgType::typeProto));
    s.WriteUInt16(static_cast<std::uint16_t>(info->Id()));
    // The size is known only after serialising, so two bytes are reserved here and filled in
    // later.
    const int lengthPos = s.WPos;
    s.WriteUInt16(0);
    // Covers the free space behind the length field. After Packed, Count is taken as the number of
    // bytes the record used.
    ByteSegment window(st.buffer, s.WPos, s.Capicity - s.WPos);
    st.policy.Packed(window, info, v);
    // Low byte first: a record of 300 bytes stores 44 and then 1, since 1 * 256 + 44 = 300.
    st.buffer[static_cast<std::size_t>(lengthPos)] = static_cast<std::uint8_t>(window.Count);
    st.buffer[static_cast<std::size_t>(lengthPos) + 1] = static_cast<std::uint8_t>(window.Count >> 8);
    // The record went in through the window and not through the stream's writers, so the position
    // is moved by hand; otherwise the next argument would overwrite it.
    s.WPos += window.Count;
}

// The tag follows the run-time kind without widening or conversion: a UInt8 of 5 becomes the bytes
// 1, 5. A receiver that expects another width needs the typed overload.
void writeUntyped(ThreadState& st, const Value& v) {
    MMStream& s = st.stream;
    auto tag = [&](ArgType t) { s.WriteByte(static_cast<std::uint8_t>(t)); };
    switch (v.kind()) {
        case Kind::UInt8:
            tag(ArgType::typeUint8);
            s.WriteByte(v.as<std::uint8_t>());
            return;
        case Kind::UInt16:
            tag(ArgType::typeUint16);
            s.WriteUInt16(v.as<std::uint16_t>());
            return;
        case Kind::UInt32:
            tag(ArgType::typeUint32);
            s.WriteUInt32(v.as<std::uint32_t>());
            return;
        case Kind::UInt64:
            tag(ArgType::typeUint64);
            s.WriteUInt64(v.as<std::uint64_t>());
            return;
        case Kind::Int16:
            tag(ArgType::typeInt16);
            s.WriteInt16(v.as<std::int16_t>());
            return;
        case Kind::Int32:
            tag(ArgType::typeInt32);
            s.WriteInt32(v.as<std::int32_t>());
            return;
        case Kind::Int64:
            tag(ArgType::typeInt64);
            s.WriteInt64(v.as<std::int64_t>());
            return;
        case Kind::Float:
            tag(ArgType::typeFloat32);
            s.WriteFloat(v.as<float>());
            return;
        case Kind::Double:
            tag(ArgType::typeFloat64);
            s.WriteDouble(v.as<double>());
            return;
        case Kind::String:
            tag(ArgType::typeString);
            s.WriteString(v.as<std::string>());
            return;
        case Kind::Bytes:
            tag(ArgType::typeBytes);
            s.WriteBytes(v.as<engine::Bytes>());
            return;
        case Kind::Bool:
            tag(ArgType::typeBool);
            s.WriteBool(v.as<bool>());
            return;
        // No tag exists for null, so one nil fails the whole list here, while writeTyped turns nil
        // into zero, false or empty for the plain types.
        case Kind::Nil: throw PackFailed{};
        default: writeRecord(st, v); return;  // signed 8-bit included: no such record
    }
}

// --- conversions of the typed packer (the platform's general value conversion) ---

using engine::text::trim;

// Nearest integer, halves to the even neighbour; independent of the FPU rounding mode.
double roundHalfEven(double x) {
    double f = std::floor(x);
    double diff = x - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    // Only exact halves get here: 2.5 has floor 2, which is even, and gives 2; 3.5 gives 4; -2.5
    // has floor -3 and gives -2.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
}

template <class T>
T fromDouble(double x) {
    // NaN and the infinities have no integer value and fail before any arithmetic.
    if (!std::isfinite(x)) throw PackFailed{};
    const double r = roundHalfEven(x);
    // The bound is one past the maximum, a power of two that a double holds exactly; the maximum
    // of a 64-bit type would itself round up to it. For uint8 the bound is 256: 254.5 rounds to
    // 254 and passes, 255.5 rounds to 256 and fails.
    const double hi = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double lo = std::is_signed_v<T> ? -hi : 0.0;
    if (!(r >= lo && r < hi)) throw PackFailed{};
    return static_cast<T>(r);
}

template <class T>
T fromSigned(std::int64_t x) {
    if (x < 0) {
        // A negative value fails for every unsigned T, and for a signed T only below its minimum:
        // -129 would not fit 8 bits, while -32768 still fits int16.
        if (!std::is_signed_v<T> || x < static_cast<std::int64_t>(std::numeric_limits<T>::min())) throw PackFailed{};
    } else if (static_cast<std::uint64_t>(x) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        throw PackFailed{};
    }
    return static_cast<T>(x);
}

template <class T>
T fromUnsigned(std::uint64_t x) {
    if (x > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw PackFailed{};
    return static_cast<T>(x);
}

template <class T>
T parseIntegral(std::string_view text) {
    text = trim(text);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) throw PackFailed{};
    const char* end = text.data() + text.size();
    // Negative text goes through int64 and the rest through uint64, so that both
    // -9223372036854775808 and 18446744073709551615 can be parsed. "-0" is accepted even for
    // unsigned targets, since it yields 0.
    if (text.front() == '-') {
        std::int64_t x = 0;
        auto [p, ec] = std::from_chars(text.data(), end, x);
        if (ec != std::errc() || p != end) throw PackFailed{};
        return fromSigned<T>(x);
    }
    std::uint64_t x = 0;
    auto [p, ec] = std::from_chars(text.data(), end, x);
    // The whole text must be used up: "12a", "2.0" and "1e3" all fail, although the number 2.0
    // converts through fromDouble.
    if (ec != std::errc() || p != end) throw PackFailed{};
    return fromUnsigned<T>(x);
}

double parseDouble(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) throw PackFailed{};
    const char* end = text.data() + text.size();
    double x = 0;
    // Does not depend on the locale, so the decimal separator is a point. Exponents work, "1e3"
    // giving 1000, and a value outside the range of double fails.
    auto [p, ec] = std::from_chars(text.data(), end, x);
    if (ec != std::errc() || p != end) throw PackFailed{};
    return x;
}

bool isSignedKind(Kind k) { return k == Kind::Int8 || k == Kind::Int16 || k == Kind::Int32 || k == Kind::Int64; }

template <class T>
T toIntegral(const Value& v) {
    const Kind k = v.kind();
    if (k == Kind::Nil) return 0;
    if (k == Kind::Bool) return v.as<bool>() ? 1 : 0;
    // Signed and unsigned sources take separate paths, so a uint64 above the int64 maximum is not
    // read as negative.
    if (v.isInteger()) return isSignedKind(k) ? fromSigned<T>(v.toInt64()) : fromUnsigned<T>(v.toUInt64());
    if (k == Kind::Float || k == Kind::Double) return fromDouble<T>(v.toDouble());
    if (k == Kind::String) return parseIntegral<T>(v.as<std::string>());
    throw PackFailed{};
}

double toFloating(const Value& v) {
    const Kind k = v.kind();
    if (k == Kind::Nil) return 0;
    if (k == Kind::Bool) return v.as<bool>() ? 1 : 0;
    if (v.isNumber()) return v.toDouble();
    if (k == Kind::String) return parseDouble(v.as<std::string>());
    throw PackFailed{};
}

// Numbers are true when they are not zero. Text must be "true" or "false" in any letter case, with
// surrounding blanks ignored; the string "1" fails although the number 1 is true.
bool toBool(const Value& v) {
    const Kind k = v.kind();
    if (k == Kind::Nil) return false;
    if (k == Kind::Bool) return v.as<bool>();
    if (v.isNumber()) return v.toDouble() != 0.0 || std::isnan(v.toDouble());
    if (k == Kind::String) {
        const std::string t = engine::text::asciiLower(trim(v.as<std::string>()));
        if (t == "true") return true;
        if (t == "false") return false;
    }
    throw PackFailed{};
}

void writeTyped(ThreadState& st, ArgType type, const Value& v) {
    MMStream& s = st.stream;
    // The tag goes out before the value is converted. A failed conversion leaves it in the scratch
    // buffer, where the next rewind discards it.
    s.WriteByte(static_cast<std::uint8_t>(type));
    switch (type) {
        case ArgType::typeUint8: s.WriteByte(toIntegral<std::uint8_t>(v)); return;
        case ArgType::typeUint16: s.WriteUInt16(toIntegral<std::uint16_t>(v)); return;
        case ArgType::typeUint32: s.WriteUInt32(toIntegral<std::uint32_t>(v)); return;
        case ArgType::typeUint64: s.WriteUInt64(toIntegral<std::uint64_t>(v)); return;
        case ArgType::typeInt16: s.WriteInt16(toIntegral<std::int16_t>(v)); return;
        case ArgType::typeInt32: s.WriteInt32(toIntegral<std::int32_t>(v)); return;
        case ArgType::typeInt64: s.WriteInt64(toIntegral<std::int64_t>(v)); return;
        case ArgType::typeFloat32: s.WriteFloat(static_cast<float>(toFloating(v))); return;
        case ArgType::typeFloat64: s.WriteDouble(toFloating(v)); return;
        // Accepts a value of any kind through its text form; nil becomes the empty string and not
        // the text of a null.
        case ArgType::typeString: s.WriteString(v.isNil() ? std::string() : v.toString()); return;
        case ArgType::typeBool: s.WriteBool(toBool(v)); return;
        case ArgType::typeBytes:
            if (v.isNil()) return s.WriteBytes(nullptr);
            // Bytes are not converted from other kinds, so a string passed for this type fails.
            if (v.kind() != Kind::Bytes) throw PackFailed{};
            return s.WriteBytes(v.as<engine::Bytes>());
        case ArgType::typeProto: {
            // A lone tag byte would misframe the receiver: a record that cannot be named fails.
            auto raw = v.object<RawProto>();
            if (!raw) throw PackFailed{};
            auto info = lookupByName(raw->name, true);
            if (!info) throw PackFailed{};
            s.WriteUInt16(static_cast<std::uint16_t>(info->Id()));
            s.WriteBytes(raw->rawData);
            return;
        }
        default: throw PackFailed{};  // 5, 15-18 and unknown codes are never written
    }
}

// The copy detaches the result from the scratch buffer, which the next call on this thread
// overwrites. An empty list succeeds too, but without a block.
bool finish(ThreadState& st, std::optional<engine::Bytes>& msgBuf) {
    const int n = st.stream.WPos;
    if (n == 0) msgBuf.reset();
    else msgBuf.emplace(st.buffer.begin(), st.buffer.begin() + n);
    return true;
}

// Needed before each packing run: finish copies from offset 0 up to WPos, so bytes of an earlier
// or failed call would otherwise lead the new block.
void rewind(ThreadState& st) { st.stream.Reset(st.buffer, -1); }

std::span<std::uint8_t> readOnly(const engine::Bytes& b) {
    // The streams only read through this view.
    return {const_cast<std::uint8_t*>(b.data()), b.size()};
}

}  // namespace

bool MsgHelper::ArgsPack(const engine::ValueList& args, std::optional<engine::Bytes>& msgBuf) {
    msgBuf.reset();
    ThreadState& st = state();
    rewind(st);
    try {
        for (const Value& v : args) writeUntyped(st, v);
    } catch (...) {
        return false;
    }
    return finish(st, msgBuf);
}

bool MsgHelper::ArgsPack(const std::vector<ArgType>* argTypes, const engine::ValueList* args,
                         std::optional<engine::Bytes>& msgBuf) {
    msgBuf.reset();
    ThreadState& st = state();
    rewind(st);
    // A list of values needs a type list of equal length; a missing type list fails even when the
    // list of values is empty.
    if (args && (!argTypes || argTypes->size() != args->size())) return false;
    const std::size_t n = argTypes ? argTypes->size() : 0;
    try {
        for (std::size_t i = 0; i < n; ++i) {
            // Reached only with declared types but no values. If both are missing, or the type
            // list is empty, the loop does not run and the call succeeds without a block.
            if (!args) return false;
            writeTyped(st, (*argTypes)[i], (*args)[i]);
        }
    } catch (...) {
        return false;
    }
    return finish(st, msgBuf);
}

bool MsgHelper::ArgsUnpack(const engine::Bytes* buf, engine::ValueList& args, bool protoBinaryReserved) {
    args.clear();
    // A missing buffer counts as an empty argument list, the counterpart of the null block that
    // ArgsPack gives for one.
    if (!buf) return true;
    // The stream borrows the caller's bytes and lives only for this call. It is separate from the
    // thread's scratch stream, so unpacking does not disturb packed data.
    MMStream s(readOnly(*buf));
    bool result = true;
    while (!s.IsEOF()) {
        const int tag = s.ReadByte();
        switch (static_cast<ArgType>(tag)) {
            case ArgType::typeUint8:
            case ArgType::typeInt8: args.emplace_back(s.ReadByte()); break;
            case ArgType::typeUint16: args.emplace_back(s.ReadUInt16()); break;
            case ArgType::typeUint32: args.emplace_back(s.ReadUInt32()); break;
            case ArgType::typeUint64: args.emplace_back(s.ReadUInt64()); break;
            case ArgType::typeInt16: args.emplace_back(s.ReadInt16()); break;
            case ArgType::typeInt32: args.emplace_back(s.ReadInt32()); break;
            case ArgType::typeInt64: args.emplace_back(s.ReadInt64()); break;
            case ArgType::typeFloat32: args.emplace_back(s.ReadFloat()); break;
            case ArgType::typeFloat64: args.emplace_back(s.ReadDouble()); break;
            case ArgType::typeString: args.emplace_back(s.ReadString()); break;
            case ArgType::typeBytes: args.emplace_back(s.ReadBytes()); break;
            case ArgType::typeBool: args.emplace_back(s.ReadBoolean()); break;
            case ArgType::typeProto: {
                Value v;
                // Every record counts, not only the last one.
                if (!UnpackProto(s, protoBinaryReserved, v)) result = false;
                // Added even when the record was not resolved, so later arguments keep their
                // positions in the list.
                args.push_back(std::move(v));
                break;
            }
            case ArgType::typeVector2: {
                // Read in separate statements because C++ leaves the evaluation order of function
                // arguments open; reading inside the constructor call could swap x and y.
                float x = s.ReadFloat();
                float y = s.ReadFloat();
                args.emplace_back(glm::vec2(x, y));
                break;
            }
            case ArgType::typeVector3: {
                // Separate reads for the same reason as in the two-component case.
                float x = s.ReadFloat();
                float y = s.ReadFloat();
                float z = s.ReadFloat();
                args.emplace_back(glm::vec3(x, y, z));
                break;
            }
            case ArgType::typeUint64Slice:
            case ArgType::typeUint32Slice: {
                // Both slice tags share one loop and give a list of 64-bit items, so the caller
                // cannot tell from the result which width was sent.
                const bool wide = tag == static_cast<int>(ArgType::typeUint64Slice);
                // The size check below multiplies in 64 bits: a count of 1073741824 with 4-byte
                // items needs 4294967296 bytes, which would wrap to 0 in 32 bits and pass.
                const std::uint32_t count = s.ReadUInt32();
                // The count comes from the peer: it must fit in what is left before anything is allocated.
                if (!s.IsREnough(std::int64_t{count} * (wide ? 8 : 4))) throw engine::EndOfStreamError("");
                std::vector<std::uint64_t> list;
                list.reserve(count);
                for (std::uint32_t i = 0; i < count; ++i) list.push_back(wide ? s.ReadUInt64() : s.ReadUInt32());
                args.emplace_back(std::move(list));
                break;
            }
            default: break;  // 0 and unknown tags: the byte is skipped
        }
    }
    return result;
}

bool MsgHelper::UnpackProto(MMStream& stream, bool protoBinaryReserved, engine::Value& msg) {
    const int id = stream.ReadUInt16();
    const int count = stream.ReadUInt16();
    // The body is consumed before the id is looked up, so the stream stands at the next tag even
    // when the id is unknown.
    engine::Bytes body = stream.ReadBytes(count);
    auto info = lookupById(id);
    if (protoBinaryReserved) {
        if (!info) {
            // The caller still receives the bytes of the unknown record, but as a plain byte block
            // without its id.
            msg = Value(std::move(body));
            return false;
        }
        auto raw = std::make_shared<RawProto>();
        // Keeps the catalogue name in place of the id; writeTyped and the other overload find the
        // entry again by that name, so the record can be passed on or decoded later.
        raw->name = info->Name();
        raw->rawData = std::move(body);
        msg = Value(std::move(raw));
        return true;
    }
    // In this mode a null entry goes to the policy and the result is true, so the value false
    // arises only when records are kept in binary form.
    msg = state().policy.Unpacked(info, ByteSegment(readOnly(body)));
    return true;
}

engine::Value MsgHelper::UnpackProto(const RawProto& proto) {
    // Accepts a simple name as well as a dotted one, because the catalogue uses a name without a
    // dot unchanged.
    auto info = lookupByName(proto.name, true);
    return state().policy.Unpacked(info, ByteSegment(readOnly(proto.rawData)));
}

}  // namespace Morvek
