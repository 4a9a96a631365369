// Company tables of items, batches and their look-ups.
#include "schema/company_tables.h"
#include "schema/standard_groups.h"
#include "schema/starting_masters.h"

namespace schema {

std::vector<Table> itemTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // One item. CurQty is rewritten as the sum of its batches' CurQty, never accumulated.
    t.push_back({"Product", C, {T("ICode"), T("IName", 0), T("IGroup"), T("Company", 255),
                                T("Packing", 15), T("Stax", 15), T("PTax", 15), I("MinQty"),
                                I("MaxQty"), F("SRate"), F("Prate"), I("BoxSize"), T("Lotno", 20),
                                F("OpQty"), F("CurQty"), T("IType", 255), T("ITEMDISC", 255),
                                T("IMAGEPATH", 255), B("IMAGES"), I0("Weighingscale"), T("EXTRA1"),
                                T("EXTRA2"), T("EXTRA3"), T("EXTRA4"), T("EXTRA5"), T("EXTRA6"),
                                F("ICOMM"), F("SCOMM"), F("MRP"), T("EXTRA7"), T("EXTRA8"),
                                T("HSNCODE"), T("AgeCategory"), T("Productfor"), F("Rate1"),
                                F("Rate2"), F("Rate3"), F("Rate4"), F("Rate5"),
                                I("PDID")}});

    // An additional barcode of an item; a barcode belongs to one item only.
    t.push_back({"PRODUCT_BR", C, {T("ICODE"), T("LOTNO")}});

    // One stock batch of an item; (ICode, Bhno) is unique. CurQty is recomputed from the
    // lines. SFROM and SUPTO are dates, as in Scheme and SBATCH.
    t.push_back({"Batch", C, {T("SR"), T("Bhno"), T("ICode"), T("IName", 0), T("STax"), F("Mrp"),
                              F("SRate"), F("PRate"), F("NRate"), F("OpQty"), F("CurQty"),
                              T("LotNo"), T("Colour"), T("SSize"), T("PCode"), F("AVGRate"),
                              F("OPRATE"), T("BILLNO", 255), T("EXP"), T("MFG"), D("SFROM"),
                              D("SUPTO"), F("SQTY"), F("ONQTY"), F("ONQTY1"), F("DISC"), I("SCHM"),
                              T("STYLE"), T("COMPANY"), T("FIT"), D("PURDATE"), T("REMARK", 250),
                              T("GODOWN", 250), T("BRAND"), I("ImportID"), T("BRANDBARCODE")}});
    // Every document rewrites its batches' CurQty: with half of each page free
    // the new row version stays on its page and no index entry is added.
    t.back().fillFactor = 50;

    // Stock taking: a copy of a counted Batch row whose CurQty counts the scans. ID holds
    // the Batch row's id, so the row identity is IID.
    t.push_back({"SBATCH", C, {ID("IID"), I("ID"), T("SR"), T("Bhno"), T("ICode"), T("IName", 150),
                               T("STax"), F("Mrp"), F("SRate"), F("PRate"), F("NRate"), F("OpQty"),
                               F("CurQty"), T("LotNo"), T("Colour"), T("SSize"), T("PCode"),
                               F("AvgRate"), F("OpRate"), T("BillNo"), D("SFROM"), D("SUPTO"),
                               F("SQTY"), F("ONQTY"), F("ONQTY1"), F("DISC"), I("SCHM"), T("EXP"),
                               T("MFG"), T("STYLE"), T("COMPANY"), T("FIT"), D("PURDATE"),
                               T("REMARK", 250), T("GODOWN", 250), T("BRAND")}, false});

    // One item category; BARGEN is its batch-number scheme.
    t.push_back({"IGroup", C, {T("GCode", 150), T("GName", 150), T("BARGEN")}});

    // A category placed under a master category.
    t.push_back({"GCategory", C, {T("GCode"), T("MGName"), T("BARGEN")}});

    // One manufacturer or brand, with its linked supplier account.
    t.push_back({"Company", C, {T("CompName", 255), T("CompCode", 255), T("Add1", 255),
                                T("Add2", 255), T("Phone", 255), T("Email", 255), T("Fax", 255),
                                T("State", 255), T("Margen", 255), T("AcNo", 255), T("AcName", 255),
                                T("SName", 255)}});

