/*
 * Asks for the table service on each lookup instead of keeping a pointer to it; the includes
 * supply the row types the header only declares.
 */
#include "battle/model/config_rows.h"

#include "resources/table_resource.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/chess.pb.h"

ChessRow findChessRow(std::uint32_t id) {
    TableResource* tables = TableResource::instance.get();
    return tables ? tables->getTableItem<cfg::Chess::Chess_item>(id) : nullptr;
}

BoardRow findBoardRow(std::uint32_t id) {
    TableResource* tables = TableResource::instance.get();
    return tables ? tables->getTableItem<cfg::Board::Board_item>(id) : nullptr;
}
