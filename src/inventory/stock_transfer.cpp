#include "inventory/stock_transfer.h"

#include <QSet>
#include <tuple>

#include "billing/sale_bill.h"
#include "common/draft_batches.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_error.h"
#include "db/like.h"
#include "db/series_locks.h"
#include "inventory/store_master.h"
#include "masters/batch_service.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "posting/working_copy.h"
#include "posting/working_drafts.h"

namespace {

constexpr int kDigits = 7;

const QString kLineColumns = QStringLiteral(
    "id, LotNo, ICode, Iname, Bhno, STYLE, Colour, SSize, COMPANY, FIT, MRP, Qnty, Rate, Total, "
    "UNIT, Tax, EXP, MFG, Srno, Vdate, GODOWN, NetSRate, NetSAmt, NetPRate, NetPAmt, IRATE, "
    "ITotal");

TransferLine lineRow(const QVariantList& r) {
    TransferLine l;
    l.id = r[0].toLongLong();
    l.lotNo = NullText(r[1]);
    l.icode = NullText(r[2]);
    l.iname = NullText(r[3]);
    l.bhno = NullText(r[4]);
    l.style = NullText(r[5]);
    l.colour = NullText(r[6]);
    l.size = NullText(r[7]);
    l.brand = NullText(r[8]);
    l.fit = NullText(r[9]);
    l.mrp = NullVal(r[10]);
    l.qty = NullVal(r[11]);
    l.rate = NullVal(r[12]);
    l.total = NullVal(r[13]);
    l.unit = NullText(r[14]);
    l.tax = NullText(r[15]);
    l.exp = NullText(r[16]);
    l.mfg = NullText(r[17]);
    l.srno = r[18].toInt();
    l.vdate = r[19].toDate();
    if (!l.vdate.isValid()) l.vdate = QDate::fromString(NullText(r[19]).left(10), Qt::ISODate);
    l.godown = NullText(r[20]);
    l.netSRate = r[21];
    l.netSAmt = r[22];
    l.netPRate = r[23];
    l.netPAmt = r[24];
    l.iRate = r[25];
    l.iTotal = r[26];
    return l;
}

const QString kBatchSelect = QStringLiteral(
    "SELECT Batch.ICode, Batch.IName, Batch.Bhno, Batch.LotNo, Batch.SSize, Batch.Colour, "
    "Batch.Fit, Batch.Style, Batch.Company, Batch.Mfg, Batch.Exp, Batch.MRP, Batch.SRate, "
    "Batch.PRate, Batch.NRate, Product.PRate, Batch.PCode, Product.Packing, Product.STax, "
    "Batch.CurQty FROM Batch LEFT JOIN Product ON Product.ICode = Batch.ICode WHERE ");

TransferBatch batchRow(const QVariantList& r) {
    TransferBatch b;
    b.icode = NullText(r[0]);
    b.iname = NullText(r[1]);
    b.bhno = NullText(r[2]);
    b.lotNo = NullText(r[3]);
    b.size = NullText(r[4]);
    b.colour = NullText(r[5]);
    b.fit = NullText(r[6]);
    b.style = NullText(r[7]);
    b.brand = NullText(r[8]);
    b.mfg = NullText(r[9]);
    b.exp = NullText(r[10]);
    b.mrp = NullVal(r[11]);
    b.srate = NullVal(r[12]);
    b.prate = NullVal(r[13]);
    b.nrate = NullVal(r[14]);
    b.itemPRate = NullVal(r[15]);
    b.pcode = NullText(r[16]);
    b.unit = NullText(r[17]);
    b.tax = NullText(r[18]);
    b.curQty = NullVal(r[19]);
    return b;
}

bool isFull(const QString& number) { return number.size() > 1 + kDigits; }

// The lines the session sees (one value: the workstation): its own working
// lines (its draft, or its copy of the saved transfer). A session of no
// workstation writes its lines saved, and sees them so.
QString seenLines(const TransferSession& s) {
    return WorkingLinesSeenSql(TransferWorkingLines(s.kind), s.computer.trimmed().isEmpty(),
                               QStringLiteral("Sld"));
}

// What a line written now carries as its workstation, and whether it is a
// line of a working copy.
QVariant lineComputer(const TransferSession& s) {
    if (s.computer.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    return s.computer;
}
QVariant lineWorkCopy(const TransferSession& s) {
    return s.stored ? QVariant(1) : QVariant(QMetaType(QMetaType::Int));
}

// A saved transfer changes on a working copy, which needs the workstation.
void requireCopy(const TransferSession& s) {
    if (s.stored && s.computer.trimmed().isEmpty())
        throw AppError(QStringLiteral("A working copy needs the workstation's name."));
}

// The batch a line books to: among the item's batches carrying the barcode,
// the one in the batch box, else the first.
struct LotBatch {
    QString icode, iname, bhno;
};
QList<LotBatch> batchesOfBarcode(const Db& db, const QString& barcode) {
    QList<LotBatch> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ICode, IName, Bhno FROM Batch WHERE LotNo = ? ORDER BY id"),
                 {barcode}))
        out << LotBatch{NullText(r[0]), NullText(r[1]), NullText(r[2])};
    return out;
}

}  // namespace

