// Company tables without a screen of their own, kept so that copies between
// databases keep working.
#include "schema/company_tables.h"

namespace schema {

std::vector<Table> legacyTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // Salesman attendance; only the synchronisation copies it.
    t.push_back({"Atend", C, {D("Vdate"), T("SCode"), T("SName"), T("InTime"), T("OutTime"),
                              T("IType"), T("OType"), T("Hours"), T("SDate"), T("ITTYPE")}});

    // Bank list read by the bank voucher screens.
    t.push_back({"Bank", C, {T("BCode"), T("BName")}});

    // Colour list.
    t.push_back({"Color", C, {T("ColourName"), T("ColourCode")}});

    // Master-code conversions.
    t.push_back({"Conversion", C, {T("MasterName", 255), T("MasterCode", 255), T("SubName", 255),
                                   T("SubCode", 255), F("UnitQty")}});

    // Customer points, carried by the synchronisation and the year closing.
    t.push_back({"CustPoint", C, {T("ACNo"), T("ACName"), T("DRPoint"), T("CRPoint"), D("Vdate"),
                                  T("SRNo"), T("BAMT"), T("DType")}});

    // Diary notes. Times of day are text.
    t.push_back({"Dairy", C, {D("datetime"), T("Time", 12), T("Remark"), T("MarkTime", 12),
                              I("Srno"), D("VDATE"), T("VTIME", 12)}});

    // A second group table beside Grp; unused.
    t.push_back({"Gpr", C, {T("GCode"), T("GName"), T("MainGroup"), T("GtType"), T("AcType"),
                            T("AcSide")}});

    // Pictures.
    t.push_back({"Pict", C, {T("Name"), T("Comment", 250), B("Pict"), T("PictPath", 150),
                             T("PNAME"), T("PCOMMENT")}});

    // Price rows of an item on a date.
    t.push_back({"PRICELOGIC", C, {D("VDATE"), T("INAME", 150), T("ICODE"), T("COL1"), T("COL2"),
                                   T("COL3"), T("COL4"), T("COL5"), T("COL6"), T("COL7"), T("COL8"),
                                   T("COL9"), T("COL10"), T("COL11"), T("COL12"), T("COL13"),
                                   T("COL14"), T("COL15"), T("COL16"), T("COL17"), T("COL18"),
                                   T("COL19"), T("COL20"), T("COL21")}});

    // Cheque receipts against bills.
    t.push_back({"PayRev", C, {T("BillNo"), T("BillDate", 12), D("VDate"), T("AcNo"), T("AcName"),
                               F("BillAmount"), F("BalAmount"), F("RecAmt"), T("ChNo"),
                               T("ChDate", 12), T("BankNo"), T("Made"), T("RecType")}});

    // Purchase approvals, in the Pur layout.
    t.push_back({"Pura", C, {T("SR"), T("Billno"), D("Vdate"), T("Acno"), T("Acname", 250),
                             F("Samt"), F("DiscRate"), F("DiscAmt"), F("TaxAmt"), F("Other"),
                             F("Bamt"), F("RecAmt"), F("BalAmt"), T("Pamt_Type", 15), T("InvUser"),
                             T("InvTime"), T("PBillno", 15), T("PDate"), F("IGSTAMT"), F("SGSTAMT"),
                             F("CGSTAMT")}});

    // Sale approvals, in the Sale layout.
    t.push_back({"Salea", C, {T("Billno"), D("Vdate"), T("Acno"), T("Acname", 250), F("Samt"),
                              F("DiscRate"), F("Discount"), F("TaxAmt"), F("Bamt"), F("RecAmt"),
                              F("BalAmt"), F("DrCr"), T("InvTime"), T("InvUser"), F("IGSTAMT"),
                              F("SGSTAMT"), F("CGSTAMT")}});

    // Order slips.
    t.push_back({"ROrder", C, {T("OrderNo"), D("OrderDate"), T("Acno"), T("AcName", 250),
                               T("Address", 250), F("Amount"), T("Type"), F("AdvAmt")}});

    // Tax report layouts; unused.
    t.push_back({"TaxRep", C, {T("ReportName"), T("BillWise"), T("DateWise"), T("MonthWise"),
                               T("CustWise"), T("Col80"), T("Col132"), T("Compress"), T("SrNo"),
                               T("Account"), T("Heading"), F("Width"), T("Type")}});

