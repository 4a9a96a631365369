/*
 * Turns the rows of a supplier's sheet into working lines of a proforma purchase. Rows travel as
 * raw cell texts from ReadImportSheet to ImportProformaRows, where each accepted one becomes a
 * Kept that remembers which of two routes will write it: writeFresh or AddProformaLine. What the
 * pass found is looked at again inside the action, once the locks are held, because the database
 * may change while the user is answering. ImportProformaSheet and ImportProformaFile wrap this
 * core and tell the outcome through the prompts.
 */
#include "purchase/proforma_import.h"

#include <QHash>

#include "common/clock.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "common/xls_sheet.h"
#include "db/series_locks.h"
#include "masters/batch_variants.h"
#include "posting/stock_recompute.h"
#include "purchase/purchase_bill.h"

namespace {

// QStringList::value gives an empty text for a column past the end, so a short row reads as blanks
// and not as an index error.
QString cell(const QStringList& cells, int c) { return cells.value(c).trimmed(); }
double number(const QStringList& cells, int c) { return LeadingNumber(cells.value(c)); }

// One kept row: written directly (a new barcode) or through the line Add.
struct Kept {
    QStringList cells;
    // Chooses the route in the action. When true, `item` is what the writer uses and `entry` stays
    // at its defaults; when false, only `entry` is used.
    bool fresh = false;
    PurchaseItem item;
    ProformaLineEntry entry;  // a barcode on file
};

// Hash keys compare exactly, so both parts are trimmed and upper-cased here: " b12" and "B12" of
// one item must meet in the same entry.
std::pair<QString, QString> batchKey(const QString& icode, const QString& bhno) {
    return {icode.trimmed().toUpper(), bhno.trimmed().toUpper()};
}

// The barcode of the item's batch of that number; nothing when there is no
// such batch.
std::optional<QString> batchBarcode(const Db& db, const QString& icode, const QString& bhno) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT LotNo FROM Batch WHERE ICode = ? AND Bhno = ? "
                               "ORDER BY id LIMIT 1"),
                {icode.trimmed(), bhno.trimmed()});
    // No batch and a batch with a blank barcode are different answers: the second returns an empty
    // text, which still counts as a batch found.
    if (r.isEmpty()) return std::nullopt;
    return NullText(r[0][0]).trimmed();
}