QString TransferKindCode(TransferKind k) {
    return k == TransferKind::Out ? QStringLiteral("Y") : QStringLiteral("X");
}

GuardedKind TransferGuard(TransferKind k) {
    return k == TransferKind::Out ? guarded::stockOut() : guarded::stockIn();
}

const WorkingLineKind& TransferWorkingLines(TransferKind k) {
    static const auto make = [](const char* code) {
        WorkingLineKind w;
        w.recTypes = {QString::fromLatin1(code)};
        return w;
    };
    static const WorkingLineKind out = make("Y"), in = make("X");
    return k == TransferKind::Out ? out : in;
}

LockKey TransferSeriesLock(TransferKind k) {
    return locks::documentSeries(QStringLiteral("Sld"), TransferKindCode(k));
}

DocumentNumbering TransferNumbering(TransferKind k) {
    DocumentNumbering n;
    n.table = QStringLiteral("Sld");
    n.series = TransferKindCode(k);
    n.width = kDigits;
    n.numberColumn = QStringLiteral("Billno");
    n.seriesColumn = QStringLiteral("Rec_Type");
    return n;
}

QString NextTransferNumber(const Db& db, TransferKind k) {
    const QString next = NextDocumentNumber(db, TransferNumbering(k));
    if (isFull(next)) throw AppError(QStringLiteral("number series is full"));
    return next;
}

QString TakeTransferNumber(const Db& db, UnitOfWork& uow, TransferKind k, const QString& shown) {
    const QString n = TakeDocumentNumber(db, uow, TransferNumbering(k), shown, {}, {});
    if (isFull(n)) throw AppError(QStringLiteral("number series is full"));
    return n;
}

void OpenTransfer(const Db& db, TransferSession& s, const QString& number) {
    s.number = number.trimmed();
    s.stored = s.started = false;
    s.stamp.reset();
    if (s.number.isEmpty()) return;
    const QString kind = TransferKindCode(s.kind);
    const int stamp = ReadDocumentStamp(db, TransferGuard(s.kind), kind, s.number);
    const WorkingLineKind& w = TransferWorkingLines(s.kind);
    s.stored =
        db.scalar(QStringLiteral("SELECT 1 FROM Sld WHERE Billno = ? AND Rec_Type = ? AND ") +
                      SavedDocumentLineSql(w, QStringLiteral("Sld")) + QStringLiteral(" LIMIT 1"),
                  {s.number, kind})
            .isValid();
    if (s.stored) {
        s.stamp = stamp;
        s.started = true;
        if (!s.computer.trimmed().isEmpty())
            OpenWorkingCopy(db, TransferSeriesLock(s.kind), w, kind, s.number, s.computer);
        return;
    }
    s.started =
        !s.computer.trimmed().isEmpty() && HasWorkingDraft(db, w, kind, s.computer, s.number);
}

QString NewTransferNumber(const Db& db, TransferKind k, const QString& computer) {
    return NewWorkingNumber(db, TransferSeriesLock(k), TransferWorkingLines(k), TransferKindCode(k),
                            computer, [&] { return NextTransferNumber(db, k); });
}

bool TransferChanged(const Db& db, const TransferSession& s) {
    if (s.computer.trimmed().isEmpty() || s.number.trimmed().isEmpty()) return false;
    const WorkingLineKind& w = TransferWorkingLines(s.kind);
    const QString kind = TransferKindCode(s.kind);
    if (s.stored) return WorkingCopyDiffers(db, w, kind, s.number, s.computer);
    return HasWorkingDraft(db, w, kind, s.computer, s.number);
}

