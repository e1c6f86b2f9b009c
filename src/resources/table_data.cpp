/*
 * Builds the per-type row indexes of one decoded table file by walking its message fields through
 * protobuf reflection. The indexes hold plain pointers into the container, which the table owns
 * for as long as it lives.
 */
#include "resources/table_data.h"

#include <string>

#include "platform/engine/log.h"

using google::protobuf::FieldDescriptor;

std::shared_ptr<const TableData> TableData::make(std::string_view tablename,
                                                 std::shared_ptr<const google::protobuf::Message> container) {
    // The last shared release does not delete at once: with two rows still lent, it only sets
    // released_, and the second giveBack deletes the table.
    return std::shared_ptr<const TableData>(new TableData(tablename, std::move(container)), [](const TableData* t) {
        t->released_ = true;
        t->deleteIfReturned();
    });
}

TableData::TableData(std::string_view tablename, std::shared_ptr<const google::protobuf::Message> container)
    : container_(std::move(container)) {
    if (!container_) return;
    const auto* desc = container_->GetDescriptor();
    const auto* refl = container_->GetReflection();
    for (int i = 0; i < desc->field_count(); ++i) {
        const FieldDescriptor* list = desc->field(i);
        if (!list->is_repeated() || list->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        RowType type = list->message_type();
        const FieldDescriptor* idField = type->FindFieldByName("id");
        if (idField && (idField->is_repeated() || idField->cpp_type() != FieldDescriptor::CPPTYPE_UINT32))
            idField = nullptr;

        Rows* rows = nullptr;
        // Lists with the same row type share one index, so their ids must differ across the lists
        // too.
        for (auto& [t, r] : allTables)
            if (t == type) rows = &r;
        if (!rows) rows = &allTables.emplace_back(type, Rows{}).second;

        const int n = refl->FieldSize(*container_, list);
        for (int k = 0; k < n; ++k) {
            const Row& row = refl->GetRepeatedMessage(*container_, list, k);
            // Without a single uint32 id field the position is the key: the third row gets 2.
            std::uint32_t key = idField ? row.GetReflection()->GetUInt32(row, idField) : static_cast<std::uint32_t>(k);
            // A duplicate is skipped before order_ is touched, so both containers hold the same
            // rows.
            if (!rows->byId_.emplace(key, &row).second) {
                engine::Log::error("tablename：" + std::string(tablename) + " id:" + std::to_string(key) +
                                   "  扣策划工钱！！！id重复。");
                continue;
            }
            rows->order_.emplace_back(key, &row);
        }
    }
}

const TableData::Rows& TableData::table() const {
    // Static, so the reference returned for a table without lists stays valid.
    static const Rows none;
    return allTables.empty() ? none : allTables.front().second;
}

std::vector<TableData::RowType> TableData::rowTypes() const {
    std::vector<RowType> types;
    for (const auto& entry : allTables) types.push_back(entry.first);
    return types;
}
