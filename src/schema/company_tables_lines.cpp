// Company tables of document lines.
#include "schema/company_tables.h"

namespace schema {

std::vector<Table> lineTables() {
    const Store C = Store::Company;
    std::vector<Table> t;

    // One line of a stock or order document. Rec_Type gives the kind; a document's lines are
    // found by Billno with Rec_Type (and SR, and CounterNo while a bill is open).
    // ComputerName: the workstation whose working line it is.
    // Free moves stock like Qnty, so it keeps fractions.
    t.push_back({"Sld", C, {T("SR"), T("Billno", 10), D("Vdate"), T("Acno"), T("Acname", 0),
                            T("SMan"), T("ICode"), T("Iname", 0), T("Bhno"), T("Colour"),
                            T("SSize"), F("Qnty"), F("Free"), F("Rate"), F("Total"), F("Disc"),
                            F("LotDisc"), T("Tax"), T("Rec_Type", 1), I("Srno"), T("Extra1"),
                            T("Extra2"), T("SldType"), F("STKIN"), F("STKOUT"), T("COUNTERNO"),
                            F("NetSRate"), F("NetSAmt"), F("NetPRate"), F("NetPAmt"), F("IRATE"),
                            F("TaxValue"), F("TaxAmt"), F("ITotal"), T("LotNo", 255),
                            T("ACTYPE", 255), F("MRP"), F("IDISC"), T("REMARK", 250), T("EXP"),
                            T("MFG"), I("POID"), T("PONO"), T("ORDREFNO"), T("ORDBY"), T("SBILLNO"),
                            T("STYLE"), T("COMPANY"), T("FIT"), T("UNIT"), T("GODOWN"),
                            T("GODOWNID"), F("ICOMM"), F("SCOMM"), F("IGSTRATE"), F("IGSTAMT"),
                            F("SGSTRATE"), F("SGSTAMT"), F("CGSTRATE"), F("CGSTAMT"),
                            // The workstation of a working line's copy (counters 1 to 5).
                            T("ComputerName"),
                            // 1: a line of a workstation's working copy of a stored
                            // document, which no stock figure or report counts.
                            I("WorkCopy")}});

    // Working and parked lines of the standard billing screen, in the line layout;
    // saving the bill moves them to Sld.
    t.push_back({"tempSld", C, {T("Sr"), T("BillNo"), D("VDate"), T("AcNo"), T("SMan"),
                                T("ACNAME", 150), T("ICODE"), T("INAME", 150), T("BHNO"),
                                T("COLOUR"), T("SSIZE"), F("QNTY"), F("FREE"), F("RATE"),
                                F("TOTAL"), F("DISC"), F("LOTDISC"), T("TAX"), T("REC_TYPE"),
                                F("SRNO"), T("EXTRA1"), T("EXTRA2"), T("SLDTYPE"), F("STKIN"),
                                F("STKOUT"), T("COUNTERNO"), F("NETSRATE"), F("NETSAMT"),
                                F("NETPRATE"), F("NETPAMT"), F("IRATE"), F("TAXVALUE"), F("TAXAMT"),
                                F("ITOTAL"), T("LOTNO"), T("ACTYPE"), F("MRP"), F("IDISC"),
                                I("POID"), T("PONO"), T("ORDREFNO"), T("ORDBY"), T("SBILLNO"),
                                T("STYLE"), T("COMPANY"), T("FIT"), T("UNIT"), T("GODOWN"),
                                T("GODOWNID"), T("Exp"), T("Mfg"), F("ICOMM"), F("SCOMM"),
                                F("IGSTRATE"), F("IGSTAMT"), F("SGSTRATE"), F("SGSTAMT"),
                                F("CGSTRATE"), F("CGSTAMT"), T("REMARK", 250),
                                // Working lines belong to the workstation that entered them.
                                T("ComputerName")}});

    // Purchase order lines (kind "P", no stock effect): a few receipt columns first, then
    // the line layout. SrNo is a whole number held as text.
    t.push_back({"RSld", C, {T("SrNo"), D("RDate"), T("Billno", 8), D("VDate"), F("RECAMT"),
                             F("ADJAMT"), F("BAMT"), F("BalAmt"), T("ACNO"), T("ACNAME", 150),
                             T("CHNO"), T("CHDATE"), T("BANK"), T("Type"), T("SR"), T("SMAN"),
                             T("ICODE"), T("INAME", 150), T("BHNO"), T("COLOUR"), T("SSIZE"),
                             F("QNTY"), F("FREE"), F("RATE"), F("TOTAL"), F("DISC"), F("LOTDISC"),
                             T("TAX"), T("REC_TYPE"), T("EXTRA1"), T("EXTRA2"), T("SLDTYPE"),
                             F("STKIN"), F("STKOUT"), T("COUNTERNO"), F("NETSRATE"), F("NETSAMT"),
                             F("NETPRATE"), F("NETPAMT"), F("IRATE"), F("TAXVALUE"), F("TAXAMT"),
                             F("ITOTAL"), T("LOTNO"), T("ACTYPE"), F("MRP"), F("IDISC"), I("POID"),
                             T("PONO"), T("ORDREFNO"), T("ORDBY"), T("SBILLNO"), T("STYLE"),
                             T("COMPANY"), T("FIT"), T("UNIT"), T("GODOWN"), T("GODOWNID"),
                             T("Exp"), T("Mfg"), F("ICOMM"), F("SCOMM"), F("IGSTRATE"),
                             F("IGSTAMT"), F("SGSTRATE"), F("SGSTAMT"), F("CGSTRATE"), F("CGSTAMT"),
                             T("REMARK", 250),
                             // The workstation of a line under a number without a header.
                             T("ComputerName"),
                             // 1: a line of a workstation's working copy of a stored order.
                             I("WorkCopy")}});

    return t;
}

}  // namespace schema