void LeaveTransfer(const Db& db, TransferSession& s) {
    if (s.computer.trimmed().isEmpty() || s.number.trimmed().isEmpty() || !s.started) return;
    const WorkingLineKind& w = TransferWorkingLines(s.kind);
    const QString kind = TransferKindCode(s.kind);
    if (s.stored) {
        DropWorkingCopy(db, TransferSeriesLock(s.kind), w, kind, s.number, s.computer);
        return;
    }
    DiscardWorkingDraft(db, TransferSeriesLock(s.kind), w, kind, s.computer, s.number);
    s.started = false;
}

TransferOutcome AddTransferLine(const Db& db, TransferSession& s, const TransferEntry& e) {
    using F = TransferOutcome::Focus;
    TransferOutcome out;
    if (!StoreExists(db, e.store)) {
        out.message = QStringLiteral("Invalid Store / Branch !!");
        out.focus = F::Store;
        return out;
    }
    out.focus = F::Barcode;
    const QString icode = e.icode.trimmed();
    if (icode.isEmpty() ||
        !db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE ICode = ? LIMIT 1"), {icode})
             .isValid()) {
        out.message = QStringLiteral("Invalid Product !!");
        return out;
    }
    const QString barcode = e.barcode.trimmed();
    if (barcode.isEmpty()) {
        out.message = QStringLiteral("Invalid Barcode !!");
        return out;
    }
    for (const auto& [kind, value, caption, box] :
         {std::tuple{FigureKind::SaleQuantity, e.qty, "Qty", F::Qty},
          std::tuple{FigureKind::Rate, e.rate, "Rate", F::Rate},
          std::tuple{FigureKind::Amount, e.total, "Amount", F::Amount},
          std::tuple{FigureKind::Amount, e.qty * e.rate, "Amount", F::Qty},
          std::tuple{FigureKind::Rate, e.mrp, "MRP", F::Mrp}})
        if (const auto no = FigureRefusal(kind, value, QLatin1String(caption))) {
            out.message = *no;
            out.focus = box;
            return out;
        }
    const QString kind = TransferKindCode(s.kind);
    const bool in = s.kind == TransferKind::In;

    // The batch the line books to.
    QString bhno = e.bhno.trimmed();
    bool newBatch = false;
    {
        const QList<LotBatch> found = batchesOfBarcode(db, barcode);
        if (found.isEmpty()) {
            if (!in) {
                out.message = QStringLiteral("Invalid Barcode !!");
                return out;
            }
            newBatch = true;
        } else {
            QList<LotBatch> mine;
            for (const LotBatch& b : found)
                if (b.icode.compare(icode, Qt::CaseInsensitive) == 0) mine << b;
            if (mine.isEmpty()) {
                const LotBatch& o = found.first();
                out.message = in ? kOtherProductBarcode + QStringLiteral("\rITEM CODE:") + o.icode +
                                       QStringLiteral("\rITEM NAME:") + o.iname +
                                       QStringLiteral("\rBATCH:") + o.bhno
                                 : QStringLiteral("Invalid Barcode !!");
                return out;
            }
            QString chosen = mine.first().bhno;
            for (const LotBatch& b : mine)
                if (b.bhno.compare(bhno, Qt::CaseInsensitive) == 0) chosen = b.bhno;
            bhno = chosen;
        }
    }
    if (newBatch &&
        db.scalar(QStringLiteral("SELECT 1 FROM Batch WHERE ICode = ? AND Bhno = ? LIMIT 1"),
                  {icode, bhno})
            .isValid()) {
        // The batch service would overwrite that batch; it keeps its own barcode.
        out.message =
            QStringLiteral("The batch %1 of this item already has another barcode.").arg(bhno);
        return out;
    }

    requireCopy(s);
    TransferSession next = s;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            QList<LockKey> keys{TransferSeriesLock(s.kind)};
            if (newBatch) keys << locks::lotNumber();
            uow.lock(keys);
            next = s;
            if (!next.started) {
                next.number = TakeTransferNumber(db, uow, s.kind, s.number);
                next.started = true;
            }
            QList<QPair<QString, QString>> touched{{icode, bhno}};
            if (newBatch) {
                BatchRequest r;
                r.caller = BatchCaller::StockTransferIn;
                r.bhno = bhno;
                r.icode = icode;
                r.iname = e.iname;
                r.mrp = e.mrp;
                r.srate = e.heldSRate;
                r.nrate = e.heldNRate;
                r.prate = e.rate;
                r.tax = e.tax;
                r.batchType = QStringLiteral("X");
                r.date = e.date;
                r.docNo = next.number;
                r.acno = e.heldPCode;
                r.size = e.size;
                r.colour = e.colour;
                r.style = e.style;
                r.brand = e.brand;
                r.fit = e.fit;
                r.mfg = e.mfg;
                r.exp = e.exp;
                r.godown = QString();
                r.typedBarcode = barcode;
                // Kept in the draft's journal: lines left unsaved take the batch away.
                JournalDraftBatchWrite(
                    db, DraftOwner{&TransferWorkingLines(s.kind), kind, next.number, next.computer},
                    icode, bhno, [&] { WriteBatchNew_StorePro(db, uow, r); });
            }
            // The line books to a batch the item has (one deleted since it was
            // read is not written).
            bhno = RequireStoredBatch(db, icode, bhno);
            const QList<QVariantList> line =
                db.rows(QStringLiteral("SELECT id, Qnty, ICode, Bhno FROM Sld WHERE Billno = ? AND "
                                       "Rec_Type = ? AND LotNo = ? AND ") +
                            seenLines(next) + QStringLiteral(" ORDER BY id LIMIT 1"),
                        {next.number, kind, barcode, next.computer});
            if (!line.isEmpty()) {
                const double qty = NullVal(line[0][1]) + e.qty;
                const double total = e.rate * qty;
                touched << qMakePair(NullText(line[0][2]), NullText(line[0][3]));
                db.execCount(
                    QStringLiteral(
                        "UPDATE Sld SET Vdate = ?, ICode = ?, Iname = ?, Bhno = ?, Qnty = ?, Rate "
                        "= ?, "
                        "Total = ?, STKIN = ?, STKOUT = ?, Free = 0, Disc = 0, Acno = '', Acname = "
                        "'', "
                        "Tax = ?, UNIT = ?, SSize = ?, Colour = ?, STYLE = ?, COMPANY = ?, FIT = "
                        "?, "
                        "EXP = ?, MFG = ?, NetSRate = ?, NetSAmt = ?, NetPRate = ?, NetPAmt = ?, "
                        "IRATE = ?, ITotal = ? WHERE id = ?"),
                    {SqlDateParam(e.date),
                     icode,
                     e.iname,
                     bhno,
                     qty,
                     e.rate,
                     total,
                     in ? qty : 0.0,
                     in ? 0.0 : qty,
                     e.tax,
                     e.unit,
                     e.size,
                     e.colour,
                     e.style,
                     e.brand,
                     e.fit,
                     e.exp,
                     e.mfg,
                     e.heldSRate,
                     e.heldSRate * qty,
                     e.heldNRate,
                     e.heldNRate * qty,
                     e.rate,
                     total,
                     line[0][0]});
            } else {
                const int srno =
                    db.scalar(
                          QStringLiteral("SELECT COALESCE(MAX(Srno), 0) FROM Sld WHERE Billno = ?"),
                          {next.number})
                        .toInt() +
                    1;
                db.exec(
                    QStringLiteral(
                        "INSERT INTO Sld (Billno, Rec_Type, LotNo, Vdate, GODOWN, ICode, Iname, "
                        "Bhno, "
                        "Qnty, Rate, Total, STKIN, STKOUT, Free, Disc, IDISC, LotDisc, Acno, "
                        "Acname, "
                        "Tax, UNIT, Srno, SR, ACTYPE, MRP, SSize, Colour, STYLE, COMPANY, FIT, "
                        "EXP, "
                        "MFG, NetSRate, NetSAmt, NetPRate, NetPAmt, ComputerName, WorkCopy) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, '', '', ?, ?, ?, ?, "
                        "?, ?, "
                        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {next.number,
                     kind,
                     barcode,
                     SqlDateParam(e.date),
                     e.store.trimmed(),
                     icode,
                     e.iname,
                     bhno,
                     e.qty,
                     e.rate,
                     e.total,
                     in ? e.qty : 0.0,
                     in ? 0.0 : e.qty,
                     e.tax,
                     e.unit,
                     srno,
                     kind,
                     kind,
                     e.mrp,
                     e.size,
                     e.colour,
                     e.style,
                     e.brand,
                     e.fit,
                     e.exp,
                     e.mfg,
                     e.heldSRate,
                     e.heldSRate * e.qty,
                     e.heldNRate,
                     e.heldNRate * e.qty,
                     lineComputer(next),
                     lineWorkCopy(next)});
            }
            UpdateDocumentStock(db, touched);
        });
    } catch (const UnknownBatch& x) {
        out.message = x.text();
        return out;
    }
    s = next;
    out.ok = true;
    out.focus = F::Barcode;
    return out;
}

