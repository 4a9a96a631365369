#pragma once
// The text documents written into DEV.txt: the sale return note, the proforma
// bill and estimates, the voucher slip, the day's bill-wise lists and the
// order slips. Each has a record, a loader that reads it (company database,
// main database, the application context and Printer.txt), a writer that
// writes it into gReportStream, and a print routine that takes the number,
// loads, writes and replaces DEV.txt whole; none shows or prints anything.
// A document that is not there (no header row) is an AppError and DEV.txt
// keeps its previous content.
#include <QList>
#include <QString>

#include "db/database.h"
#include "printing/text_document_frame.h"

// One Sld line as the layouts print it.
struct TextDocLine {
    QString billno, vdate, acname;  // vdate as dd/MM/yyyy
    QString icode, iname, bhno, colour, ssize, extra1;
    double qnty = 0, rate = 0, total = 0;
};

// A document's Sld lines of one kind, in the order asked for.
enum class TextLineOrder {
    Stored,           // as the document's lines were written
    NameBatchColour,  // item name, batch and colour joined, without letter case
    Group,            // Extra1, without letter case
};
// How the saved document's lines are told from lines still being typed
// under its number at a workstation: the sale side's saves stamp them counter
// "B" (sale bills, sale orders), every other save clears their workstation.
enum class SavedTextLinesBy { Counter, Owner };
// The saved document's lines only: another workstation's unsaved lines under
// the same number are never part of it.
QList<TextDocLine> LoadTextDocLines(const Db& companyDb, const QString& billNo,
                                    const QString& recType, SavedTextLinesBy savedBy,
                                    TextLineOrder order = TextLineOrder::Stored);

// --- Sale return note (40 columns) ------------------------------------------
struct SaleReturnNote {
    CompanyLines company;
    QString billMessage;
    QString heading;  // installation text of line 2 (Printer.txt RETURNNOTEHEADING)
    QString billno, vdate, sman, invUser, invTime;
    double samt = 0, discount = 0, bamt = 0;
    QString totalRec;  // a text column: Null, empty or 0 leaves the paid lines out
    QList<TextDocLine> lines;
    double mrpSum = 0;  // one batch MRP per line, whatever its quantity
};
SaleReturnNote LoadSaleReturnNote(const Db& companyDb, const Db& mainDb, const QString& billNo);
void WriteSaleReturnNote(const SaleReturnNote& d);
void PrintSaleReturnNote(const QString& billNo);

// --- Proforma bill and estimates (65 columns) -------------------------------
enum class ProformaLayout {
    Bill,          // register heading, "Performa" line, BAMT
    Estimate,      // "ESTIMATE" title in place of the heading, SAMT
    SaleEstimate,  // a sale bill as an estimate: no number and date line
};
struct ProformaText {
    CompanyLines company;
    QString billMessage;
    QString billno, vdate, acname;
    double bamt = 0, samt = 0;
    QList<TextDocLine> lines;
};
// The proforma (PerForma with its "M" lines).
ProformaText LoadProformaText(const Db& companyDb, const Db& mainDb, const QString& billNo);
// A sale bill (Sale with its "S" lines).
ProformaText LoadSaleEstimateText(const Db& companyDb, const Db& mainDb, const QString& billNo);
void WriteProformaText(const ProformaText& d, ProformaLayout layout);
void PrintPerformaBill(const QString& billNo);
void PrintPerformaEstimate(const QString& billNo);
void PrintSaleEstimate(const QString& billNo);

// --- Voucher slip (78 columns) ----------------------------------------------
struct VoucherSlipRow {
    QString name;
    double drAmt = 0, crAmt = 0;
};
struct VoucherSlip {
    CompanyLines company;
    QList<VoucherSlipRow> rows;  // ledger rows in ID order
    QString narration;           // of the last row
};
// The rows of one voucher: of an account voucher (status "A") those of its
// kind (vtype), as a deposit and a withdrawal may share a number; of another
// status those of the number and status.
VoucherSlip LoadVoucherSlip(const Db& companyDb, const Db& mainDb, const QString& voucherNo,
                            const QString& status, const QString& vtype = QString());
void WriteVoucherSlip(const VoucherSlip& d);
void PrintVoucherSlip(const QString& voucherNo, const QString& status,
                      const QString& vtype = QString());

// --- Today's bill-wise sale and purchase lists (139 and 109 columns) --------
struct BillWiseSale {
    QString billno, vdate, sman, custName, mobile;
    double bamt = 0, cash = 0, card = 0, voucher = 0, credit = 0;
};
struct BillWisePurchase {
    QString billno, pbillno, pdate, acname, mode;
    double bamt = 0;
};
struct BillWiseLists {
    QString companyName, companyAdd1;
    QString moment;  // "Date:" line: dd/MM/yyyy HH:mm:ss
    int leftMargin = 0;
    QList<BillWiseSale> sales;
    QList<BillWisePurchase> purchases;
};
// Today's bills from the clock seam; the context's company name, address and
// left margin.
BillWiseLists LoadBillWiseLists(const Db& companyDb);
void WriteBillWiseLists(const BillWiseLists& d);
void PrintBillWiseLists();

// --- Order slip and order lists (40 columns) --------------------------------
struct OrderSlip {
    CompanyLines company;
    QString billMessage;
    QString heading;   // Printer.txt ORDERSLIPHEADING
    QString terms[5];  // Printer.txt ORDERSLIPTERM1 .. ORDERSLIPTERM5
    QString orderNo, orderDate, acName, address;
    double amount = 0, advAmt = 0;
    QList<TextDocLine> lines;
};
OrderSlip LoadOrderSlip(const Db& companyDb, const Db& mainDb, const QString& orderNo);
void WriteOrderSlip(const OrderSlip& d);
void PrintOrderSlip(const QString& orderNo);

struct OrderList {
    CompanyLines company;
    QList<TextDocLine> lines;  // in the list's order
};
// Lines ordered by item name, batch and colour joined.
OrderList LoadOrderList(const Db& companyDb, const Db& mainDb, const QString& orderNo);
// Lines ordered by Extra1 (the group).
OrderList LoadOrderListByGroup(const Db& companyDb, const Db& mainDb, const QString& orderNo);
void WriteOrderList(const OrderList& d);
void WriteOrderListByGroup(const OrderList& d);
void PrintOrderList(const QString& orderNo);
void PrintOrderListByGroup(const QString& orderNo);
