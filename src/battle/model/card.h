// Card: one chess piece of the board model. It keeps its battle state and raises one event per
// operation, after the change. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/model/battle_records.h"
#include "battle/model/config_rows.h"
#include "platform/runtime/event.h"
#include "platform/runtime/object.h"

// Keys of Card::props and of ActionChangeProp.propIndex.
enum class PropType : std::int32_t {
    MaxHP = 0,
    HP = 1,
    MP = 2,
    Atk = 3,
    Def = 4,
    DodgeRate = 5,
    CriticalRate = 6,
    CriticalDamage = 7,
    MagicDef = 8,
    MagicDefSub = 9,
    DoDamageRecMP = 10,
    BeDamageRecMP = 11,
    RecHP = 12,
    ExtAttack = 13,
    AttackRange = 14,
    AttackInterval = 15,
    AttackSpeed = 16,
    ExtAttackSpeed = 17
};

class Card;
using CardPtr = std::shared_ptr<Card>;

class Card : public engine::Object {
public:
    Card(RecordPtr<protoMsg::ChessData> data, std::uint8_t camp);

    engine::Event<RecordPtr<protoMsg::ActionJump>> OnMove;
    engine::Event<RecordPtr<protoMsg::ActionCastSkill>> OnCastSkill;
    engine::Event<RecordPtr<protoMsg::ActionAddBuff>> OnAddBuff;
    engine::Event<RecordPtr<protoMsg::ActionRemoveBuff>> OnRemoveBuff;
    engine::Event<std::uint8_t, float> OnReset;
    engine::Event<RecordPtr<protoMsg::ActionBeHit>> OnBeHit;
    engine::Event<RecordPtr<protoMsg::ActionChangeProp>> OnChangeProp;
    engine::Event<RecordPtr<protoMsg::ActionDropItem>> OnDropItem;
    engine::Event<> OnDead;

    // A card made from no record answers 0 for both.
    std::uint32_t id() const { return id_; }
    std::uint32_t configID() const;
    std::uint8_t camp() const { return camp_; }
    void setCamp(std::uint8_t camp) { camp_ = camp; }
    bool dead() const { return dead_; }
    const std::map<std::int32_t, std::int64_t>& props() const { return props_; }
    const std::vector<std::uint32_t>& buffs() const { return buffs_; }
    const std::vector<std::uint32_t>& equipments() const { return equipments_; }
    const ChessRow& baseData() const { return baseData_; }
    const RecordPtr<protoMsg::ChessData>& chessData() const { return chessData_; }

    void Move(const RecordPtr<protoMsg::ActionJump>& data);
    void CastSkill(const RecordPtr<protoMsg::ActionCastSkill>& data);
    void AddBuff(const RecordPtr<protoMsg::ActionAddBuff>& data);
    void RemoveBuff(const RecordPtr<protoMsg::ActionRemoveBuff>& data);
    void ChangeProp(const RecordPtr<protoMsg::ActionChangeProp>& data);
    void DropItem(const RecordPtr<protoMsg::ActionDropItem>& data);
    void BeHit(const RecordPtr<protoMsg::ActionBeHit>& data);
    void Dead();
    void Reset(std::uint8_t gridIdx, float angle, bool resetState);
    void AddEquipment(std::uint32_t id) { equipments_.push_back(id); }
    std::int32_t GetEquipmentCount() const { return static_cast<std::int32_t>(equipments_.size()); }
    // Same record and camp, the buffs and equipment of this card; alive, no properties.
    CardPtr Clone() const;

    std::string typeName() const override { return "Card"; }

private:
    std::map<std::int32_t, std::int64_t> props_;
    std::vector<std::uint32_t> buffs_;
    std::vector<std::uint32_t> equipments_;
    ChessRow baseData_ = nullptr;
    RecordPtr<protoMsg::ChessData> chessData_;
    std::uint32_t id_ = 0;  // the record's uid, which never changes; kept here as lookups by id are hot
    bool dead_ = false;
    std::uint8_t camp_ = 0;
};
