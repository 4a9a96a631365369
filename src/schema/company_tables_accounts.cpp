// Company tables of accounting.
#include "schema/company_tables.h"

namespace schema {

std::vector<Table> accountTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // One ledger account. Balance: Dr - Cr plus DrAmt - CrAmt of its LedTbl rows.
    // CType "Local" means inside the state (SGST + CGST); anything else is IGST.
    t.push_back({"Head",
                 C,
                 {T("Acno"),
                  T("Acname", 0),
                  T("Add1", 0),
                  T("Add2", 0),
                  T("Phno"),
                  T("MNo"),
                  T("Email"),
                  T("Fax"),
                  T("Status"),
                  F("Dr"),
                  F("Cr"),
                  F("Oct"),
                  F("Disc"),
                  F("Lt"),
                  T("Remark"),
                  T("CurBal"),
                  T("GName"),
                  T("DOB", 255),
                  T("DOA", 255),
                  T("ACType", 255),
                  T("VATNo", 255),
                  T("CSTNo", 255),
                  T("PANNo", 255),
                  T("AREA"),
                  T("STATE"),
                  T("CITY"),
                  T("PIN", 150),
                  T("ADD3", 250),
                  T("CNAME", 250),
                  T("PAymentType", 250),
                  WithDefault(T("CType"), "'Local'"),
                  WithDefault(T("Registationtype", 250), "'Regular'")}});

    // One ledger group.
    t.push_back({"Grp",
                 C,
                 {T("GCode"), T("GName"), T("MainGroup"), T("Gtype"), T("ACType"), T("ACSide"),
                  I("INDEXID")}});

    // One account side of a posting; a document's rows are found by Billno with Sts.
    const std::vector<Column> ledger{
        T("VNO"),       D("Vdate"),     T("Acno"),         T("Name", 0), T("Vmode", 1), T("BCode"),
        T("Sts", 1),    F("CrAmt"),     F("DrAmt"),        F("Qnty"),    T("Narr1", 0), T("Refno"),
        D("RefDate"),   T("Vtype"),     T("SAcName", 250), T("Sacno"),   I("Srno"),     T("Billno"),
        T("Reco", 255), T("VARIFYED"),  I("VID"),          T("CHRETNO"), I0("SYN"),     I0("FREZ"),
        I("STID"),      I("TallyIndex")};
    t.push_back({"LedTbl", C, ledger});

    // A workstation's voucher lines being typed or changed: a new voucher's,
    // or a stored voucher's copy (LedId: the LedTbl row copied). No report
    // reads them; the voucher's save writes them into LedTbl.
    std::vector<Column> working = ledger;
    working.push_back(T("ComputerName"));
    working.push_back(I("LedId"));
    t.push_back({"LedWork", C, working});

    // A pending bill kept outside Sale and Pur: opening bills, notes, settlement carries.
    t.push_back({"LBill", C, {T("Billno"),    D("Vdate"),       T("Acno"),         T("Acname", 250),
                              T("Add1", 250), T("Pamt_type"),   F("Samt"),         F("DiscRate"),
                              F("Discount"),  F("TaxAmt"),      F("Bamt"),         F("RecAmt"),
                              F("BalAmt"),    F("DrCr"),        T("InvTime", 100), T("InvUser"),
                              T("EntryType"), F("TAXAMOUNT"),   F("BILLAMT"),      F("LRECAMT"),
                              T("PBILLNO"),   T("Remark", 250), T("DPNAME", 150),  T("SMAN", 150),
                              T("PONO", 250), I0("SYN")}});

    // Adjustment of a payment or debit note against a purchase-side bill.
    t.push_back(
        {"Paym",
         C,
         {T("Billno"), D("VDate"), T("BOOK", 15), T("BOOKNAME", 100), T("ACNO"), T("ACNAME", 150),
          T("Rdate"), T("CHNO", 15), T("CHDATE"), F("RECAMT"), F("ADJAMT"), F("BAMT"), T("BANK"),
          T("SRNo"), F("TrecAmt"), T("PBillno"), T("MBCODE"), T("MBNAME"), T("RECTYPE"), F("TDS"),
          T("RTYPE"), T("TDSStatus"), T("Refno"), T("sUSER"), F("CurrencyAmount"),
          F("CurrencyRATE"), T("REMARK", 250), I0("SYN"), I0("FREZ"),
          // The workstation of a set-off made for a return not yet saved.
          T("ComputerName"),
          // 1: a workstation's copy of a stored voucher's set-off, counted
          // against no bill until the voucher is saved.
          I0("WorkCopy")}});