bool ChangeTransferQty(const Db& db, TransferSession& s, qint64 id, int delta) {
    const QString kind = TransferKindCode(s.kind);
    const bool in = s.kind == TransferKind::In;
    requireCopy(s);
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({TransferSeriesLock(s.kind)});
        const QList<QVariantList> r = db.rows(
            QStringLiteral("SELECT Qnty, Rate, ICode, Bhno FROM Sld WHERE id = ? AND Billno = ? "
                           "AND Rec_Type = ? AND ") +
                seenLines(s),
            {id, s.number, kind, s.computer});
        if (r.isEmpty()) return false;
        const double qty = NullVal(r[0][0]);
        if (delta < 0 && qty <= 1) return false;
        const double newQty = qty + delta;
        db.execCount(QStringLiteral("UPDATE Sld SET Qnty = ?, Total = ?, STKIN = ?, STKOUT = ? "
                                    "WHERE id = ?"),
                     {newQty, NullVal(r[0][1]) * newQty, in ? newQty : 0.0, in ? 0.0 : newQty, id});
        UpdateDocumentStock(db, {{NullText(r[0][2]), NullText(r[0][3])}});
        return true;
    });
}

bool DeleteTransferLine(const Db& db, TransferSession& s, qint64 id) {
    const QString kind = TransferKindCode(s.kind);
    requireCopy(s);
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({TransferSeriesLock(s.kind)});
        const QList<QVariantList> r =
            db.rows(QStringLiteral("DELETE FROM Sld WHERE id = ? AND Billno = ? AND "
                                   "Rec_Type = ? AND ") +
                        seenLines(s) + QStringLiteral(" RETURNING ICode, Bhno"),
                    {id, s.number, kind, s.computer});
        if (r.isEmpty()) return false;
        UpdateDocumentStock(db, {{NullText(r[0][0]), NullText(r[0][1])}});
        return true;
    });
}

