// Reads every field kind from arbitrary bytes through the fixed and growable streams, and moves
// bytes through a small ring. Only the platform's error kinds may come out.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/stream/bytes_stream.h"
#include "net/stream/mm_stream.h"
#include "net/stream/ring_buffer_stream.h"
#include "platform/runtime/errors.h"

namespace {

// One byte picks the operation by its remainder modulo 12. The two write cases mix with the reads,
// so reads also run on a stream that has been changed since it was filled.
void readOne(Morvek::MMStream& s, Morvek::FixedLengthArray<std::uint8_t>& fixed, std::uint8_t op) {
    switch (op % 12) {
        case 0: s.ReadByte(); break;
        case 1: s.ReadInt16(); break;
        case 2: s.ReadUInt32(); break;
        case 3: s.ReadUInt64(); break;
        case 4: s.ReadDouble(); break;
        case 5: s.Read16BitFloat(); break;
        case 6: s.ReadString(); break;
        case 7: s.ReadBytes(); break;
        // The upper four bits give a length of 0 to 15: op 200 lands here (200 % 12 = 8) and asks
        // for 12 bytes.
        case 8: s.ReadBytes(op >> 4); break;
        case 9: s.ReadFixByteArray(fixed); break;
        case 10: s.WriteUInt32(op); break;
        default: s.WriteString("ab"); break;
    }
}

void readOne(Morvek::BytesStream& s, std::uint8_t op) {
    switch (op % 12) {
        case 0: s.ReadBoolean(); break;
        case 1: s.ReadInt24(); break;
        case 2: s.ReadInt32(); break;
        case 3: s.ReadInt64(); break;
        case 4: s.ReadFloat(); break;
        case 5: s.Read16BitFloat(); break;
        case 6: s.ReadString(); break;
        case 7: s.ReadBytes(); break;
        // Moves by -8 to 7, so the position can go backwards as well: op 8 gives -8 and op 248
        // gives 7.
        case 8: s.MovePos((op >> 4) - 8); break;
        case 9: s.WriteInt64(op); break;
        case 10: s.Write16BitFloat(static_cast<float>(op) * 3.7f); break;
        default:
            // The size is tested before appending, so 4,000 used bytes still become 8,000, and the
            // next append is skipped.
            if (s.Used < 4096) s.Append(s);  // doubling; keep it small
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first quarter of the input is operations and the rest is stream content: 10 bytes give 2
    // operations and 8 payload bytes. Under 4 bytes there are no operations and the loop does not
    // run.
    const std::size_t nops = size / 4;
    std::vector<std::uint8_t> payload(data + nops, data + size);
    Morvek::MMStream mm(payload);
    Morvek::BytesStream bs(payload);
    Morvek::FixedLengthArray<std::uint8_t> fixed(16, true);
    Morvek::RingBufferStream ring(64, false);
    std::vector<std::uint8_t> chunk(48);
    for (std::size_t i = 0; i < nops; ++i) {
        // Each stream has its own try, so a refused read on one neither skips the other nor ends
        // the sequence. Other exception types escape and stop the fuzzer.
        try {
            readOne(mm, fixed, data[i]);
        } catch (const engine::Error&) {}
        try {
            readOne(bs, data[i]);
        } catch (const engine::Error&) {}
        // The remainder keeps n within 0 to 48, the size of chunk, and the top bit selects the
        // direction: 0xB0 writes 29 bytes, 0x30 reads 48.
        int n = data[i] % 49;
        if (data[i] & 0x80) ring.Write(chunk, 0, n);
        else ring.Read(chunk, 0, n);
    }
    return 0;
}
