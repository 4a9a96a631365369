// Company tables of sale-side documents.
#include "schema/company_tables.h"

namespace schema {

std::vector<Table> saleTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // One sale bill: party, totals, GST, tender split, loyalty points and the credit note
    // set off. Key Billno with SR; lines are Sld rows of kind "S" (and "L").
    // CardExpiry and CARDEXPIRE are two columns.
    t.push_back({"Sale", C, {T("SR"), T("Billno"), D("Vdate"), T("Acno"), T("Acname", 0), T("SMan"),
                             T("Add1", 0), T("Pamt_type"), F("Samt"), F("DiscRate"), F("Discount"),
                             F("TaxAmt"), F("Bamt"), F("RecAmt"), F("BalAmt"), F("DrCr"),
                             T("InvTime"), T("InvUser"), T("Totalrec"), F("Points"),
                             T("CUSTNAME", 255), T("CardNo"), T("CardExpiry"), T("ADD2", 0),
                             T("BANK"), T("EXP"), T("COUNTERNO"), T("Mobile"), T("RoundOff", 255),
                             F("IDISCAMT"), T("CARDEXPIRE"), F("AddAmt"), T("email", 255),
                             F("CASHAMT"), F("CARDAMT"), F("CHQAMT"), F("CREDTAMT"), T("CASHACNO"),
                             T("CARDACNO"), T("CHQACNO"), T("CREDITACNO"), T("VOUCHERTYPE"),
                             T("REMARK", 250), T("TECHDISC", 250), T("TECHID", 250), T("WID", 250),
                             T("TECHREMARK", 250), F("VDISC"), T("QTYPE", 250), T("PONO"),
                             T("POBY", 150), T("PODATE", 150), T("DDATE", 150), I("LoyaltyID"),
                             I("POINTCR"), I("POINTDR"), T("VACNO"), T("DRCRNO"), T("GODOWN"),
                             T("DPNAME"), T("DPNO"), T("DELIVERYTIME"), T("DELIVERYSTATUS"),
                             F("DRAMT"), T("DRTYPE"), F("SCHARGE"), F("IGSTAMT"), F("SGSTAMT"),
                             F("CGSTAMT"), T("CUSTTYPE"), F("ADVAMT"),
                             // Raised by every save, so a bill changed on another
                             // workstation since it was loaded is not overwritten.
                             I0("ChangeNo")}});

    // One sale order; its lines are Sld rows of kind "O". Same family as Sale.
    t.push_back({"SORD", C, {T("Sr"), T("BillNo"), D("VDate"), T("AcNo"), T("AcName", 150),
                             T("SMan"), T("Add1"), T("Pamt_Type"), F("SAmt"), F("DiscRate"),
                             F("Discount"), F("TaxAmt"), F("BAmt"), F("RecAmt"), F("BalAmt"),
                             F("DrCr"), T("InvTime", 12), T("InvUser"), T("TotalRec"), F("Points"),
                             T("CustName"), T("CardNo"), T("CardExpire"), T("Bank"), T("Exp"),
                             F("IDiscAmt"), T("VOUCHERTYPE"), T("ADD2"), T("CardExpiry"),
                             F("AddAmt"), F("CASHAMT"), F("CARDAMT"), F("CHQAMT"), F("CREDTAMT"),
                             T("CASHACNO"), T("CARDACNO"), T("CHQACNO"), T("CREDITACNO"),
                             T("REMARK", 250), T("TECHDISC", 250), T("TECHID", 250), T("WID", 250),
                             T("TECHREMARK", 250), F("VDISC"), T("QTYPE", 250), T("EMAIL", 250),
                             T("PONO"), T("POBY", 150), T("PODATE", 150), T("DDATE", 150),
                             I("LoyaltyID"), I("POINTCR"), I("POINTDR"), T("VACNO"), T("DRCRNO"),
                             T("GODOWN"), T("DPNAME"), T("DPNO"), T("DELIVERYTIME"),
                             T("DELIVERYSTATUS"), F("DRAMT"), T("DRTYPE"), T("CounterNo"),
                             T("Mobile"), T("RoundOff"), F("SCHARGE"), F("IGSTAMT"), F("SGSTAMT"),
                             F("CGSTAMT"), T("CUSTTYPE"), F("ADVAMT")}});

    // One sale return (credit note); its lines are Sld rows of kind "L".
    // REFNO and REFDATE: the sale bill it returns goods of.
    t.push_back({"SalR", C, {T("SR"), T("Billno", 10), D("Vdate"), T("Acno"), T("Acname", 150),
                             T("SMan"), T("Add1", 250), T("Pamt_type"), F("Samt"), F("DiscRate"),
                             F("Discount"), F("TaxAmt"), F("Bamt"), F("RecAmt"), F("BalAmt"),
                             F("DrCr"), T("InvTime"), T("InvUser"), T("Totalrec"), F("Points"),
                             T("CUSTNAME", 255), T("CardNo"), T("CardExpiry"), T("ADD2", 250),
                             T("BANK"), T("EXP"), T("COUNTERNO"), T("Mobile", 255), F("IDISCAMT"),
                             F("ROUNDOFF"), F("SCHARGE"), F("IGSTAMT"), F("SGSTAMT"), F("CGSTAMT"),
                             T("CUSTTYPE"), T("REFNO"), D("REFDATE")}});

    // One proforma document: SR "S" a proforma sale (lines "M"), "P" a proforma purchase
    // (lines "K").
    t.push_back({"PerForma", C, {T("SR", 255), T("Billno", 6), D("Vdate"), T("Acno"),
                                 T("Acname", 250), T("Add1", 250), F("Samt"), F("DiscRate"),
                                 F("Discount"), F("TaxAmt"), F("Bamt"), F("RecAmt"), F("BalAmt"),
                                 F("DrCr"), T("InvTime", 12), T("InvUser"), T("REMARK", 250),
                                 T("SMAN")}});

    // One packed quantity of a sold line (IID is the Sld row's id), with the courier
    // manifest fields.
    t.push_back({"PSLIP", C, {T("BILLNO"), T("SR"), T("PONO", 100), D("VDATE"), F("QNTY"),
                              F("FREE"), F("RATE"), F("TOTAL"), T("MOBILE", 150), T("EMAIL", 150),
                              T("CUSTNAME", 150), T("ADD1", 150), T("ADD2", 150), T("ADD3", 150),
                              T("ORDNO", 150), T("ORDBY", 150), T("X", 150), T("Z", 150),
                              T("WT", 150), I("TQTY"), I("TITEM"), I("IID"), I("SLIPNO"),
                              T("SLIPDATE", 12), T("ACNO", 100), T("ACNAME", 200), T("ICODE", 100),
                              T("INAME", 200), T("BHNO", 200), T("Y", 150), T("AIRWAY", 150),
                              T("REFNO", 150), T("COD", 150)}});

    // Delivery schedule names offered on sale orders. SCHINDEX may not be
    // Null; its default lets an older table gain the column.
    t.push_back({"DELIVERYSCH", C, {T("SCHNAME"), I0("SCHINDEX")}});

    return t;
}

}  // namespace schema
