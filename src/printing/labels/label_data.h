#pragma once
// What a label prints: the batch, its item, and the fixed texts of the
// layouts that the shop sets. The look-ups read the company database; the
// batch a writer prints is the first row (by id) its look-up finds. Codes
// are trimmed and compare without regard to letter case.
#include <QString>
#include <QVariant>
#include <optional>

#include "db/database.h"

struct LabelBatch {
    QString icode, iname, bhno, lotNo, colour, ssize, pcode, style, company, billNo;
    QVariant mfg, exp;                  // free text; Null is told apart from an empty text
    QVariant mrp, srate, prate, nrate;  // Null reads as 0
    double mrpValue() const;
    double srateValue() const;
    double prateValue() const;
    double nrateValue() const;
};

struct LabelItem {
    QString igroup, company, packing, itemDisc, hsnCode, ageCategory;
    QString extra[6];  // Extra1 .. Extra6
};

// Item code and batch number.
std::optional<LabelBatch> FindBatchByItem(const Db& companyDb, const QString& icode,
                                          const QString& bhno);
// Item code, batch number and MRP (compared as a number).
std::optional<LabelBatch> FindBatchByItemMrp(const Db& companyDb, const QString& icode,
                                             const QString& bhno, double mrp);
// Item code, batch number, supplier account and MRP.
std::optional<LabelBatch> FindBatchBySupplier(const Db& companyDb, const QString& icode,
                                              const QString& bhno, const QString& pcode,
                                              double mrp);
// Lot number (the barcode) alone.
std::optional<LabelBatch> FindBatchByLot(const Db& companyDb, const QString& lotNo);
// Lot number and item code.
std::optional<LabelBatch> FindBatchByLotItem(const Db& companyDb, const QString& lotNo,
                                             const QString& icode);
// The Product row of the item code.
std::optional<LabelItem> FindLabelItem(const Db& companyDb, const QString& icode);

// Fixed texts of the label layouts, kept in Printer.txt (LABELSHOP,
// LABELADD1, LABELADD2, LABELPHONE, LABELEMAIL, LABELFIRM, LABELSPCAPTION).
// A key that is empty takes the company's own: name, first and second
// address lines, first telephone, e-mail; the sale-price caption "SP:".
struct LabelTexts {
    QString shopName;                                    // "Argox5", "TSC1"
    QString address1, address2, phone, email, firmName;  // "Intermac_Tarn2"; phone also "TSC2"
    QString salePriceCaption;                            // "TSC1"
};
// From Printer.txt and the installation's company row (gMainConn, gInstDir,
// gCompanyName).
LabelTexts LoadLabelTexts();
