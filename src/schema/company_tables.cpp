// All tables of a company database, in the order a new database creates them.
#include "schema/company_tables.h"

#include <QtGlobal>
#include <algorithm>
#include <iterator>

namespace schema {

namespace {

// The order of creation, then the tables that older databases received only
// from the re-index run (and the company copies of main and staging tables).
constexpr const char* kCreationOrder[] = {
    "Batch", "GCategory", "Bank", "Atend", "VOUCHERS", "UNIT", "Tax", "SYNCTBL", "SSize", "SORD",
    "SMan", "Sld", "Scheme", "SalR", "Salea", "Sale", "RSld", "ROrder", "Recv", "QPN", "Purr",
    "Pura", "Pur", "PSLIP", "PRODUCT_BR", "Product", "PRICELOGIC", "PORD", "Pict", "PerForma",
    "Paym", "Ord", "Loyalty", "LedTbl", "LBill", "IGroup", "Head", "Grp", "Gpr", "GND", "Pin",
    "DELIVERYSCH", "Dairy", "CustPoint", "CUSTOMER", "Conversion", "ComputerSr", "Company", "Color",
    // re-index only
    "REPORTS", "AGECATEGORY", "Productfor", "SizePricesMarkup", "HSN", "DayStarandEnd",
    "ACCOUNTSETTLEMENT", "SETTTBL", "CUSTOMERFAMILY", "CHPrint", "CRMACTIVITY", "CRMCOMPLAINT",
    "SBATCH", "PayRev", "tempSld", "TaxRep", "TaxReport", "VIEWLOG", "PMeter", "LocalSale",
    "LocalSld",
    // the rows the series locks of a save take
    "SERIESLOCK",
    // the edit log's outbox
    "VIEWLOGOUT",
    // the change stamps and save tokens of documents and masters
    "DOCSTAMP",
    // the layout version
    "SCHEMAINFO"};

}  // namespace

std::vector<Table> companyTables() {
    std::vector<Table> pool;
    for (auto group : {lineTables, saleTables, purchaseTables, itemTables, accountTables,
                       customerTables, legacyTables}) {
        std::vector<Table> g = group();
        std::move(g.begin(), g.end(), std::back_inserter(pool));
    }
    // One row per series lock key: a save locks its row FOR UPDATE, which a
    // login that may only read cannot do.
    pool.push_back({"SERIESLOCK", Store::Company, {T("LockKey", 0)}});
    // One row per document or master ever saved or deleted: its change stamp,
    // raised by every save and delete, and the token of its last save.
    pool.push_back({"DOCSTAMP", Store::Company,
                    {T("Kind", 0), T("SR", 0), T("DocNo", 0), I0("ChangeNo"), T("SaveToken", 0)}});
    // Layout version of the database, as the main database keeps it.
    pool.push_back({"SCHEMAINFO", Store::Company, {T("ITEM"), I("VERSION"), I("CATALOGUE")}});

    std::vector<Table> out;
    out.reserve(pool.size());
    for (const char* name : kCreationOrder) {
        const auto it = std::find_if(pool.begin(), pool.end(), [name](const Table& t) {
            return t.name == QLatin1String(name);
        });
        Q_ASSERT_X(it != pool.end(), "companyTables", name);
        if (it == pool.end()) continue;
        out.push_back(std::move(*it));
        pool.erase(it);
    }
    // A table missing from the order list still gets created, last.
    Q_ASSERT_X(pool.empty(), "companyTables", "table without a place in the creation order");
    std::move(pool.begin(), pool.end(), std::back_inserter(out));
    return out;
}

}  // namespace schema
