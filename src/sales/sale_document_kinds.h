#pragma once
// What differs between the sale documents that share the line entry (sale
// order "O", sale return "L", proforma invoice "M"). The line entry asks its
// kind instead of testing the document's letter; each document's screen
// fills its own row.
#include <QString>
#include <QStringList>

#include "common/document_guard.h"
#include "common/working_lines.h"

class TaxRules;

struct SaleDocumentKind {
    QString recType;      // Rec_Type of the lines
    QString headerTable;  // the saved document's header (its lines then belong to it)
    // What Add does with an empty batch box.
    enum class EmptyBatch { FirstByBillno, ShowBatchList, ShowStockBatchList };
    EmptyBatch emptyBatch = EmptyBatch::FirstByBillno;
    bool customerNeeded = false;   // "Invalid Customer !!" for a blank account name
    bool stockCheck = false;       // CheckStk when Negative is 1
    bool zeroRateRefused = false;  // "Zero Rate !!" refuses instead of warning
    bool scheme = false;           // Scheme runs on the quantity and the batch
    // The rate texts ApplyBillingRate acts on, by position: MRP, SRate, PRate,
    // NRate, SRate2, MRP+Tax, SRate+Tax; an empty text is not offered.
    QStringList billingRates;
    // Which columns an equal line shares to be merged into it.
    enum class Merge { ItemRateSizeColourBatch, ItemBatch, Never };
    Merge merge = Merge::ItemRateSizeColourBatch;
    // IRate/IDISC: for inclusive codes only, for every code rounded, or none.
    enum class Inclusive { InclusiveCodes, EveryCodeRounded, NotWritten };
    Inclusive inclusive = Inclusive::InclusiveCodes;
    bool netColumns = true;  // NetSRate, NetPRate, NetSAmt, NetPAmt, ITotal, Sman
    bool lineTaxRewrite = true;  // the tax pass writes the lines back

    // Added for the sale return; the defaults keep the order's behaviour.
    const TaxRules& (*taxRules)() = nullptr;  // none: the sale order's rules
    // Its save settles the lines' GST to the paisa (settleDocumentGst): the
    // totals are as saved (AsSaved), on the screen as in the header.
    bool settlesGst = false;
    bool movesStock = false;     // a line change recomputes its batches and items at once
    bool everyCounter = false;   // lines listed, totalled and rewritten whatever their counter
    bool scaleBarcode = false;   // the code box reads weighing-scale barcodes
    bool lotBatchList = true;    // a lot barcode shared by batches lists them
    bool lotTakesSRate = false;  // a lot barcode takes the batch's SRate, no billing rate
    bool batchChoiceAdds = true; // false: a chosen batch restarts the line at one piece
    bool nameResetsLine = true;  // another item by name starts at quantity 1 and its rate
    bool lineOwnBatch = false;   // Add takes lot, dates, style and AcType from the line's batch
    // The goods move (a return brings them back, a proforma takes them out):
    // a batch typed must be one of the item's stored batches, at Add and
    // again at the save (posting/stored_batch.h).
    bool storedBatch = false;
    // How its working lines are kept apart (working_lines.h): the order's
    // saved lines are stamped counter "B"; the return's and the proforma's
    // saves clear the workstation's name.
    WorkingLineKind workingLines;
    // The screen says when it shows the saved document (SaleLineEntry::opened);
    // otherwise it does so on counter "B" (an order read).
    bool ownLinesUntilOpened = false;
    // The kind's change stamp and save token (common/document_guard.h), and
    // the series its stamps are kept under when every document of the kind
    // has the same one (empty: the screen's series).
    GuardedKind (*guarded)() = nullptr;
    QString stampSeries;

    // Goods going out (order, proforma) need a quantity above 0, free goods
    // alone aside; a return counts what comes back, 0 or more.
    bool goodsGoOut = true;
    // The captions of the document's own figure boxes, for the messages
    // that name them.
    QString discRateCaption = QStringLiteral("Disc%");
    QString advanceCaption = QStringLiteral("Advance");
    QString netCaption = QStringLiteral("Net");
};

// The sale order.
const SaleDocumentKind& SaleOrderKind();
// The sale return.
const SaleDocumentKind& SaleReturnKind();
// The proforma invoice.
const SaleDocumentKind& ProformaInvoiceKind();