    // Tax report columns; unused.
    t.push_back({"TaxReport", C, {T("ReportName"), T("Col"), T("Compress"), T("Type"), F("SrNo"),
                                  T("AccountName"), T("ColumnHead"), F("Width")}});

    // Settlement layout used by nothing; settlements live in SETTTBL.
    t.push_back({"ACCOUNTSETTLEMENT", C,
                 {D("vdate"), T("acno"), T("acname", 150), F("OPNAMT"), F("CLOSINGAMT"), F("DRAMT"),
                  F("CRAMT"), T("REMARK", 250)}});

    // Complaint register; unused. ComplaintID is a plain number: the row identity is id.
    // The writer stamps CreatedOn.
    t.push_back({"CRMCOMPLAINT", C, {I("ComplaintID"), T("ComplaintNo"), T("Billno"),
                                     D("ComplaintDate"), I("CustomerID"), T("Mobile"),
                                     T("AlternateNo"), T("Alternate_Address"), T("QueryType"),
                                     T("Problemsindetails", 0), T("ComplaintStatus"),
                                     T("StatusRemark", 250), D("ComplaintCompleteDate"),
                                     I("ExcutiveID"), T("ExcutiveRemark", 250),
                                     I("AnyAmountRecived"), F("RecivedAmt"), I("AnyProductReplace"),
                                     I("Assignto"), I("Assignby"), I("Opendby"),
                                     T("OpenRemark", 250), T("ComplaintMode"), I("CreatedBy"),
                                     DT("CreatedOn"), I("ModifiedBy"), DT("ModifiedOn"),
                                     I("IsDeleted"), I("DeletedBy"), DT("DeletedOn"),
                                     I("ComplaintSr"), I("ProductID"), T("ProductSrno"),
                                     F("ChargeableAmt"), F("PartCharge"), F("ServiceCharge"),
                                     F("PartReceived"), F("ServiceReceived")}});

    // Company copy of the workstation list.
    t.push_back({"ComputerSr", C, {T("ComputerName"), T("SR")}});

    // Company copy of the edit log; the log itself is in the main database.
    t.push_back({"VIEWLOG", C, {T("BILLNO"), T("BILLDATE"), T("TIMEX"), T("BILLAMT"), T("DISC"),
                                T("TYPE"), T("USERNAME"), T("EDITTIME"), T("EDITDATE")}});

    // Edit-log rows written in the transaction of the document they log, then
    // forwarded to the main database's ViewLog under their key, which the
    // main table holds once.
    t.push_back({"VIEWLOGOUT", C, {T("LOGKEY", 40), T("Billno"), T("Billdate"), T("Timex"), F("BillAmt"),
                                   T("Disc"), T("Type"), T("UserName"), T("EditTime"), T("EditDate"),
                                   T("ACNAME", 150), T("REMARK", 150)}});

    // Company copy of the parameters; they are read from the main database.
    t.push_back({"PMeter", C, {T("Barcode"), T("Negative")}});

    // Company copy of the staging header table; printing uses the staging file.
    t.push_back({"LocalSale", C, {T("Companye"), T("Add1"), T("Add2"), T("City"), T("Phone1"),
                                  T("Phone2"), T("Fax"), T("VATNo"), T("CSTNo"), T("TINNo"),
                                  T("BillNo"), T("VDate"), T("AcName"), F("SAmt"), F("DiskRate"),
                                  F("Discount"), F("TaxAmt"), F("BAmt"), F("RecAmt"), F("BalAmt"),
                                  F("DrCr"), T("InvTime"), T("InvUser"), T("InWord"), T("SAdd1"),
                                  T("SAdd2"), T("SPhone"), T("TempAdd"), T("TempCustomer")}});

    // Company copy of the staging line table; unused.
    t.push_back({"LocalSld", C, {T("BillNo"), D("VDate"), T("AcNo"), T("Acname"), T("ICode"),
                                 T("IName", 150), T("BhNo"), T("Colour"), T("Qnty"), T("Free"),
                                 T("Rate"), T("Total"), T("Disc"), T("LotDisc"), T("Tax"),
                                 T("Rec_Type"), T("SrNo"), T("SSize")}});

    return t;
}

}  // namespace schema
