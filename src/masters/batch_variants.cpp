/*
 * Copies the boxes of each stock entry screen into the one BatchRequest the batch routine takes,
 * with constants where a screen has no box. A field a builder leaves alone keeps its BatchRequest
 * default, so the godown is MAIN throughout and the batch type is P except for conversions. The
 * proforma and conversion builders also ask for the planned batch number, which is why they need
 * the database.
 */
#include "masters/batch_variants.h"

BatchRequest PurchaseOrderBatchRequest(const PurchaseOrderBatch& b) {
    BatchRequest r;
    r.caller = BatchCaller::PurchaseOrder;
    r.scheme = b.bargen;
    // The match is exact: any mode other than NEW marks a changed line, whose number is built only
    // when bhno is blank.
    r.newLine = b.mode == kLineModeNew;
    r.bhno = b.bhno;
    r.icode = b.icode;
    r.iname = b.iname;
    r.mrp = b.mrp;
    r.srate = b.srate;
    r.nrate = b.nrate;
    r.prate = b.rate;
    r.tax = b.tax;
    r.date = b.orderDate;
    r.docNo = b.orderNo;
    r.acno = b.acno;
    r.size = b.size;
    r.colour = b.colour;
    r.mfg = b.mfg;
    r.exp = b.exp;
    r.brand = b.brand;
    r.fit = b.fit;
    r.style = b.style;
    r.typedBarcode = b.barcode;
    return r;
}

BatchRequest ProformaBatchRequest(const Db& db, const ProformaBatch& b) {
    BatchRequest r;
    r.caller = BatchCaller::ProformaPurchase;
    r.newLine = b.mode == kLineModeNew;
    r.bhno = b.bhno;
    r.icode = b.icode;
    r.iname = b.iname;
    r.mrp = b.mrp;
    r.srate = b.srate;
    r.nrate = b.nrate;
    r.prate = b.rate;
    r.tax = b.tax;
    r.date = b.proformaDate;
    r.docNo = b.billNo;
    r.acno = b.acno;
    r.size = b.size;
    r.colour = b.colour;
    r.mfg = b.mfg;
    r.exp = b.exp;
    // The item code stands in for the barcode box the screen does not have.
    r.typedBarcode = b.icode;
    // Stays last because the number is planned from the fields already in the request. The scheme
    // is empty here, as this record carries no BARGEN.
    r.style = PlannedBatchNumber(db, r);
    return r;
}

BatchRequest ProformaImportBatchRequest(const ProformaImportBatch& b) {
    BatchRequest r;
    // newLine keeps its default of true, yet the sheet's number stands because this caller follows
    // no scheme.
    r.caller = BatchCaller::ProformaImport;
    r.bhno = b.bhno;
    r.icode = b.icode;
    r.iname = b.iname;
    r.mrp = b.mrp;
    r.srate = b.srate;
    r.nrate = b.nrate;
    r.prate = b.rate;
    r.tax = b.tax;
    r.date = b.proformaDate;
    r.docNo = b.billNo;
    r.acno = b.acno;
    r.size = kNill;
    r.colour = kNill;
    r.mfg = b.mfg;
    // No expiry: the sheet gives none.
    r.typedBarcode = b.barcode;
    return r;
}

BatchRequest OpeningStockBatchRequest(const OpeningStockBatch& b) {
    BatchRequest r;
    r.caller = BatchCaller::OpeningStock;
    r.scheme = b.bargen;
    r.newLine = b.mode == kLineModeNew;
    r.bhno = b.bhno;
    r.icode = b.icode;
    r.iname = b.iname;
    r.mrp = b.mrp;
    r.srate = b.srate;
    r.nrate = b.nrate;
    r.prate = b.prate;
    r.tax = b.tax;
    r.date = b.today;
    r.docNo = QStringLiteral("OPN");
    r.acno = b.pcode;
    r.size = b.size;
    r.colour = b.colour;
    r.mfg = b.mfg;
    r.exp = b.exp;
    r.brand = b.brand;
    r.style = b.style;
    r.typedBarcode = b.barcode;
    // Only this builder sets an opening quantity; the others leave it at 0.
    r.opQty = b.opQty;
    return r;
}

BatchRequest ConversionBatchRequest(const Db& db, const ConversionBatch& b) {
    BatchRequest r;
    r.caller = BatchCaller::StockConversion;
    r.newLine = b.mode == kLineModeNew;
    // A box still showing its starting text holds no batch number: the number is built.
    r.bhno = b.bhno.trimmed() == kConversionBatchPlaceholder ? QString() : b.bhno;
    r.icode = b.icode;
    r.iname = b.iname;
    r.mrp = b.mrp;
    r.srate = b.srate;
    // The record has one purchase rate, so it fills both: 80 gives nrate 80 and prate 80.
    r.nrate = b.prate;
    r.prate = b.prate;
    r.tax = QStringLiteral("P0%");
    r.batchType = QStringLiteral("K");
    r.date = b.vdate;
    r.docNo = b.srNo;
    r.acno = QStringLiteral("STK");
    r.size = b.size;
    r.colour = b.colour;
    r.mfg = b.mfg;
    r.exp = b.exp;
    r.brand = b.brand;
    r.fit = b.fit;
    r.typedBarcode = b.icode;
    // Must follow the clearing of the placeholder above, or the style could be planned from the
    // text Auto.
    r.style = PlannedBatchNumber(db, r);
    return r;
}
