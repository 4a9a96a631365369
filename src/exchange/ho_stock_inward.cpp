/*
 * Brings a head office transfer into the branch's stock and checks scanned barcodes against its
 * lines. LoadHoDocument reads the lines from the server, flags the barcodes the branch has already
 * received and decides whether an import may start. ImportHoDocument reads the lines afresh,
 * settles a batch for each before anything is written, then books the receipt, new batches and
 * stock in one action on the branch. The server is only read. Each received line carries the head
 * office's document number in SBILLNO, which is how a second import is recognised. The scan check
 * works purely on counts in memory.
 */
#include "exchange/ho_stock_inward.h"

#include <QPair>
#include <QSet>
#include <optional>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "db/series_locks.h"
#include "inventory/stock_transfer.h"
#include "masters/batch_service.h"
#include "posting/stock_recompute.h"

namespace {

// A transfer counts once it is saved: a head-office workstation's draft is its own.
const QString kHoLineSelect =
    QStringLiteral(
        "SELECT LotNo, ICode, Iname, Bhno, STYLE, Colour, SSize, COMPANY, FIT, MRP, Qnty, Rate, "
        "Total, UNIT, Tax, EXP, MFG, Srno, id, Vdate, NetPRate, NetPAmt, NetSRate, NetSAmt "
        "FROM Sld WHERE Billno = ? AND GODOWN = ? AND Rec_Type = 'Y' AND ") +
    SavedLineSql() + QStringLiteral(" ORDER BY id");

// Columns are taken by position, so the order here must follow kHoLineSelect. Rates and amounts
// stay as variants, which keeps Null distinct from zero until the import turns them into numbers.
HoLine hoLineRow(const QVariantList& r) {
    HoLine l;
    l.lotNo = NullText(r[0]);
    l.icode = NullText(r[1]);
    l.iname = NullText(r[2]);
    l.bhno = NullText(r[3]);
    l.style = NullText(r[4]);
    l.colour = NullText(r[5]);
    l.size = NullText(r[6]);
    l.company = NullText(r[7]);
    l.fit = NullText(r[8]);
    l.mrp = r[9];
    l.qty = NullVal(r[10]);
    l.rate = r[11];
    l.total = r[12];
    l.unit = NullText(r[13]);
    l.tax = NullText(r[14]);
    l.exp = NullText(r[15]);
    l.mfg = NullText(r[16]);
    l.srno = r[17];
    l.id = r[18];
    l.vdate = r[19].toDate();
    if (!l.vdate.isValid()) l.vdate = QDate::fromString(NullText(r[19]).left(10), Qt::ISODate);
    l.netPRate = r[20];
    l.netPAmt = r[21];
    l.netSRate = r[22];
    l.netSAmt = r[23];
    return l;
}

// The document number is matched as given, so callers trim it first. Only lines addressed to this
// branch code are returned, and a document meant for another branch therefore looks empty.
QList<HoLine> hoDocumentLines(const Db& server, const QString& branchCode,
                              const QString& document) {
    QList<HoLine> out;
    for (const QVariantList& r : server.rows(kHoLineSelect, {document, branchCode}))
        out << hoLineRow(r);
    return out;
}

// Lot numbers of the document the branch already holds.
QSet<QString> hoReceivedLots(const Db& branch, const QString& document) {
    // Looks for the lines ImportHoDocument writes: type X, godown MAIN, with the head office's
    // number in SBILLNO. A change to those values in the INSERT must be made here too, or received
    // documents would pass as new.
    QSet<QString> out;
    for (const QVariantList& r : branch.rows(
             QStringLiteral("SELECT LotNo FROM Sld WHERE Rec_Type = 'X' AND SBILLNO = ? AND "
                            "GODOWN = 'MAIN'"),
             {document}))
        out.insert(NullText(r[0]));
    return out;
}

// An empty result means that nothing has been received and the import may go on. With 5 lines, 5
// received gives the "all received" text, 2 received gives the partial text with 5 and 2, and 0
// gives nothing.
QString hoVerdict(int lines, int received) {
    if (lines > 0 && received == lines) return kHoAllReceived;
    if (received > 0)
        return QStringLiteral("Some transaction already imported: %1\ralready imported Items: %2")
            .arg(lines)
            .arg(received);
    return {};
}

struct HoServerBatch {
    QString icode, bhno, iname, lotNo, stax, pcode, billno, size, colour, exp, mfg, style, brand,
        fit;
    double mrp = 0, srate = 0, prate = 0, nrate = 0;
};

// If several server batches share the barcode, the one with the lowest id is used. No value means
// the server has no batch for it.
std::optional<HoServerBatch> hoServerBatch(const Db& server, const QString& lotNo) {
    const QList<QVariantList> rs = server.rows(
        QStringLiteral("SELECT ICode, Bhno, IName, Mrp, SRate, PRate, NRate, LotNo, STax, PCode, "
                       "BILLNO, SSize, Colour, EXP, MFG, STYLE, BRAND, FIT FROM Batch "
                       "WHERE LotNo = ? ORDER BY id LIMIT 1"),
        {lotNo});
    if (rs.isEmpty()) return std::nullopt;
    const QVariantList& r = rs.first();
    HoServerBatch b;
    b.icode = NullText(r[0]);
    b.bhno = NullText(r[1]);
    b.iname = NullText(r[2]);
    b.mrp = NullVal(r[3]);
    b.srate = NullVal(r[4]);
    b.prate = NullVal(r[5]);
    b.nrate = NullVal(r[6]);
    b.lotNo = NullText(r[7]);
    b.stax = NullText(r[8]);
    b.pcode = NullText(r[9]);
    b.billno = NullText(r[10]);
    b.size = NullText(r[11]);
    b.colour = NullText(r[12]);
    b.exp = NullText(r[13]);
    b.mfg = NullText(r[14]);
    b.style = NullText(r[15]);
    b.brand = NullText(r[16]);
    b.fit = NullText(r[17]);
    return b;
}

// What the import does with one line, settled before anything is written.
struct HoLinePlan {
    HoLine line;
    QString bhno;                        // the branch batch it books to
    std::optional<HoServerBatch> batch;  // set: a batch to create
};

}  // namespace

