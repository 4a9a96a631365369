/*
 * Supplies one constant row of settings for each of the sale order, the sale return and the
 * proforma invoice. Each function fills its row in a static local on the first call and hands out
 * a reference, so callers share one unchanging row. A field that a row does not set keeps the
 * default of SaleDocumentKind, so changing a default also changes the rows that leave the field
 * out. recType and headerTable are set first, since workingLines is filled from them.
 */
#include "sales/sale_document_kinds.h"

#include "billing/bill_taxes.h"

const SaleDocumentKind& SaleOrderKind() {
    static const SaleDocumentKind k = [] {
        SaleDocumentKind d;
        d.recType = QStringLiteral("O");
        d.headerTable = QStringLiteral("SORD");
        d.workingLines.recTypes = {d.recType};
        d.workingLines.headerTable = d.headerTable;
        d.workingLines.savedByCounter = true;
        d.emptyBatch = SaleDocumentKind::EmptyBatch::FirstByBillno;
        d.customerNeeded = false;
        d.stockCheck = false;  // orders move no stock
        d.zeroRateRefused = false;
        d.scheme = false;
        // The position carries the meaning, not the text: index 4 is SRate2 and index 5 is
        // MRP+Tax, so an entry must not be moved.
        d.billingRates = {QStringLiteral("MRP"),    QStringLiteral("SRate"),
                          QStringLiteral("PRate"),  QStringLiteral("NRate"),
                          QStringLiteral("SRate2"), QStringLiteral("MRP+Tax"),
                          QStringLiteral("SRate+Tax")};
        d.merge = SaleDocumentKind::Merge::ItemRateSizeColourBatch;
        d.inclusive = SaleDocumentKind::Inclusive::InclusiveCodes;
        d.netColumns = true;
        d.lineTaxRewrite = true;
        // Only the function's address is kept; it runs when a caller needs the GuardedKind.
        d.guarded = &guarded::saleOrder;
        return d;
    }();
    return k;
}

const SaleDocumentKind& SaleReturnKind() {
    static const SaleDocumentKind k = [] {
        SaleDocumentKind d;
        d.recType = QStringLiteral("L");
        d.headerTable = QStringLiteral("SalR");
        d.workingLines.recTypes = {d.recType};
        d.workingLines.headerTable = d.headerTable;
        d.emptyBatch = SaleDocumentKind::EmptyBatch::ShowBatchList;
        d.customerNeeded = true;
        d.stockCheck = false;  // goods come back: no stock to check
        d.zeroRateRefused = false;
        d.scheme = true;
        // The empty fifth text holds SRate2's place. Without it MRP+Tax would slide from index 5
        // to 4 and be applied as SRate2.
        d.billingRates = {QStringLiteral("MRP"),   QStringLiteral("SRate"),
                          QStringLiteral("PRate"), QStringLiteral("NRate"),
                          QString(),               QStringLiteral("MRP+Tax"),
                          QStringLiteral("SRate+Tax")};
        d.merge = SaleDocumentKind::Merge::ItemBatch;
        d.inclusive = SaleDocumentKind::Inclusive::EveryCodeRounded;
        d.netColumns = false;
        d.lineTaxRewrite = true;
        // A lambda without captures converts to the plain function pointer the field expects, and
        // the static rules outlive the call that returns a reference to them.
        d.taxRules = []() -> const TaxRules& {
            static const SaleReturnTaxRules rules;
            return rules;
        };
        d.settlesGst = true;
        d.movesStock = true;
        d.everyCounter = true;
        d.scaleBarcode = true;
        d.lotBatchList = false;
        d.lotTakesSRate = true;
        d.batchChoiceAdds = false;
        d.nameResetsLine = false;
        d.lineOwnBatch = true;
        d.storedBatch = true;
        d.ownLinesUntilOpened = true;
        d.guarded = &guarded::saleReturn;
        d.goodsGoOut = false;
        d.discRateCaption = QStringLiteral("Discount @");
        d.advanceCaption = QStringLiteral("Rec Amt");
        d.netCaption = QStringLiteral("Net Amount");
        return d;
    }();
    return k;
}

const SaleDocumentKind& ProformaInvoiceKind() {
    static const SaleDocumentKind k = [] {
        SaleDocumentKind d;
        d.recType = QStringLiteral("M");
        d.headerTable = QStringLiteral("PerForma");
        d.workingLines.recTypes = {d.recType};
        d.workingLines.headerTable = d.headerTable;
        d.emptyBatch = SaleDocumentKind::EmptyBatch::ShowStockBatchList;
        d.customerNeeded = true;
        d.stockCheck = true;  // "M" takes stock out
        d.storedBatch = true;
        d.zeroRateRefused = true;
        d.scheme = true;
        d.billingRates = {QStringLiteral("MRP"),      QStringLiteral("Sale Rate"),
                          QStringLiteral("Pur Rate"), QStringLiteral("Net Rate"),
                          QString(),                  QStringLiteral("MRP+Tax"),
                          QStringLiteral("Sale Rate+Tax")};
        // Each Add stays a line of its own, even for the same item, batch and rate.
        d.merge = SaleDocumentKind::Merge::Never;
        d.inclusive = SaleDocumentKind::Inclusive::NotWritten;
        d.netColumns = false;
        d.lineTaxRewrite = false;
        // The screen reads a stored proforma by its number (ProformaInvoice::read).
        d.ownLinesUntilOpened = true;
        d.guarded = &guarded::proformaInvoice;
        // The stamps use series S while the lines carry type M, so the two letters are not
        // interchangeable.
        d.stampSeries = QStringLiteral("S");
        d.discRateCaption = QStringLiteral("Discount @");
        d.advanceCaption = QStringLiteral("Rec Amt");
        d.netCaption = QStringLiteral("Bill Total");
        return d;
    }();
    return k;
}