bool sameText(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The batch and the "K" line of a new barcode, then the stock of both.
void writeFresh(const Db& db, UnitOfWork& uow, const ProformaHeader& h, const QString& computer,
                const Kept& k) {
    const QStringList& c = k.cells;
    const QString icode = k.item.icode.trimmed();
    // The sheet's own name wins and the item's name only fills a blank cell. AddProformaLine does
    // the opposite for a barcode on file.
    const QString iname = cell(c, kImpIName).isEmpty() ? k.item.iname : cell(c, kImpIName);
    const QString bill = h.billNo.trimmed();
    const double qty = number(c, kImpQty), rate = number(c, kImpRate);
    const double nrate = number(c, kImpNRate);
    // The sheet has no manufacturing column, so batch and line both get the month and year of the
    // import day.
    const QString mfg = Today().toString(QStringLiteral("MM/yyyy"));
    ProformaImportBatch b;
    b.bhno = cell(c, kImpBhno);
    b.icode = icode;
    b.iname = iname;
    b.mrp = number(c, kImpMrp);
    b.srate = number(c, kImpSRate);
    b.nrate = nrate;
    b.rate = rate;
    b.tax = k.item.ptax;
    b.proformaDate = h.vdate;
    b.billNo = bill;
    b.acno = h.acno.trimmed();
    b.mfg = mfg;
    b.barcode = cell(c, kImpLotNo);
    // The line is the workstation's own until the save: what the batch
    // takes goes back when it is dropped.
    const BatchResult batch = WriteDraftLineBatch(db, uow, ProformaLineOwner(bill, computer),
                                                  ProformaImportBatchRequest(b));
    // The line must name the batch that was really written, so a number handed back replaces the
    // sheet's; an empty one means the sheet's number stands.
    const QString bhno = batch.bhno.isEmpty() ? b.bhno : batch.bhno;
    // Read anew for each row inside the same transaction, so rows follow each other: with a
    // highest serial of 4 they get 5, then 6.
    const int srno = NextProformaSrno(db, bill, computer);
    // A sheet row has no size or colour: written as any empty one.
    const QString nill = NillIfEmpty(QString());
    // With no discount and nothing free, the stock taken in equals the quantity and the net
    // figures come straight from the sheet: 10 pieces at rate 50 and net rate 55 store a net
    // purchase amount of 550 and a net sale amount of 500. The total is the sheet's own and is not
    // worked out again. WorkCopy is 1 for a saved document's working copy and null for a new
    // document.
    db.execCount(
        QStringLiteral("INSERT INTO Sld (ICode, IName, Acno, AcName, Qnty, Rate, Disc, Total, Tax, "
                       "Bhno, Free, STKIn, LotNo, SSize, MRP, Colour, Exp, Mfg, LOTDISC, NetPRate, "
                       "NetPAmt, NetSRate, NetSAmt, Billno, Vdate, Srno, Rec_Type, SR, ACType, "
                       "STKOut, IDISC, ComputerName, WorkCopy) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, "
                       "?, 0, ?, ?, ?, ?, ?, '', ?, 0, ?, ?, ?, ?, ?, ?, ?, 'K', 'K', 'K', 0, 0, "
                       "?, ?)"),
        {icode,
         iname,
         h.acno.trimmed(),
         h.acname.trimmed(),
         qty,
         rate,
         number(c, kImpTotal),
         k.item.ptax,
         bhno,
         qty,
         batch.lotNo,
         nill,
         b.mrp,
         nill,
         mfg,
         nrate,
         nrate * qty,
         rate,
         rate * qty,
         bill,
         SqlDateParam(h.vdate),
         srno,
         computer,
         h.loaded ? QVariant(1) : QVariant(QMetaType(QMetaType::Int))});
    // Runs after the insert, so that the new line is already there when the stock of its batch is
    // worked out.
    UpdateDocumentStock(db, {{icode, bhno}});
}

}  // namespace

ImportSheet ReadImportSheet(const QString& path) {
    const SheetCells sheet = ReadFirstSheet(path);
    ImportSheet out;
    // Up to the first row without NRATE (an empty row is such a row).
    for (int r = 1; r < sheet.rowCount(); ++r) {
        // Every row is cut or padded to the same width, which makes the at() calls below valid. A
        // sheet only nine columns wide therefore has a blank NRATE and yields no rows.
        QStringList cells = sheet.row(r).mid(0, kImportColumns);
        while (cells.size() < kImportColumns) cells << QString();
        // Tested before anything is added, so the stopping row counts in neither figure. Filled
        // rows below it are not read.
        if (cells.at(kImpNRate).trimmed().isEmpty()) break;
        out.totalQty += LeadingNumber(cells.at(kImpQty));
        out.rows << cells;
    }
    // Items are rows, not pieces: two rows of 2 and 3 pieces give a quantity of 5 and 2 items.
    out.totals = QStringLiteral("Total Qty :") + PlainNumber(out.totalQty) +
                 QStringLiteral("    Total Items : ") + QString::number(out.rows.size());
    return out;
}

QStringList ImportPreviewHeadings() {
    return {QStringLiteral("SrNo"),  QStringLiteral("ICODE"), QStringLiteral("INAME"),
            QStringLiteral("Qty"),   QStringLiteral("Rate"),  QStringLiteral("Total"),
            QStringLiteral("Unit"),  QStringLiteral("Tax"),   QStringLiteral("SrNo"),
            QStringLiteral("Lotno"), QStringLiteral("BHNO"),  QStringLiteral("MRP"),
            QStringLiteral("SRATE"), QStringLiteral("NRATE")};
}