    // One GST tax type: rates, posting account and calculation switches.
    t.push_back({"Tax", C, {T("TaxCode", 6), T("taxname"), T("taxtype"), F("taxRate"), F("Stax"),
                            F("Cst"), T("Acno"), T("Acname"), T("OnMRP"), T("OnDiscount"),
                            T("OnInclusive")}});

    // One HSN code; a MULTITAX code takes STAX1 below ONVALUE and STAX2 from it.
    t.push_back({"HSN", C, {T("UNIT"), T("HSNCODE"), T("SHORTNAME", 150), F("MULTITAX"),
                            F("ONVALUE"), T("STAX1"), T("STAX2")}});

    // One unit; Product.Packing holds its name.
    t.push_back({"UNIT", C, {T("UCode"), T("UName")}});

    // One size of a size category, with the price steps of the multi-size purchase grid.
    t.push_back({"SSize", C, {T("SSize"), I("SRNO"), T("CCODE"), F("MRP"), F("SRATE")}});

    // Markups of a price category for the multi-size purchase grid.
    t.push_back({"SizePricesMarkup", C,
                 {T("Category"), F("MRP"), F("SRATE"), F("PRATE")}});

    // An item or batch scheme valid SFrom..SUpto: OnQty earns SQty free, OnQty1 earns Disc
    // percent.
    t.push_back({"Scheme", C, {T("ICode"), T("IName", 150), T("Bhno"), D("SFrom"), D("SUpto"),
                               F("SQty"), F("OnQty"), F("OnQty1"), F("Disc")}});

    // Age categories of items (seeded).
    t.push_back({"AGECATEGORY", C, {T("AGECATEGORY"), F("MINAGE"), F("MAXAGE"), I("sIndex")}});

    // Target groups of items (seeded).
    t.push_back({"Productfor", C, {T("Productfor"), I("sIndex")}});

    return t;
}

}  // namespace schema

