#pragma once
// The tax types and the unit a new item starts with ("S0%", "P0%" and
// "PCS"): every company holds them, so that the first item of a new company
// saves without the operator first making masters it did not ask for.
#include "schema/catalogue.h"

namespace schema {

inline constexpr const char* kStartingSaleTax = "S0%";
inline constexpr const char* kStartingPurchaseTax = "P0%";
inline constexpr const char* kStartingUnit = "PCS";

// The two 0% GST types, keyed by TaxCode.
SeedRows StartingTaxTypeSeeds();
// The unit PCS, keyed by its name; not added again while another unit keeps
// its code.
SeedRows StartingUnitSeeds();

}  // namespace schema