QStringList ImportPreviewRow(const QStringList& cells) {
    QStringList out;
    for (int c = 0; c < kImportColumns; ++c) {
        const QString t = cells.value(c);
        // Only the shown text is formatted, "12.5" becoming "12.50". The import reads the
        // untouched cells.
        out << (c == kImpQty || c == kImpRate || c == kImpTotal
                    ? FormatNumber(LeadingNumber(t), QStringLiteral("#0.00"))
                    : t);
    }
    return out;
}

QString ImportExistingQuestion(const QString& barcode, const QString& sheetBatch,
                               const QString& fileBatch) {
    // The status only informs the user: Yes takes the row even on NOT MATCH. Case and outer spaces
    // are ignored, so "b12" against "B12 " is a MATCH.
    return QStringLiteral(
               "Stock no already exist in your stock do you want add this stock in your record "
               "? ") +
           barcode + QStringLiteral("\rYour Batch:") + sheetBatch +
           QStringLiteral("\rExist Batch:") + fileBatch + QStringLiteral("\rBATCH STATUS :") +
           (sameText(sheetBatch, fileBatch) ? QStringLiteral("MATCH")
                                            : QStringLiteral("NOT MATCH"));
}

QString ImportOtherBarcodeMessage(const QString& bhno, const QString& icode) {
    return QStringLiteral("Batch ") + bhno + QStringLiteral(" of item ") + icode +
           QStringLiteral(" has another barcode: row skipped");
}

