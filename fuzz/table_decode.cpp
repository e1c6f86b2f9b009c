// Table file decoding: the first byte picks the file name, the rest is the file. Every table
// that decodes is walked through its lookups.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/log.h"
#include "resources/table_index.h"
#include "resources/table_registry.h"
#include "resources/table_schemas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    auto containers = TableRegistry::containers();
    const std::size_t pick = (data[0] & 0x7F) % (containers.size() + 1);
    std::string name = pick < containers.size()
                           ? std::string(TableRegistry::typeName(containers[pick]->GetDescriptor()))
                           : std::string("unknown.tb");
    name.resize(name.size() - 3);                                     // "Chess.tb" -> "Chess"
    if (data[0] & 0x80) name[0] = static_cast<char>(name[0] ^ 0x20);  // the other case, too

    engine::Log::Capture quiet;
    TableIndex index;
    index.loadData(name, std::span<const std::uint8_t>(data + 1, size - 1));
    for (const auto& [type, table] : index.tableDatas) {
        const TableData::Rows* rows = table->rows(type);
        if (!rows) __builtin_trap();
        for (const auto& [id, row] : *rows)
            if (rows->find(id) != row || row->GetDescriptor() != type) __builtin_trap();
    }
    (void)index.getTableItem<cfg::Chess::Chess_item>(1);
    (void)index.getTableItem<cfg::Skill::buff_item>([](const auto& b) { return b.effect() != 0; });
    (void)index.getTableItems<cfg::Name::Name_item>();
    return 0;
}
