#pragma once
// The standard ledger groups every company database starts with. The schema
// engine seeds the missing ones whenever a company database is made or
// opened; the group master puts them back on load and on its reset.
#include <vector>

#include "schema/catalogue.h"

namespace schema {

struct StandardGroup {
    const char* name;    // GName and GCode
    const char* parent;  // Gtype
    const char* mainGroup;
    const char* acType;
    const char* acSide;
    int indexId;
};

// The 28 standard groups in the order of their IndexId.
const std::vector<StandardGroup>& StandardGroups();

// The Grp starting rows made from that list: keyed by GCode, so a group the
// operator renamed but kept coded under its standard name is not added again.
SeedRows StandardGroupSeeds();

}  // namespace schema
