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
// The standard GST types of a new company beside the 0% ones: sale and
// purchase at 5, 12, 18 and 28%, coded as the tax master's 0% types
// ("S5%", "P5%" ...). One type serves both a party of the company's state
// (half CGST, half SGST) and one of another state (IGST at the whole rate):
// the documents split the rate by the party; the name says the split.
SeedRows StandardGstTaxTypeSeeds();
// The unit PCS, keyed by its name; not added again while another unit keeps
// its code.
SeedRows StartingUnitSeeds();

}  // namespace schema
