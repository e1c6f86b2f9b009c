// A configuration table loaded from a message built in code, as if its file had been read.
#pragma once

#include <cstdint>
#include <string>

#include "resources/table_resource.h"

namespace testsupport {

// tables: a TableResource, or a TableIndex of its own.
template <class Tables, class Tb>
void loadTable(Tables& tables, const char* name, const Tb& tb) {
    const std::string bytes = tb.SerializeAsString();
    tables.loadData(name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace testsupport
