#pragma once
// What the purchase order, proforma purchase, opening stock and stock
// conversion screens hand to the batch routine (batch_service.h), each as a
// plain record of its own boxes. Each builder turns one into the routine's
// request; the scheme, lot rules and BATCHPRO call stay in the routine.
#include <QDate>
#include <QString>

#include "masters/batch_service.h"

inline const QString kLineModeNew = QStringLiteral("NEW");

// Empty size and colour are written "NILL" on every purchase and stock
// screen, so batch numbers built from them come out the same whichever
// screen made them.
inline const QString kNill = QStringLiteral("NILL");
inline QString NillIfEmpty(const QString& s) { return s.trimmed().isEmpty() ? kNill : s; }

struct PurchaseOrderBatch {
    QString bargen;  // the installation's BARGEN
    QString mode = kLineModeNew;
    QString bhno, icode, iname;
    double mrp = 0, srate = 0, nrate = 0, rate = 0;
    QString tax;
    QDate orderDate;
    QString orderNo, acno;
    QString size, colour, mfg, exp, brand, fit, style;
    QString barcode;  // txtBarcode
};

struct ProformaBatch {
    QString mode = kLineModeNew;
    QString bhno, icode, iname;
    double mrp = 0, srate = 0, nrate = 0, rate = 0;
    QString tax;  // the line's tax code (the item's PTax when picked)
    QDate proformaDate;
    QString billNo, acno;
    QString size, colour, mfg, exp;
};

// A proforma line imported from a sheet whose barcode no batch carries.
struct ProformaImportBatch {
    QString bhno, icode, iname;
    double mrp = 0, srate = 0, nrate = 0, rate = 0;
    QString tax;  // the item's PTax
    QDate proformaDate;
    QString billNo, acno;
    QString mfg;  // the current month, MM/yyyy
    QString barcode;
};

struct OpeningStockBatch {
    QString bargen;
    QString mode = kLineModeNew;
    QString bhno, icode, iname;
    double mrp = 0, srate = 0, nrate = 0, prate = 0;
    QString tax;
    QDate today;
    QString pcode;  // "Pur Code."
    QString size, colour, mfg, exp, brand, style;
    QString barcode;  // aBarCode
    double opQty = 0;
};

struct ConversionBatch {
    QString mode = kLineModeNew;  // gEntryMode
    QString bhno;                 // txtFBhno; its starting text "Auto" counts as empty
    QString icode, iname;
    double mrp = 0, srate = 0, prate = 0;
    QDate vdate;
    QString srNo;  // "PKT" and 5 digits
    QString size, colour, mfg, exp, brand, fit;
};

inline const QString kConversionBatchPlaceholder = QStringLiteral("Auto");

BatchRequest PurchaseOrderBatchRequest(const PurchaseOrderBatch& b);
// The proforma and the conversion write the batch number as the style too,
// so their builders read whether the item is weighed.
BatchRequest ProformaBatchRequest(const Db& db, const ProformaBatch& b);
BatchRequest ProformaImportBatchRequest(const ProformaImportBatch& b);
BatchRequest OpeningStockBatchRequest(const OpeningStockBatch& b);
BatchRequest ConversionBatchRequest(const Db& db, const ConversionBatch& b);