TransferOutcome SaveTransfer(const Db& db, TransferSession& s, const QString& store,
                             const QDate& date, const QString& token) {
    TransferOutcome out;
    if (!StoreExists(db, store)) {
        out.message = QStringLiteral("Invalid Entry !!");
        out.focus = TransferOutcome::Focus::Store;
        return out;
    }
    out.ok = true;
    // An empty transfer writes nothing; its number stays on offer.
    if (!s.started) return out;
    requireCopy(s);
    const QString kind = TransferKindCode(s.kind);
    const WorkingLineKind& w = TransferWorkingLines(s.kind);
    TransferSession next = s;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            uow.lock({TransferSeriesLock(s.kind)});
            next = s;
            next.stamp = ClaimDocument(db, TransferGuard(s.kind), kind, next.number,
                                       s.stored ? s.stamp : std::nullopt, token);
            // Every line books to a batch its item has: one deleted since the
            // line was added refuses the save, nothing written.
            RequireStoredBatchesOfLines(
                db, QStringLiteral("Sld"),
                QStringLiteral("Billno = ? AND Rec_Type = ? AND ") + seenLines(next),
                {next.number.trimmed(), kind, next.computer});
            if (s.stored)
                PutWorkingCopyInPlace(db, w, kind, next.number, next.computer);
            else if (!next.computer.trimmed().isEmpty())
                MarkWorkingLinesSaved(db, w, kind, next.number, next.computer);
            next.stored = true;
            db.execCount(QStringLiteral("UPDATE Sld SET GODOWN = ?, Vdate = ? WHERE Billno = ? AND "
                                        "Rec_Type = ? AND ") +
                             SavedLineSql(),
                         {store.trimmed(), SqlDateParam(date), next.number, kind});
        });
    } catch (const UnknownBatch& e) {
        out.ok = false;
        out.message = e.text();
        return out;
    }
    s = next;
    return out;
}

