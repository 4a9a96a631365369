#pragma once
// The text sale bills written into DEV.txt ("SFormat1" to "SFormat9", the
// tax-inclusive cash memo and the three layouts no setting selects). As the
// other text documents: a loader reads the saved bill into a record, a
// writer writes the record into gReportStream and reads nothing, and the
// print routine loads, writes and replaces DEV.txt whole.
//
// A bill with no Sale row: the layouts "SFormat2" to "SFormat9" and
// PrintSaleBillIncTax write the lines each marks as always written (headings,
// and the closing lines of the wide layouts); "SFormat1", "SFormat7" and the
// unselected layouts throw an AppError and DEV.txt keeps its previous content.
#include <QList>
#include <QString>

#include "db/database.h"
#include "printing/text_document_frame.h"

struct SaleBillLine {
    QString iname, icode, bhno, tax;
    double qnty = 0, free = 0, rate = 0, disc = 0, total = 0;
    double lineMrp = 0;   // the line's own MRP
    double batchMrp = 0;  // MRP of the line's Batch row
    bool hasBatch = false;
    double taxRate = 0;  // TaxRate of the line's tax code, 0 without a Tax row
    int srno = 0;
};

struct CouponRow {
    QString encode;
    double damt = 0;
};

struct SaleBillText {
    bool found = false;  // the bill has a Sale row
    CompanyLines company;
    QString billMessage;
    QString blessing;      // Printer.txt SALEBILLBLESSING ("SFormat2" line 2)
    QString jurisdiction;  // Printer.txt SALEBILLJURISDICTION ("SFormat6" line 23)

    QString billno, vdate;  // vdate as dd/MM/yyyy
    QString sman, invUser, invTime, acno, acname;
    QString add1, add2;  // the address kept with the bill
    QString custName, mobile, email;
    double samt = 0, discRate = 0, discount = 0, taxAmt = 0, bamt = 0, addAmt = 0, drcr = 0;
    QString totalRec;  // a text column: Null or empty counts as 0
    bool recAmtNull = true;
    double recAmt = 0;
    double cashAmt = 0, cardAmt = 0, chqAmt = 0, credtAmt = 0, vdisc = 0;
    QString techDisc, techId;  // text columns

    bool headFound = false;  // the party's Head row
    QString headAcname, headAdd1, headAdd2, headPhno, headMno, headEmail;

    QList<SaleBillLine> sales;    // kind "S", as stored
    QList<SaleBillLine> returns;  // kind "L", as stored
    QList<CouponRow> coupons;     // QPN rows of the bill

    // Sale lines by Srno (the paged layouts).
    QList<SaleBillLine> salesBySrno() const;
    // Sum of Qnty x Batch MRP over the sale lines (a line without batch adds nothing).
    double batchMrpValue() const;
};

// Reads the bill (company database), BillMessage and the company row (main
// database), gCompanyName and the Printer.txt texts. A bill without a Sale row
// gives found = false with the company and message filled.
SaleBillText LoadSaleBillText(const Db& companyDb, const Db& mainDb, const QString& billNo);

// --- Writers -----------------------------------------------------------------
void WriteSaleBillSF1(const SaleBillText& d);
void WriteSaleBillSF2(const SaleBillText& d);
void WriteSaleBillSF3(const SaleBillText& d);
void WriteSaleBillSF4(const SaleBillText& d);
void WriteSaleBillSF5(const SaleBillText& d);
void WriteSaleBillSF6(const SaleBillText& d);
void WriteSaleBillSF7(const SaleBillText& d);
void WriteSaleBillSF8(const SaleBillText& d);
void WriteSaleBillSF9(const SaleBillText& d);
void WriteSaleBillIncTax(const SaleBillText& d);

// --- Print routines: load, write, replace DEV.txt ------------------------------
void PrintSaleBillSF1(const QString& billNo);
void PrintSaleBillSF2(const QString& billNo);
void PrintSaleBillSF3(const QString& billNo);
void PrintSaleBillSF4(const QString& billNo);
// The second text of the callers (one double quote) changes nothing.
void PrintSaleBillSF5(const QString& billNo, const QString& unused = QString());
void PrintSaleBillSF6(const QString& billNo);
void PrintSaleBillSF7(const QString& billNo);
void PrintSaleBillSF8(const QString& billNo);
void PrintSaleBillSF9(const QString& billNo);
void PrintSaleBillIncTax(const QString& billNo);

// --- Layouts no setting selects --------------------------------------------------
struct LineMemo {
    CompanyLines company;
    QString billMessage;
    QString terms[6];  // Printer.txt WARRANTYTERM1 .. WARRANTYTERM6
    QString billno, vdate;
    QList<SaleBillLine> lines;
    double total() const;
};
// Lines "C" of the bill dated on the date.
LineMemo LoadWarrantyCashMemo(const Db& companyDb, const Db& mainDb, const QString& billNo,
                              const QDate& date);
// Lines "N" of the bill; none is an AppError.
LineMemo LoadNLinesMemo(const Db& companyDb, const Db& mainDb, const QString& billNo);
void WriteWarrantyCashMemo(const LineMemo& d);
void WriteCashMemoNLines(const LineMemo& d);
void WriteBillNLines(const LineMemo& d);
void PrintWarrantyCashMemo(const QString& billNo, const QDate& date);
void PrintCashMemoNLines(const QString& billNo);
void PrintBillNLines(const QString& billNo);

// The writer of a SaleBillFormat value ("SFormat1" .. "SFormat9", compared
// exactly), or nullptr.
using SaleBillWriter = void (*)(const SaleBillText&);
SaleBillWriter SaleBillWriterFor(const QString& format);
// Whether a missing bill is an error for the layout (the "SFormat1" and
// "SFormat7" family) rather than a heading-only document.
bool SaleBillNeedsBill(const QString& format);
// Loads and writes the bill in the text format into DEV.txt. A format with no
// writer is an AppError.
void PrintSaleBillText(const QString& format, const QString& billNo);