    // Adjustment of a receipt or credit note against a sale-side bill.
    t.push_back(
        {"Recv",
         C,
         {T("Billno"), D("VDate"), T("BOOK", 15), T("BOOKNAME"), T("ACNO"), T("ACNAME", 250),
          D("RDate"), T("CHNO", 15), T("CHDATE"), F("RECAMT"), F("ADJAMT"), F("BAMT"), T("BANK"),
          T("SrNo"), F("TRECAMT"), T("CMCode"), T("MBCODE"), T("MBNAME"), T("RECTYPE"), F("TDS"),
          T("RTYPE"), T("TDSStatus"), T("RefNo"), T("sUSER"), F("CurrencyAmount"),
          F("CurrencyRate"), T("REMARK", 250), I0("SYN"), I0("FREZ"),
          // The workstation of an allocation of a line not yet added.
          T("ComputerName"),
          // 1: a workstation's copy of a stored voucher's allocation.
          I0("WorkCopy")}});

    // A cheque to print.
    t.push_back({"CHPrint",
                 C,
                 {T("AcName", 150), T("ChDate"), T("Amount"), T("SrNo"), T("Vdate"), T("InWords"),
                  T("CHNO", 150), T("ACPAYEE", 150), I0("SYN")}});

    // One account settlement with its totals.
    t.push_back({"SETTTBL",
                 C,
                 {I("SRNo"), D("VDate"), F("TOTALSALE"), F("TOTALRECEIPT"), F("TOTALADJ"),
                  F("TOTALCLOSING"), T("REMARK", 250), T("AcNo"), T("AcName")}});

    return t;
}

std::vector<Index> accountIndexes() {
    // A posting finds and deletes a document's rows: LedTbl WHERE Billno = ? AND Sts = ?.
    return {
        Index{QStringLiteral("IX_LedTbl_Billno_Sts"),
              QStringLiteral("LedTbl"),
              {QStringLiteral("Billno"), QStringLiteral("Sts")}},
        // The next serial number of a type: MAX(Srno) WHERE Vtype = ?.
        Index{QStringLiteral("IX_LedTbl_Vtype_Srno"),
              QStringLiteral("LedTbl"),
              {QStringLiteral("Vtype"), QStringLiteral("Srno")}},
        // A voucher kind's numbers: MAX(Billno) and "is it taken" WHERE Sts = ? AND Vtype = ?.
        Index{QStringLiteral("IX_LedTbl_Sts_Vtype_Billno"),
              QStringLiteral("LedTbl"),
              {QStringLiteral("Sts"), QStringLiteral("Vtype"), QStringLiteral("Billno")}},
        // The next voucher number: MAX(VNO).
        Index{QStringLiteral("IX_LedTbl_VNO"), QStringLiteral("LedTbl"), {QStringLiteral("VNO")}},
        // Balances and ledgers of one account, up to a day.
        Index{QStringLiteral("IX_LedTbl_Acno_Vdate"),
              QStringLiteral("LedTbl"),
              {QStringLiteral("Acno"), QStringLiteral("Vdate")}},
        // The voucher list: one day's rows, and one kind's rows in line order.
        Index{
            QStringLiteral("IX_LedTbl_Vdate"), QStringLiteral("LedTbl"), {QStringLiteral("Vdate")}},
        Index{QStringLiteral("IX_LedTbl_Vtype_VNO"),
              QStringLiteral("LedTbl"),
              {QStringLiteral("Vtype"), QStringLiteral("VNO")}},
        Index{
            QStringLiteral("IX_LedTbl_Sacno"), QStringLiteral("LedTbl"), {QStringLiteral("Sacno")}},
        // A workstation's working rows of one voucher.
        Index{QStringLiteral("IX_LedWork_Voucher"),
              QStringLiteral("LedWork"),
              {QStringLiteral("ComputerName"), QStringLiteral("Vtype"), QStringLiteral("Billno")}},
        // A bill's allocated sum, and a voucher line's allocations.
        Index{QStringLiteral("IX_Paym_Billno"), QStringLiteral("Paym"), {QStringLiteral("Billno")}},
        Index{QStringLiteral("IX_Paym_Line"),
              QStringLiteral("Paym"),
              {QStringLiteral("SRNo"), QStringLiteral("ACNO"), QStringLiteral("Refno")}},
        Index{QStringLiteral("IX_Recv_Billno"), QStringLiteral("Recv"), {QStringLiteral("Billno")}},
        Index{QStringLiteral("IX_Recv_Line"),
              QStringLiteral("Recv"),
              {QStringLiteral("SrNo"), QStringLiteral("ACNO"), QStringLiteral("RefNo")}},
        // A party's open bills.
        Index{QStringLiteral("IX_LBill_Acno_EntryType"),
              QStringLiteral("LBill"),
              {QStringLiteral("Acno"), QStringLiteral("EntryType")}},
        Index{QStringLiteral("IX_Pur_Acno"), QStringLiteral("Pur"), {QStringLiteral("Acno")}},
        // One cheque per serial: Add takes it under the series lock (kept
        // out where older rows repeat a serial).
        Index{QStringLiteral("UX_CHPrint_SrNo"),
              QStringLiteral("CHPrint"),
              {QStringLiteral("SrNo")},
              true}};
}

}  // namespace schema