ImportResult ImportProformaRows(const Db& db, const ProformaHeader& h, const Parameters& p,
                                const QString& computer, const QList<QStringList>& rows,
                                Prompts& ui) {
    ImportResult out;
    const QString bill = h.billNo.trimmed();
    // Both refusals come before the first question, so nobody answers prompts for an import that
    // cannot be written.
    if (h.acno.trimmed().isEmpty()) {
        out.error = kImportNoParty;
        return out;
    }
    // AllowModify 1: a saved document takes no new line, imported or typed.
    if (ProformaLocked(db, p, bill)) {
        out.error = kProformaLocked;
        return out;
    }

    // The pass: every question, nothing written.
    QList<Kept> kept;
    // Item and batch of a new barcode -> the barcode.
    QHash<std::pair<QString, QString>, QString> plannedBarcode;
    for (const QStringList& cells : rows) {
        const auto item = ItemByCode(db, cell(cells, kImpICode));
        if (!item) {
            ui.tell(kAppTitle, kImportNoItem, Icon::None);
            ++out.skipped;
            continue;
        }
        Kept k;
        k.cells = cells;
        k.item = *item;
        const QString lot = cell(cells, kImpLotNo), bhno = cell(cells, kImpBhno);
        // The barcode alone decides the route, whatever item its batch belongs to; with several
        // batches the one with the lowest id is compared.
        const QList<QVariantList> onFile = db.rows(
            QStringLiteral("SELECT Bhno FROM Batch WHERE LotNo = ? ORDER BY id LIMIT 1"), {lot});
        if (onFile.isEmpty()) {
            const auto key = batchKey(item->icode, bhno);
            // Catches a clash within the sheet itself: batch B1 with barcode 100 and later B1 with
            // 200 skips the second row, while a second B1 with 100 is kept.
            const bool otherPlanned =
                plannedBarcode.contains(key) && plannedBarcode.value(key) != lot;
            // No batch carries this row's barcode at this point, so a batch found by item and
            // number must have another one.
            if (otherPlanned || batchBarcode(db, item->icode, bhno)) {
                ui.tell(kAppTitle, ImportOtherBarcodeMessage(bhno, item->icode), Icon::Warning);
                ++out.skipped;
                continue;
            }
            plannedBarcode.insert(key, lot);
            k.fresh = true;
            kept << k;
            continue;
        }
        const QString fileBatch = NullText(onFile[0][0]);
        if (ui.ask(kAppTitle, ImportExistingQuestion(lot, bhno, fileBatch), Icon::Critical) !=
            Answer::Yes) {
            ++out.skipped;
            continue;
        }
        // The sheet's total and tax columns are not used on this route: the tax is the item's, and
        // AddProformaLine works out the total, the net rate and the item name itself.
        ProformaLineEntry& e = k.entry;
        e.tax = item->ptax;
        e.rate = number(cells, kImpRate);
        e.icode = item->icode;
        e.iname = cell(cells, kImpIName);
        e.srate = number(cells, kImpSRate);
        e.nrate = number(cells, kImpNRate);
        e.mrp = number(cells, kImpMrp);
        e.bhno = bhno;
        e.qty = number(cells, kImpQty);
        // The same check runs again in AddProformaLine. Doing it here lets the user hear the
        // reason before anything is written.
        if (const auto no = CheckProformaLine(db, h, e)) {
            ui.tell(kAppTitle, no->text, no->icon);
            ++out.skipped;
            continue;
        }
        if (const auto q = ProformaMrpQuestion(db, e))
            if (ui.ask(kAppTitle, *q, Icon::Question) != Answer::Yes) {
                ++out.skipped;
                continue;
            }
        kept << k;
    }
    if (kept.isEmpty()) return out;

    // The action: every kept row or none.
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            // The same two locks in the same order as AddProformaLine asks for when it is called
            // from within this action.
            uow.lock({locks::documentSeries(QStringLiteral("PerForma"), kProformaPurchaseSr),
                      locks::lotNumber()});
            // The result lives outside the action's body, so its counts start afresh each time the
            // body runs.
            out.written = 0;
            out.refused = Warnings();
            // The rows go among the workstation's own lines (a saved
            // document's working copy): the stored document changes at its save.
            for (const Kept& k : kept) {
                if (k.fresh) {
                    // Another workstation may have made the batch meanwhile.
                    const QString bhno = cell(k.cells, kImpBhno);
                    // Finding the batch with this row's own barcode is fine: an earlier row of the
                    // same sheet may just have made it. Another barcode refuses this row only and
                    // the rest go on.
                    const auto lot = batchBarcode(db, k.item.icode, bhno);
                    if (lot && !sameText(*lot, cell(k.cells, kImpLotNo))) {
                        out.refused.add(ImportOtherBarcodeMessage(bhno, k.item.icode));
                        continue;
                    }
                    writeFresh(db, uow, h, computer, k);
                    ++out.written;
                    continue;
                }
                // A refusal comes back as a value and leaves the other rows standing; an AppError
                // leaves the loop and undoes them all.
                const auto r = AddProformaLine(db, h, p, computer, k.entry);
                if (const auto* no = std::get_if<ProformaRefusal>(&r))
                    out.refused.add(no->text);
                else
                    ++out.written;
            }
        });
    } catch (const AppError& e) {
        // Nothing was kept, so counts gathered before the failure must not be reported. `skipped`
        // stays, as it belongs to the pass.
        out.written = 0;
        out.refused = Warnings();
        out.error = e.text();
    }
    return out;
}

ImportResult ImportProformaFile(const Db& db, const ProformaHeader& h, const Parameters& p,
                                const QString& computer, const QString& path, Prompts& ui) {
    ImportResult out;
    ImportSheet sheet;
    try {
        sheet = ReadImportSheet(path);
    } catch (const AppError& e) {
        out.error = e.text();
        ui.tell(kAppTitle, QStringLiteral("Error :") + out.error, Icon::Critical);
        return out;
    }
    return ImportProformaSheet(db, h, p, computer, sheet.rows, ui);
}

ImportResult ImportProformaSheet(const Db& db, const ProformaHeader& h, const Parameters& p,
                                 const QString& computer, const QList<QStringList>& rows,
                                 Prompts& ui) {
    ImportResult out = ImportProformaRows(db, h, p, computer, rows, ui);
    // Told after the action has ended, so no message waits for the user while locks are held.
    for (const QString& t : out.refused.texts()) ui.tell(kAppTitle, t, Icon::Critical);
    if (!out.error.isEmpty())
        ui.tell(kAppTitle,
                out.error == kImportNoParty || out.error == kProformaLocked
                    ? out.error
                    : QStringLiteral("Error :") + out.error,
                Icon::Critical);
    return out;
}
