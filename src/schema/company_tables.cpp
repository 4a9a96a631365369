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
    "DOCSTAMP", "DOCTOKEN",
    // what working lines did to batches, put back when they are dropped
    "DRAFTBATCH",
    // the voucher lines a workstation is typing or changing
    "LedWork",
    // the header typed for a document whose lines are not saved yet
    "DRAFTHEAD",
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
    pool.push_back({"DOCSTAMP",
                    Store::Company,
                    {T("Kind", 0), T("SR", 0), T("DocNo", 0), I0("ChangeNo"), T("SaveToken", 0)}});
    // One row per guarded save or delete that went through: its token, kept
    // for that action alone so that a till whose reply was lost finds out
    // what happened, whatever other tills did to the document since.
    pool.push_back(
        {"DOCTOKEN",
         Store::Company,
         {T("Token", 0), T("Kind", 0), T("SR", 0), T("DocNo", 0), T("Action", 0), DT("Made")}});
    // A batch as it stood before a workstation's working lines first wrote
    // it (Image "B") and as they last left it ("A"): dropping the lines puts
    // back what they wrote and nobody changed since. Its columns follow
    // Batch's, but for the stock, which is summed again.
    {
        Table journal{"DRAFTBATCH",
                      Store::Company,
                      {T("WComputer", 0), T("WKind", 0), T("WSR", 0), T("WDocNo", 0),
                       T("WImage", 1), I0("WExisted")}};
        const auto batch = std::find_if(pool.begin(), pool.end(), [](const Table& t) {
            return t.name == QLatin1String("Batch");
        });
        Q_ASSERT(batch != pool.end());
        if (batch != pool.end())
            for (const Column& c : batch->columns)
                if (c.name.compare(QLatin1String("CurQty"), Qt::CaseInsensitive) != 0)
                    journal.columns.push_back(c);
        pool.push_back(std::move(journal));
    }
    // The header a workstation typed for a document of a kind and series
    // whose lines it has not saved (one row each): lines a stopped program
    // left come back with their party and its reference.
    pool.push_back({"DRAFTHEAD",
                    Store::Company,
                    {T("WComputer", 0), T("WKind", 0), T("WSR", 0), T("AcNo"), T("AcName", 0),
                     T("RefNo", 0), D("RefDate")}});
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