// The company id is bound as a number, so text that is not a number is looked up as 0.
QString HoBranchCode(const Db& mainDb, const QString& companyId) {
    return NullText(mainDb.scalar(
                        QStringLiteral("SELECT BRANCHID FROM MComp WHERE CompanyID = ? LIMIT 1"),
                        {companyId.toLongLong()}))
        .trimmed();
}

// Writes nothing. An import is allowed only when no message was set, so any text added here also
// blocks it.
HoDocument LoadHoDocument(const Db& server, const Db& branch, const QString& branchCode,
                          const QString& document) {
    HoDocument d;
    d.lines = hoDocumentLines(server, branchCode, document.trimmed());
    const QSet<QString> received = hoReceivedLots(branch, document.trimmed());
    // The single equals sign is intended: it stores the flag on the line and counts it in the same
    // step. Lines are counted, not distinct barcodes.
    for (HoLine& l : d.lines)
        if ((l.received = received.contains(l.lotNo))) ++d.receivedCount;
    if (d.lines.isEmpty()) {
        d.message = kHoNoLinesForBranch;
        return d;
    }
    d.message = hoVerdict(d.lines.size(), d.receivedCount);
    d.canImport = d.message.isEmpty();
    return d;
}

// Every refusal returns a message with nothing booked. The progress callback is optional and is
// called inside the action, after each line, with the lines done and the total.
HoImportOutcome ImportHoDocument(const Db& server, const Db& branch, const QString& branchCode,
                                 const QString& document,
                                 const std::function<void(int, int)>& progress) {
    HoImportOutcome out;
    const QString doc = document.trimmed();
    const QList<HoLine> lines = hoDocumentLines(server, branchCode, doc);
    if (lines.isEmpty()) {
        out.message = kHoNoLinesForBranch;
        return out;
    }

    // Checks: every barcode books to a batch of its own item.
    QList<HoLinePlan> plan;
    for (const HoLine& l : lines) {
        // The line's own batch number is the starting point. It stays if neither the branch nor
        // the server has a batch with this barcode.
        HoLinePlan p{l, l.bhno, std::nullopt};
        const QList<QVariantList> held = branch.rows(
            QStringLiteral("SELECT ICode, IName, Bhno FROM Batch WHERE LotNo = ? ORDER BY id"),
            {l.lotNo});
        if (held.isEmpty()) {
            p.batch = hoServerBatch(server, l.lotNo);
            // The branch lacks the barcode but may hold the same item and batch number under a
            // different one. Creating the batch would then give one item and batch two barcodes,
            // so the whole import is refused.
            if (p.batch &&
                branch
                    .scalar(
                        QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                        {p.batch->icode, p.batch->bhno})
                    .isValid()) {
                out.message =
                    QStringLiteral("The batch %1 of this item already has another barcode.")
                        .arg(p.batch->bhno);
                return out;
            }
            if (p.batch) p.bhno = p.batch->bhno;
        } else {
            QString chosen;
            // The first batch of the same item is taken, and a later one replaces it only if its
            // number equals the line's. With B1 and B2 held and B2 on the line, B1 is chosen first
            // and then B2; with B7 on the line, B1 stays.
            for (const QVariantList& h : held)
                if (NullText(h[0]).compare(l.icode, Qt::CaseInsensitive) == 0 &&
                    (chosen.isEmpty() || NullText(h[2]).compare(l.bhno, Qt::CaseInsensitive) == 0))
                    chosen = NullText(h[2]);
            // The barcode is held, but only by other items. The message describes the first of
            // them.
            if (chosen.isNull()) {
                const QVariantList& o = held.first();
                out.message = kOtherProductBarcode + QStringLiteral("\rITEM CODE:") +
                              NullText(o[0]) + QStringLiteral("\rITEM NAME:") + NullText(o[1]) +
                              QStringLiteral("\rBATCH:") + NullText(o[2]);
                return out;
            }
            p.bhno = chosen;
        }
        plan << p;
    }

    return RunAction(branch, [&](UnitOfWork& uow) {
        // The document lock makes two workstations importing the same document take turns, which
        // the repeated check below relies on. The other two cover the receipt's series and the
        // barcode numbers.
        uow.lock({locks::documentSeries(QStringLiteral("Sld"), QStringLiteral("X")),
                  locks::lookupKey(QStringLiteral("HO.DOC"), doc), locks::lotNumber()});
        HoImportOutcome r;
        // Under the document's lock: another workstation may have received it.
        const QSet<QString> received = hoReceivedLots(branch, doc);
        int already = 0;
        for (const HoLinePlan& p : plan)
            if (received.contains(p.line.lotNo)) ++already;
        // One line already received is enough to refuse the whole document; a partly received one
        // is not completed here.
        if (already > 0) {
            r.message = hoVerdict(plan.size(), already);
            return r;
        }
        // Taken after the check above, so a refused document uses up no receipt number.
        r.number = TakeTransferNumber(branch, uow, TransferKind::In, QString());
        // The receipt and the batches whose rates it writes are claimed first:
        // an opening stock entry held on a screen is refused at its save.
        ClaimForWriter(branch, guarded::stockIn(), TransferKindCode(TransferKind::In), r.number);
        {
            QList<DocumentKey> batches;
            for (const HoLinePlan& p : plan)
                if (p.batch) batches.append({p.batch->icode, p.batch->bhno});
            ClaimForWriters(branch, guarded::openingStock(), batches);
        }
        QList<QPair<QString, QString>> touched;
        int srno = 0;
        for (const HoLinePlan& p : plan) {
            const HoLine& l = p.line;
            // Lines are renumbered from 1 in the order they were read; the head office's own line
            // numbers are not carried over.
            ++srno;
            if (p.batch) {
                const HoServerBatch& b = *p.batch;
                BatchRequest q;
                q.caller = BatchCaller::StockTransferIn;
                q.bhno = b.bhno;
                q.icode = b.icode;
                q.iname = b.iname;
                q.mrp = b.mrp;
                q.srate = b.srate;
                q.nrate = b.nrate;
                q.prate = b.prate;
                q.tax = b.stax;
                q.batchType = QStringLiteral("X");
                q.date = l.vdate;
                q.docNo = b.billno;
                q.acno = b.pcode;
                q.size = b.size;
                q.colour = b.colour;
                q.style = b.style;
                q.brand = b.brand;
                q.fit = b.fit;
                q.mfg = b.mfg;
                q.exp = b.exp;
                q.godown = QString();
                // The new batch is given the head office's barcode, the same one the line stores
                // in LotNo, so that the two can be matched.
                q.typedBarcode = b.lotNo;
                WriteBatchNew_StorePro(branch, uow, q);
            }
            // The quantity is bound twice, as Qnty and as STKIN, with STKOUT fixed at 0. The last
            // value, the head office's number, goes into SBILLNO, where hoReceivedLots finds it.
            branch.exec(
                QStringLiteral(
                    "INSERT INTO Sld (Billno, Vdate, ICode, Iname, Acno, Acname, Qnty, Rate, Disc, "
                    "Total, Tax, Srno, Rec_Type, Bhno, Free, STKIN, STKOUT, SR, LotNo, ACTYPE, "
                    "SSize, MRP, IDISC, Colour, EXP, MFG, LotDisc, NetPRate, NetPAmt, NetSRate, "
                    "NetSAmt, STYLE, COMPANY, FIT, GODOWN, UNIT, SBILLNO) VALUES (?, ?, ?, ?, '', "
                    "'', ?, ?, 0, ?, ?, ?, 'X', ?, 0, ?, 0, 'X', ?, 'X', ?, ?, 0, ?, ?, ?, 0, ?, "
                    "?, "
                    "?, ?, ?, ?, ?, 'MAIN', ?, ?)"),
                {r.number,
                 SqlDateParam(l.vdate),
                 l.icode,
                 l.iname,
                 l.qty,
                 NullVal(l.rate),
                 NullVal(l.total),
                 l.tax,
                 srno,
                 p.bhno,
                 l.qty,
                 l.lotNo,
                 l.size,
                 NullVal(l.mrp),
                 l.colour,
                 l.exp,
                 l.mfg,
                 NullVal(l.netPRate),
                 NullVal(l.netPAmt),
                 NullVal(l.netSRate),
                 NullVal(l.netSAmt),
                 l.style,
                 l.company,
                 l.fit,
                 l.unit,
                 doc});
            touched.append({l.icode, p.bhno});
            if (progress) progress(srno, plan.size());
        }
        // Runs once after the loop because the stock of the touched items and batches must take in
        // all the new lines.
        UpdateDocumentStock(branch, touched);
        r.ok = true;
        r.lines = plan.size();
        r.message = QStringLiteral("Import process done");
        return r;
    });
}

