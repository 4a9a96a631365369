// Company tables of purchase-side documents.
#include "schema/company_tables.h"

namespace schema {

std::vector<Table> purchaseTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // One purchase bill: supplier, the supplier's bill number and date, totals, GST, freight.
    // Key Billno with SR; lines are Sld rows of kind "P" (and "R").
    t.push_back({"Pur", C, {T("SR"), T("Billno"), D("Vdate"), T("Acno"), T("Acname", 0), F("Samt"),
                            F("DiscRate"), F("DiscAmt"), F("TaxAmt"), F("Other"), F("Bamt"),
                            F("RecAmt"), F("BalAmt"), T("Pamt_Type", 15), T("InvUser", 0),
                            T("InvTime", 0), T("PBillno", 0), D("PDate"), F("IDISCAMT"),
                            T("SBILLNO"), T("DRCRNO"), F("DRCR"), F("Fright"), F("Packingcharge"),
                            T("PONO"), D("PODATE"), F("Exciserate"), F("ExciseAmt"), F("IGSTAMT"),
                            F("SGSTAMT"), F("CGSTAMT"), T("CUSTTYPE"), F("CESSAMT")}});

    // One purchase order; its lines are RSld rows. Has no PODATE, excise, GST or cess
    // columns.
    t.push_back({"PORD", C, {T("Sr"), T("Billno"), D("VDate"), T("AcNo"), T("AcName", 150),
                             F("SAmt"), F("DiscRate"), F("DiscAmt"), F("TaxAmt"), F("Other"),
                             F("BAmt"), T("Pamt_Type"), T("InvUser"), T("InvTime"), T("PBillNo"),
                             T("PDate"), T("IDiscAmt"), F("RECAMT"), F("BALAMT"), T("SBILLNO"),
                             T("DRCRNO"), F("DRCR"), F("Fright"), F("Packingcharge"), T("PONO")}});

    // One purchase return (debit note); its lines are Sld rows of kind "R".
    t.push_back({"Purr", C, {T("SR"), T("Billno"), D("Vdate"), T("Acno"), T("Acname", 250),
                             F("Samt"), F("DiscAmt"), F("TaxAmt"), F("Bamt"), T("Pamt_type", 15),
                             T("InvUser"), T("InvTime"), T("Refno"), T("RefDate"), F("Other"),
                             F("RecAmt"), F("BalAmt"), F("DiscRate"), F("IGSTAMT"), F("SGSTAMT"),
                             F("CGSTAMT")}});

    // One item of a reorder list: stock limits, current stock, quantity to order, rate.
    t.push_back({"Ord", C, {T("Ordno"), D("Vdate"), D("DDATE"), T("Acno"), T("Acname", 250),
                            F("Curqty"), F("OrdQty"), I("MinQty"), I("MaxQty"), T("ICode"),
                            T("IName", 250), F("Rate"), F("Total"), T("BHNo"), T("Colour"),
                            T("SSize"), T("Tax"), I("SRNo"), T("ORDSTATUS", 255), T("ORDSTATE")}});

    return t;
}

}  // namespace schema
