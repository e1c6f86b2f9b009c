/*
 * Maps names to the protobuf prototypes that table files are decoded with, and row types back to
 * names. Everything rests on one fixed list of default instances, searched in order. Names are
 * compared and returned without the schema prefix.
 */
#include "resources/table_registry.h"

#include <array>

#include "resources/tables/award.pb.h"
#include "resources/tables/barrage.pb.h"
#include "resources/tables/board.pb.h"
#include "resources/tables/charge.pb.h"
#include "resources/tables/chess.pb.h"
#include "resources/tables/chessquality.pb.h"
#include "resources/tables/clothes.pb.h"
#include "resources/tables/compose.pb.h"
#include "resources/tables/drop.pb.h"
#include "resources/tables/effect.pb.h"
#include "resources/tables/errorcode.pb.h"
#include "resources/tables/globalset.pb.h"
#include "resources/tables/item.pb.h"
#include "resources/tables/map.pb.h"
#include "resources/tables/monster.pb.h"
#include "resources/tables/name.pb.h"
#include "resources/tables/playerlevel.pb.h"
#include "resources/tables/playershow.pb.h"
#include "resources/tables/raceandcareer.pb.h"
#include "resources/tables/shop.pb.h"
#include "resources/tables/skill.pb.h"
#include "resources/tables/skilleffect.pb.h"
#include "resources/tables/system.pb.h"

namespace {

// The list is built on first use, so it does not depend on the order in which static objects are
// initialised. The array size must equal the number of entries: too many do not compile, and too
// few leave null pointers at the end that find would dereference.
const std::array<const google::protobuf::Message*, 23>& all() {
    static const std::array<const google::protobuf::Message*, 23> list = {
        &cfg::Award::tb::default_instance(),         &cfg::Barrage::tb::default_instance(),
        &cfg::Board::tb::default_instance(),         &cfg::Charge::tb::default_instance(),
        &cfg::Chess::tb::default_instance(),         &cfg::chessquality::tb::default_instance(),
        &cfg::clothes::tb::default_instance(),       &cfg::Compose::tb::default_instance(),
        &cfg::Drop::tb::default_instance(),          &cfg::Effect::tb::default_instance(),
        &cfg::Errorcode::tb::default_instance(),     &cfg::Globalset::tb::default_instance(),
        &cfg::Item::tb::default_instance(),          &cfg::Map::tb::default_instance(),
        &cfg::Monster::tb::default_instance(),       &cfg::Name::tb::default_instance(),
        &cfg::Playerlevel::tb::default_instance(),   &cfg::Playershow::tb::default_instance(),
        &cfg::raceandcareer::tb::default_instance(), &cfg::Shop::tb::default_instance(),
        &cfg::Skill::tb::default_instance(),         &cfg::SkillEffect::tb::default_instance(),
        &cfg::system::tb::default_instance(),
    };
    return list;
}

// "cfg.Chess.tb" becomes "Chess.tb"; a name without the prefix comes back unchanged. The result is
// a view into the argument's characters and must not outlive them.
std::string_view unprefixed(std::string_view name) {
    if (name.starts_with(TableRegistry::prefix)) name.remove_prefix(TableRegistry::prefix.size());
    return name;
}

}  // namespace

const google::protobuf::Message* TableRegistry::find(std::string_view fullName) {
    // The match is exact, so "chess.tb" does not find "Chess.tb"; a caller unsure of the case has
    // to try both spellings.
    for (const auto* container : all())
        if (unprefixed(container->GetDescriptor()->full_name()) == fullName) return container;
    return nullptr;
}

std::span<const google::protobuf::Message* const> TableRegistry::containers() { return all(); }

std::string_view TableRegistry::typeName(const google::protobuf::Descriptor* type) {
    // No copy is made: the view points into the descriptor's own name.
    return unprefixed(type->full_name());
}

std::string TableRegistry::containerName(const google::protobuf::Descriptor* type) {
    // Goes by the package rather than the type's own name, so every row type of cfg.clothes gives
    // "clothes.tb". This relies on each package naming its container tb.
    return std::string(unprefixed(type->file()->package())) + ".tb";
}