void KeepTransferAsNew(const Db& db, TransferSession& s) {
    if (s.computer.trimmed().isEmpty())
        throw AppError(QStringLiteral("A working copy needs the workstation's name."));
    const QString kind = TransferKindCode(s.kind);
    const WorkingLineKind& w = TransferWorkingLines(s.kind);
    TransferSession next = s;
    RunAction(db, [&](UnitOfWork& uow) {
        next = s;
        next.number = TakeTransferNumber(db, uow, s.kind, QString());
        if (s.stored)
            WorkingCopyAsNew(db, w, kind, s.number, next.number, s.computer);
        else
            MoveWorkingLines(db, w, kind, s.computer, s.number, next.number);
        next.stored = false;
        next.started = true;
        next.stamp.reset();
    });
    s = next;
}

QList<TransferLine> TransferLines(const Db& db, const TransferSession& s) {
    QList<TransferLine> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT ") + kLineColumns +
                     QStringLiteral(" FROM Sld WHERE Billno = ? AND Rec_Type = ? AND ") +
                     seenLines(s) + QStringLiteral(" ORDER BY Srno, id"),
                 {s.number.trimmed(), TransferKindCode(s.kind), s.computer}))
        out << lineRow(r);
    return out;
}

std::optional<TransferLine> TransferLineById(const Db& db, const TransferSession& s, qint64 id) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT ") + kLineColumns +
                    QStringLiteral(" FROM Sld WHERE id = ? AND Billno = ? AND Rec_Type = ? AND ") +
                    seenLines(s),
                {id, s.number.trimmed(), TransferKindCode(s.kind), s.computer});
    if (r.isEmpty()) return std::nullopt;
    return lineRow(r.first());
}

