// CardBag: one player's bench, cards keyed by slot (any int32). Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "battle/model/card.h"

class CardBag : public engine::Object {
public:
    using CardMap = std::map<std::int32_t, CardPtr>;

    CardBag() = default;

    engine::Event<std::int32_t, CardPtr> OnCardRemoved;
    engine::Event<std::int32_t, CardPtr> OnCardAdded;

    // An occupied slot is refused with "AddCard twice" on the engine log.
    void AddCard(const CardPtr& card, std::int32_t index);
    CardPtr RemoveCard(std::int32_t index);
    CardPtr GetCard(std::int32_t idx) const;
    std::int32_t GetCardPosition(std::uint32_t id) const;
    CardMap& GetCards() { return cards_; }
    void DestroyAllCards();

    std::string typeName() const override { return "CardBag"; }

private:
    CardMap cards_;
};
