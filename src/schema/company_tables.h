#pragma once
// The company database's tables, one list per group of tables. companyTables()
// (catalogue.h) joins them in creation order.
#include <vector>

#include "schema/catalogue.h"

namespace schema {

std::vector<Table> lineTables();      // document lines
std::vector<Table> saleTables();      // sale-side documents
std::vector<Table> purchaseTables();  // purchase-side documents
std::vector<Table> itemTables();      // items, batches and their look-ups
std::vector<Table> accountTables();   // ledger, bills and adjustments
std::vector<Table> customerTables();  // customers, loyalty, CRM, stores
std::vector<Table> legacyTables();    // tables without a screen of their own

}  // namespace schema