std::optional<TransferBatch> TransferBatchByLot(const Db& db, const QString& barcode) {
    if (barcode.trimmed().isEmpty()) return std::nullopt;
    const QList<QVariantList> r =
        db.rows(kBatchSelect + QStringLiteral("Batch.LotNo = ? ORDER BY Batch.id LIMIT 1"),
                {barcode.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    return batchRow(r.first());
}

std::optional<TransferBatch> TransferBatchByCodeBatch(const Db& db, const QString& icode,
                                                      const QString& bhno) {
    const QList<QVariantList> r =
        db.rows(kBatchSelect +
                    QStringLiteral("Batch.ICode = ? AND Batch.Bhno = ? ORDER BY Batch.id LIMIT 1"),
                {icode.trimmed(), bhno.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    return batchRow(r.first());
}

namespace {
bool isDateText(const QString& t) {
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid() ||
           QDate::fromString(t.trimmed().left(10), Qt::ISODate).isValid();
}
void fillBatchDetails(TransferEntry& e, const TransferBatch& b) {
    e.icode = b.icode;
    e.iname = b.iname;
    e.bhno = b.bhno;
    e.barcode = b.lotNo;
    e.mrp = b.mrp;
    e.size = b.size;
    e.colour = b.colour;
    e.fit = b.fit;
    e.style = b.style;
    e.brand = b.brand;
    if (isDateText(b.exp)) e.exp = b.exp;
    if (isDateText(b.mfg)) e.mfg = b.mfg;
    e.unit = b.unit;
    e.heldSRate = b.srate;
    e.heldNRate = b.nrate;
    e.heldPCode = b.pcode;
}
}  // namespace

void FillEntryFromBatch(TransferEntry& e, const TransferBatch& b) {
    fillBatchDetails(e, b);
    e.tax = b.tax;
    e.rate = b.prate > 0 ? b.prate : b.itemPRate;
    e.qty = 1;
    e.total = e.qty * e.rate;
}

std::optional<TransferEntry> ScaleEntry(const Db& db, const TransferEntry& base,
                                        const QString& barcode, const QString& prefix,
                                        int iCodeLength, int weightLength) {
    const std::optional<ScaleReading> scale =
        ReadScaleBarcode(db, barcode.trimmed(), prefix, iCodeLength, weightLength);
    if (!scale) return std::nullopt;
    const QList<QVariantList> r = db.rows(
        kBatchSelect + QStringLiteral("Batch.ICode = ? ORDER BY Batch.id LIMIT 1"), {scale->icode});
    if (r.isEmpty()) return std::nullopt;
    const TransferBatch b = batchRow(r.first());
    TransferEntry e = base;
    fillBatchDetails(e, b);
    // The scale's batch carries its own sale tax code.
    e.tax = NullText(db.scalar(QStringLiteral("SELECT STax FROM Batch WHERE ICode = ? ORDER BY "
                                              "id LIMIT 1"),
                               {scale->icode}));
    e.unit = scale->unit;
    e.rate = scale->srate;
    e.qty = scale->qty.toDouble();
    e.total = e.qty * e.rate;
    return e;
}

QList<DailyTransferRow> DailyTransferList(const Db& db, TransferKind k, const QDate& from,
                                          const QDate& upto, const QString& filter) {
    QString sql = QStringLiteral(
                      "SELECT Billno, Vdate, LotNo, ICode, Iname, Bhno, STYLE, Colour, SSize, "
                      "COMPANY, FIT, MRP, "
                      "Qnty, Rate, Total, UNIT, Tax, EXP, MFG, Srno, id, GODOWN FROM Sld WHERE "
                      "Vdate >= ? AND "
                      "Vdate <= ? AND Rec_Type = ? AND ") +
                  SavedLineSql();
    QVariantList params{SqlDateParam(from), SqlDateParam(upto), TransferKindCode(k)};
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" AND (") + LikeSql(db.engine(), QStringLiteral("Iname")) +
               QStringLiteral(" OR ") + LikeSql(db.engine(), QStringLiteral("GODOWN")) +
               QStringLiteral(")");
        const QString p = LikePattern(filter, LikeMatch::StartsWith);
        params << p << p;
    }
    sql += QStringLiteral(" ORDER BY Vdate, Billno, id");
    QList<DailyTransferRow> out;
    for (const QVariantList& r : db.rows(sql, params)) {
        DailyTransferRow d;
        d.billno = NullText(r[0]);
        d.vdate = r[1].toDate();
        if (!d.vdate.isValid()) d.vdate = QDate::fromString(NullText(r[1]).left(10), Qt::ISODate);
        d.lotNo = NullText(r[2]);
        d.icode = NullText(r[3]);
        d.iname = NullText(r[4]);
        d.bhno = NullText(r[5]);
        d.style = NullText(r[6]);
        d.colour = NullText(r[7]);
        d.size = NullText(r[8]);
        d.brand = NullText(r[9]);
        d.fit = NullText(r[10]);
        d.mrp = r[11];
        d.qty = NullVal(r[12]);
        d.rate = r[13];
        d.total = r[14];
        d.unit = NullText(r[15]);
        d.tax = NullText(r[16]);
        d.exp = NullText(r[17]);
        d.mfg = NullText(r[18]);
        d.srno = r[19];
        d.id = r[20].toLongLong();
        d.godown = NullText(r[21]);
        out << d;
    }
    return out;
}

namespace {
TransferItem itemRow(const QVariantList& r) {
    return {NullText(r[0]), NullText(r[1]), NullText(r[2]), NullText(r[3]), NullVal(r[4])};
}
}  // namespace

QList<TransferItem> TransferItemList(const Db& db, const QString& nameStart) {
    QString sql = QStringLiteral("SELECT ICode, IName, Packing, STax, SRate FROM Product");
    QVariantList params;
    if (!nameStart.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + LikeSql(db.engine(), QStringLiteral("IName"));
        params << LikePattern(nameStart, LikeMatch::StartsWith);
    }
    sql += QStringLiteral(" ORDER BY IName, id LIMIT 500");
    QList<TransferItem> out;
    for (const QVariantList& r : db.rows(sql, params)) out << itemRow(r);
    return out;
}

std::optional<TransferItem> TransferItemByName(const Db& db, const QString& name) {
    const QList<QVariantList> r = db.rows(
        QStringLiteral("SELECT ICode, IName, Packing, STax, SRate FROM Product WHERE IName = ? "
                       "ORDER BY IName, id LIMIT 1"),
        {name.trimmed()});
    if (r.isEmpty()) return std::nullopt;
    return itemRow(r.first());
}

QList<TransferBatch> TransferBatchList(const Db& db, const QString& icode) {
    QList<TransferBatch> out;
    for (const QVariantList& r :
         db.rows(kBatchSelect + QStringLiteral("Batch.ICode = ? ORDER BY Batch.Bhno, Batch.id"),
                 {icode.trimmed()}))
        out << batchRow(r);
    return out;
}

QStringList TransferStoreCodes(const Db& db) {
    QStringList out;
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT CODE FROM GND ORDER BY CODE")))
        out << NullText(r[0]);
    return out;
}