// --- Scan check ---

double HoScanCheck::documentQty() const {
    double sum = 0;
    for (const HoLine& l : document_) sum += l.qty;
    return sum;
}

double HoScanCheck::scannedQty() const {
    double sum = 0;
    for (const HoScanRow& r : rows_) sum += r.scanned;
    return sum;
}

bool HoScanCheck::qtyMatches() const { return documentQty() == scannedQty(); }

// Compares document lines with distinct barcodes scanned, so a barcode scanned three times counts
// as one record.
QString HoScanCheck::recordsLabel() const {
    return QStringLiteral("Varify Records :%1 = %2").arg(document_.size()).arg(rows_.size());
}

QString HoScanCheck::qtyLabel() const {
    return QStringLiteral("Varify Qty :%1 = %2").arg(documentQty()).arg(scannedQty());
}

// Rebuilds every mark from scratch. For a line of 3 pieces, 2 scans leave no mark, 3 give Matched
// and 4 give Over.
void HoScanCheck::mark() {
    for (HoScanRow& r : rows_) {
        r.mark = HoScanRow::Mark::None;
        for (const HoLine& l : document_)
            if (l.lotNo == r.line.lotNo) {
                if (r.scanned == l.qty)
                    r.mark = HoScanRow::Mark::Matched;
                else if (r.scanned > l.qty)
                    r.mark = HoScanRow::Mark::Over;
            }
    }
}

// One more scan of a barcode already counted must not pass the document.
bool HoScanCheck::totalsAllowOneMore() {
    mark();
    // The limit is the whole document's quantity, not the line's. With 5 on the document, a scan
    // after 4 is allowed (5 < 5 is false) and one after 5 is refused (5 < 6). A line of 2 can
    // therefore reach 3 and be marked Over while the total still has room.
    return !(documentQty() < scannedQty() + 1);
}

// Rows already scanned are searched before the document, so a repeated barcode raises its count
// instead of adding a second row. The totals check applies to such repeats; a first scan adds the
// line with a count of 1.
HoScanCheck::Result HoScanCheck::scan(const QString& barcode) {
    const QString code = barcode.trimmed();
    if (code.isEmpty()) return Result::Empty;
    for (HoScanRow& r : rows_)
        if (r.line.lotNo.trimmed() == code) {
            if (!totalsAllowOneMore()) return Result::Refused;
            r.scanned += 1;
            mark();
            return Result::Counted;
        }
    for (const HoLine& l : document_)
        if (l.lotNo.trimmed() == code) {
            rows_.append({l, 1});
            mark();
            return Result::Added;
        }
    return Result::NotOnDocument;
}
