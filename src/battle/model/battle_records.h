// The server's battle records as the board model holds them: shared, never changed once received.
// Declared only, so that users of the model's headers need not see the generated code.
#pragma once

#include <memory>

namespace protoMsg {
class ActionBeHit;
class ActionCastSkill;
class ActionChangeProp;
class ActionCreate;
class ActionAddBuff;
class ActionData;
class ActionDropItem;
class ActionJump;
class ActionRemoveBuff;
class CheckerBoardInfo;
class ChessData;
class MyBoard;
class PlacedChess;
class ReplayData;
}  // namespace protoMsg

template <class T>
using RecordPtr = std::shared_ptr<const T>;