namespace schema {

namespace {
QString columnOf(const QString& alias, const char* column) {
    return alias.isEmpty() ? QLatin1String(column) : alias + u'.' + QLatin1String(column);
}
}  // namespace

QString LineWithoutGstSplitSql(const QString& alias) {
    return QStringLiteral("%1 IN ('S', 'L', 'P', 'R') AND %2 IS NULL AND %3 IS NULL AND %4 IS NULL")
        .arg(columnOf(alias, "Rec_Type"), columnOf(alias, "IGSTAMT"), columnOf(alias, "CGSTAMT"),
             columnOf(alias, "SGSTAMT"));
}

QString HeaderWithoutIncludedTaxSql(const QString& alias) {
    return columnOf(alias, "IDISCAMT") + QStringLiteral(" IS NULL");
}

std::vector<Index> companyIndexes() {
    // One batch per item and batch number: BATCHPRO's insert-or-update relies on it.
    return {
        Index{QStringLiteral("UX_Batch_ICode_Bhno"),
              QStringLiteral("Batch"),
              {QStringLiteral("ICode"), QStringLiteral("Bhno")},
              true},
        // One row per master code: codes are taken under a series lock, the
        // index makes a slip in that impossible to store.
        // One count per batch: two first scans at once make one row (kept out
        // where earlier rows repeat a batch).
        Index{QStringLiteral("UX_SBATCH_ICode_Bhno"),
              QStringLiteral("SBATCH"),
              {QStringLiteral("ICode"), QStringLiteral("Bhno")},
              true},
        Index{QStringLiteral("UX_Product_ICode"),
              QStringLiteral("Product"),
              {QStringLiteral("ICode")},
              true},
        Index{QStringLiteral("UX_IGroup_GCode"),
              QStringLiteral("IGroup"),
              {QStringLiteral("GCode")},
              true},
        // The store master keeps one row per store code.
        Index{QStringLiteral("UX_GND_CODE"), QStringLiteral("GND"), {QStringLiteral("CODE")}, true},
        Index{QStringLiteral("UX_UNIT_UCode"),
              QStringLiteral("UNIT"),
              {QStringLiteral("UCode")},
              true},
        Index{QStringLiteral("UX_Company_CompCode"),
              QStringLiteral("Company"),
              {QStringLiteral("CompCode")},
              true},
        Index{
            QStringLiteral("UX_Head_Acno"), QStringLiteral("Head"), {QStringLiteral("Acno")}, true},
        // Saves look accounts up by name (the payment panel's account boxes).
        Index{QStringLiteral("IX_Head_AcName"),
              QStringLiteral("Head"),
              {QStringLiteral("AcName"), QStringLiteral("id")}},
        Index{QStringLiteral("UX_SMan_SCode"),
              QStringLiteral("SMan"),
              {QStringLiteral("SCode")},
              true},
        // One purchase bill per number and series: the save takes the number
        // under its series lock, the index makes a slip impossible to store.
        Index{QStringLiteral("UX_Pur_Billno_SR"),
              QStringLiteral("Pur"),
              {QStringLiteral("Billno"), QStringLiteral("SR")},
              true},
        // One purchase return per number and series, taken under its series lock.
        Index{QStringLiteral("UX_Purr_Billno_SR"),
              QStringLiteral("Purr"),
              {QStringLiteral("Billno"), QStringLiteral("SR")},
              true},
        // One purchase order per number and series, as for the bills.
        Index{QStringLiteral("UX_PORD_Billno_Sr"),
              QStringLiteral("PORD"),
              {QStringLiteral("Billno"), QStringLiteral("Sr")},
              true},
        // One proforma per number and series (purchase "P" and sale "S").
        Index{QStringLiteral("UX_PerForma_Billno_SR"),
              QStringLiteral("PerForma"),
              {QStringLiteral("Billno"), QStringLiteral("SR")},
              true},
        // One bill per number and series: the save takes the number under the series lock.
        Index{QStringLiteral("UX_Sale_Billno_SR"),
              QStringLiteral("Sale"),
              {QStringLiteral("Billno"), QStringLiteral("SR")},
              true},
        // The largest number of a series, whatever the other series hold.
        Index{QStringLiteral("IX_Sale_SR_Billno"),
              QStringLiteral("Sale"),
              {QStringLiteral("SR"), QStringLiteral("Billno")}},
        // A party's bills of a month (the credit limit) and a mobile's (points, bills).
        Index{QStringLiteral("IX_Sale_Acno_Vdate"),
              QStringLiteral("Sale"),
              {QStringLiteral("Acno"), QStringLiteral("Vdate")}},
        Index{QStringLiteral("IX_Sale_Mobile"), QStringLiteral("Sale"), {QStringLiteral("Mobile")}},
        // UpdateBatchStock / UpdateAllBatchStock: a batch's lines summed from the index alone.
        Index{QStringLiteral("IX_Sld_Batch_Stock"),
              QStringLiteral("Sld"),
              {QStringLiteral("ICode"), QStringLiteral("Bhno"), QStringLiteral("Rec_Type"),
               QStringLiteral("Qnty"), QStringLiteral("Free"), QStringLiteral("WorkCopy")},
              false},
        // The item lists' order (IName, Nulls first, id) and their name prefix match.
        Index{QStringLiteral("IX_Product_IName"),
              QStringLiteral("Product"),
              {QStringLiteral("IName"), QStringLiteral("id")},
              false,
              dialect::IndexForm::OrderedSearch},
        // The item lists' code prefix match and the proposed item code (ICode range).
        Index{QStringLiteral("IX_Product_ICode_Search"),
              QStringLiteral("Product"),
              {QStringLiteral("ICode"), QStringLiteral("IName"), QStringLiteral("id")},
              false,
              dialect::IndexForm::Search},
        // The item save's barcode check (Product.LotNo = ?) and the lists' barcode match.
        Index{QStringLiteral("IX_Product_Lotno"),
              QStringLiteral("Product"),
              {QStringLiteral("Lotno"), QStringLiteral("IName"), QStringLiteral("id")},
              false,
              dialect::IndexForm::Search},
        // The stock search's category and company prefix matches, each read
        // through its own index in name order.
        Index{QStringLiteral("IX_Product_IGroup_Search"),
              QStringLiteral("Product"),
              {QStringLiteral("IGroup"), QStringLiteral("IName"), QStringLiteral("id")},
              false,
              dialect::IndexForm::Search},
        Index{QStringLiteral("IX_Product_Company_Search"),
              QStringLiteral("Product"),
              {QStringLiteral("Company"), QStringLiteral("IName"), QStringLiteral("id")},
              false,
              dialect::IndexForm::Search},
        // The item save's barcode checks: PRODUCT_BR WHERE LOTNO = ?.
        Index{QStringLiteral("IX_PRODUCT_BR_LOTNO"),
              QStringLiteral("PRODUCT_BR"),
              {QStringLiteral("LOTNO")}},
        // The touch screen's category buttons and weighing codes.
        Index{QStringLiteral("IX_Product_IGroup"),
              QStringLiteral("Product"),
              {QStringLiteral("IGroup")}},
        Index{
            QStringLiteral("IX_Product_PDID"), QStringLiteral("Product"), {QStringLiteral("PDID")}},
        // The billing screen's batch barcode look-ups.
        Index{QStringLiteral("IX_Batch_LotNo"), QStringLiteral("Batch"), {QStringLiteral("LotNo")}},
        // The billing screens' scheme of an item (the first row of its code).
        Index{QStringLiteral("IX_Scheme_ICode"),
              QStringLiteral("Scheme"),
              {QStringLiteral("ICode"), QStringLiteral("id")}},
        // Working lines of one bill, counter and workstation, and their copies.
        Index{QStringLiteral("IX_tempSld_Bill"),
              QStringLiteral("tempSld"),
              {QStringLiteral("BillNo"), QStringLiteral("Sr"), QStringLiteral("COUNTERNO"),
               QStringLiteral("ComputerName")}},
        // A document's lines by number and kind also go through it.
        Index{QStringLiteral("IX_Sld_Bill_Counter"),
              QStringLiteral("Sld"),
              {QStringLiteral("Billno"), QStringLiteral("Rec_Type"), QStringLiteral("SR"),
               QStringLiteral("COUNTERNO"), QStringLiteral("ComputerName")}},
        // A sale bill's vendor purchase and its lines, found by the sale bill.
        Index{QStringLiteral("IX_Pur_SBILLNO"), QStringLiteral("Pur"), {QStringLiteral("SBILLNO")}},
        Index{QStringLiteral("IX_Sld_SBILLNO"),
              QStringLiteral("Sld"),
              {QStringLiteral("SBILLNO"), QStringLiteral("Rec_Type")}},
        // Packing slips: a sold line's packed rows, a slip's rows, a day's manifest.
        Index{QStringLiteral("IX_PSLIP_IID"), QStringLiteral("PSLIP"), {QStringLiteral("IID")}},
        Index{
            QStringLiteral("IX_PSLIP_SLIPNO"), QStringLiteral("PSLIP"), {QStringLiteral("SLIPNO")}},
        Index{QStringLiteral("IX_PSLIP_SLIPDATE"),
              QStringLiteral("PSLIP"),
              {QStringLiteral("SLIPDATE")}},
        // The largest order of a series and a number's saved order.
        Index{QStringLiteral("IX_SORD_Sr_BillNo"),
              QStringLiteral("SORD"),
              {QStringLiteral("Sr"), QStringLiteral("BillNo")}},
        // One sale return per number and series, taken under its series lock.
        Index{QStringLiteral("UX_SalR_Billno_SR"),
              QStringLiteral("SalR"),
              {QStringLiteral("Billno"), QStringLiteral("SR")},
              true},
        // The sales that adjusted a return (credit note).
        Index{QStringLiteral("IX_Sale_DRCRNO"), QStringLiteral("Sale"), {QStringLiteral("DRCRNO")}},
        // One saved order per number and series.
        Index{QStringLiteral("UX_SORD_BillNo_Sr"),
              QStringLiteral("SORD"),
              {QStringLiteral("BillNo"), QStringLiteral("Sr")},
              true},
        // An order line's balance: the sale lines made from it; an
        // account's order lines.
        Index{QStringLiteral("IX_Sld_POID"), QStringLiteral("Sld"), {QStringLiteral("POID")}},
        Index{QStringLiteral("IX_Sld_RecType_Acno"),
              QStringLiteral("Sld"),
              {QStringLiteral("Rec_Type"), QStringLiteral("Acno")}},
        // The reports' periods: documents by date, lines by kind and date.
        Index{QStringLiteral("IX_Sale_Vdate"), QStringLiteral("Sale"), {QStringLiteral("Vdate")}},
        Index{QStringLiteral("IX_Pur_Vdate"), QStringLiteral("Pur"), {QStringLiteral("Vdate")}},
        Index{QStringLiteral("IX_SalR_Vdate"), QStringLiteral("SalR"), {QStringLiteral("Vdate")}},
        Index{QStringLiteral("IX_Purr_Vdate"), QStringLiteral("Purr"), {QStringLiteral("Vdate")}},
        Index{QStringLiteral("IX_Pur_PDate"), QStringLiteral("Pur"), {QStringLiteral("PDate")}},
        // The proforma registers: one series over a period.
        Index{QStringLiteral("IX_PerForma_SR_Vdate"),
              QStringLiteral("PerForma"),
              {QStringLiteral("SR"), QStringLiteral("Vdate")}},
        // The vendor purchases written from a sale bill (PBillno = its number).
        Index{QStringLiteral("IX_Pur_PBillno"), QStringLiteral("Pur"), {QStringLiteral("PBillno")}},
        Index{QStringLiteral("IX_Sld_Kind_Date"),
              QStringLiteral("Sld"),
              {QStringLiteral("Rec_Type"), QStringLiteral("Vdate")}},
        // What the tax recompute fills: lines without their GST split and
        // headers without their included tax, few or none once saved.
        Index{QStringLiteral("IX_Sld_NoGstSplit"),
              QStringLiteral("Sld"),
              {QStringLiteral("Rec_Type"), QStringLiteral("Billno")},
              false,
              dialect::IndexForm::Plain,
              LineWithoutGstSplitSql()},
        Index{QStringLiteral("IX_Sale_NoIncludedTax"),
              QStringLiteral("Sale"),
              {QStringLiteral("Billno")},
              false,
              dialect::IndexForm::Plain,
              HeaderWithoutIncludedTaxSql()},
        Index{QStringLiteral("IX_SalR_NoIncludedTax"),
              QStringLiteral("SalR"),
              {QStringLiteral("Billno")},
              false,
              dialect::IndexForm::Plain,
              HeaderWithoutIncludedTaxSql()},
        Index{QStringLiteral("IX_Pur_NoIncludedTax"),
              QStringLiteral("Pur"),
              {QStringLiteral("Billno")},
              false,
              dialect::IndexForm::Plain,
              HeaderWithoutIncludedTaxSql()},
        // A salesman's bills of a period.
        Index{QStringLiteral("IX_Sale_SMan_Vdate"),
              QStringLiteral("Sale"),
              {QStringLiteral("SMan"), QStringLiteral("Vdate")}},
        // Every bill with a mobile reads and updates its customer by it, under
        // the sale series lock: a scan of the customers would hold up every till.
        Index{QStringLiteral("IX_CUSTOMER_MOBILE"), QStringLiteral("CUSTOMER"), {QStringLiteral("MOBILE")}}};
}

std::vector<SeedRows> companySeeds() {
    std::vector<SeedRows> out;
    // "Age 3-4" runs to 5 and "Age 18 or above" has MAXAGE 0: the list stands as shipped.
    out.push_back({QStringLiteral("AGECATEGORY"),
                   {QStringLiteral("AGECATEGORY"), QStringLiteral("MINAGE"),
                    QStringLiteral("MAXAGE"), QStringLiteral("sIndex")},
                   {{QStringLiteral("None"), 0, 0, 1},
                    {QStringLiteral("Age 0-1"), 0, 1, 2},
                    {QStringLiteral("Age 1-2"), 1, 2, 3},
                    {QStringLiteral("Age 3-4"), 3, 5, 4},
                    {QStringLiteral("Age 6-8"), 6, 8, 5},
                    {QStringLiteral("Age 9-12"), 9, 12, 6},
                    {QStringLiteral("Age 13-18"), 13, 18, 7},
                    {QStringLiteral("Age 18 or above"), 18, 0, 8}}});
    out.push_back({QStringLiteral("Productfor"),
                   {QStringLiteral("Productfor"), QStringLiteral("sIndex")},
                   {{QStringLiteral("None"), 1},
                    {QStringLiteral("Kids"), 2},
                    {QStringLiteral("Boys"), 3},
                    {QStringLiteral("Girls"), 4},
                    {QStringLiteral("Gents"), 5},
                    {QStringLiteral("Womens"), 6},
                    {QStringLiteral("Unisex"), 7}}});
    out.push_back(StandardGroupSeeds());
    out.push_back(StartingTaxTypeSeeds());
    out.push_back(StartingUnitSeeds());
    return out;
}

std::vector<SeedRows> newCompanySeeds() { return {StandardGstTaxTypeSeeds()}; }

}  // namespace schema
