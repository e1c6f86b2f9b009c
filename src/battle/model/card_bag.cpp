/*
 * Keeps the bench map and tells subscribers about cards that enter or leave; a single change is
 * reported once the map is updated.
 */
#include "battle/model/card_bag.h"

#include "platform/engine/log.h"

void CardBag::AddCard(const CardPtr& card, std::int32_t index) {
    if (cards_.count(index)) {
        engine::Log::error("AddCard twice");
        return;
    }
    cards_[index] = card;
    OnCardAdded(index, card);
}

CardPtr CardBag::RemoveCard(std::int32_t index) {
    auto it = cards_.find(index);
    if (it == cards_.end()) return nullptr;
    CardPtr card = it->second;
    cards_.erase(it);
    OnCardRemoved(index, card);
    return card;
}

CardPtr CardBag::GetCard(std::int32_t idx) const {
    auto it = cards_.find(idx);
    return it == cards_.end() ? nullptr : it->second;
}

std::int32_t CardBag::GetCardPosition(std::uint32_t id) const {
    for (const auto& [slot, card] : cards_)
        if (card && card->id() == id) return slot;
    return -1;
}

void CardBag::DestroyAllCards() {
    // The loop runs over a copy, so it stays valid if a subscriber adds or removes cards; the
    // bench itself stays filled until the events are done.
    const CardMap all = cards_;
    for (const auto& [slot, card] : all) OnCardRemoved(slot, card);
    cards_.clear();
}
