// The configuration rows the board model keeps (piece and board skin), looked up by id.
#pragma once

#include <cstdint>
#include <memory>

namespace cfg::Chess {
class Chess_item;
}
namespace cfg::Board {
class Board_item;
}

using ChessRow = std::shared_ptr<const cfg::Chess::Chess_item>;
using BoardRow = std::shared_ptr<const cfg::Board::Board_item>;

// Null when the table service is absent or holds no such row (the table logs a missing table).
ChessRow findChessRow(std::uint32_t id);
BoardRow findBoardRow(std::uint32_t id);
