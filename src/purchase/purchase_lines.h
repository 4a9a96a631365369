#pragma once
// What the purchase family's documents (bill, its returns, order, proforma
// and the return voucher) share about their lines: the columns a line list
// reads and the one routine that reads them, and the edit-log row each
// document writes after its commit. Each document keeps its own variant
// (the seventh column it reads, where it keeps the line's company).
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "common/prompts.h"
#include "common/view_log.h"
#include "db/database.h"
#include "masters/batch_service.h"
#include "masters/batch_variants.h"

// The header boxes a purchase bill and order share.
struct PurchaseDocumentHeader {
    QString sr = QStringLiteral("P");
    QString billNo;  // txtSRNo
    QDate vdate;
    QString vdateText;  // as shown, for the log
    QString acno, acname;
    QString pbillNo;  // the supplier's bill number (reference)
    QDate pdate;
    bool cash = true;
    double discRate = 0, other = 0, drcr = 0;
    QString drcrNo;
    bool saved = false;  // the screen holds a saved document (not a new one)
};
// The columns of Pur and PORD that ReadPurchaseDocumentHeader takes first.
QString PurchaseHeaderColumns();
// A saved document's header from a row of those columns (more may follow).
void ReadPurchaseDocumentHeader(const QVariantList& r, const QString& sr, const QString& billNo,
                                PurchaseDocumentHeader& h);

// The header columns a saved bill and order write alike (Pur, PORD), in the
// order of PurchaseSaveValues; each document's own columns follow them. A
// cash document is received in full, a credit one stays as its balance.
QString PurchaseSaveColumns();
QVariantList PurchaseSaveValues(const PurchaseDocumentHeader& h, double samt, double discAmt,
                                double taxAmt, double bamt, const QString& user);
// "A = ?, B = ?" of the columns "A, B", for an UPDATE.
QString PurchaseSetsOf(const QString& columns);

// The line boxes of a purchase bill or order.
struct PurchaseLineBoxes {
    bool edit = false;  // line mode "EDIT": the line of srno is changed
    int srno = 0;
    QString icode, iname, barcode;
    double qty = 0, free = 0, rate = 0, srate = 0, disc = 0, total = 0;
    QString style, bhno, size, colour;
    double mrp = 0, nrate = 0;
    QString mfg, exp;
    double lotDisc = 0;
    QString tax, fit, brand;
};
// What a bill or order line hands to the batch routine; the document's date,
// number and supplier as the caller passes them. The order's variant as it
// stands; the bill sets its own caller and new-line rule on the request.
PurchaseOrderBatch PurchaseLineBatch(const PurchaseLineBoxes& e, const QString& bargen,
                                     const QDate& date, const QString& docNo,
                                     const QString& acno);

// A line an Add wrote: its number and the batch it went to.
struct AddedLine {
    int srno = 0;
    QString bhno, lotNo;
    std::optional<int> stamp;  // a saved document's new change stamp, when written into it
};

// The columns a bill or order line is written with (Sld, RSld), in the order
// of PurchaseLineValues.
QString PurchaseLineWriteColumns();
// The values of those columns: the goods come in (STKIn), the batch is the
// one the batch routine gave, netSRate the net sale rate a bill works out.
QVariantList PurchaseLineValues(const PurchaseLineBoxes& e, const QString& acno,
                                const QString& acname, const QString& sr,
                                const BatchResult& batch, double idisc, double netSRate);

// The figures and batch of a purchase-family line as its list shows them.
struct PurchaseLineFields {
    QString icode, iname;
    double qty = 0, rate = 0, total = 0, disc = 0;
    QString tax;
    double free = 0;
    int srno = 0;
    QString bhno, lotNo, size, colour;
    double mrp = 0;
    QString exp, mfg;
    double lotDisc = 0;
    QString style, fit;
};

// The Sld / RSld columns of a line list in the order ReadPurchaseLine takes
// them; amount names the seventh (TaxValue, NetSAmt). Further columns of a
// list follow these 21.
QString PurchaseLineColumns(const QString& amount);
// Fills the shared fields from a row of PurchaseLineColumns.
void FillPurchaseLine(const QVariantList& r, PurchaseLineFields& l);

double PurchaseLineAmount(const QVariantList& r);
QString PurchaseLineCompany(const QVariantList& r);

// A row of PurchaseLineColumns as a document's own list line: amount and
// company (the Company column) name where that list keeps them, when it does.
template <class Row>
Row ReadPurchaseLine(const QVariantList& r, double Row::* amount = nullptr,
                     QString Row::* company = nullptr) {
    Row l;
    FillPurchaseLine(r, l);
    if (amount) l.*amount = PurchaseLineAmount(r);
    if (company) l.*company = PurchaseLineCompany(r);
    return l;
}

inline const QString kLogRemove = QStringLiteral("Remove");
// "Create" for a document the save made, "Modify" for one it changed.
QString LogActionOf(bool created);
// The document's log row, in the document's own unit of work on db; none
// without a main database. ForwardViewLog takes it on after the commit.
void LogPurchaseDocument(const Db& db, const Db& mainDb, const QString& user,
                         const ViewLogEntry& log);
