/*
 * Corrects batch stock to a counted quantity by storing signed differences as Sld lines of
 * Rec_Type 'A'. An AdjSession is opened on a number, gains and loses lines among the workstation's
 * working lines, and is then saved, left or carried to a new number. Its stored flag picks the
 * path: a new document's lines are a draft that counts in stock, while a stored one is edited
 * through a copy that does not. Adding, saving and renumbering run as one action and change the
 * session after it succeeds, so a refusal leaves the document on screen as it was.
 */
#include "inventory/stock_adjustment.h"

#include <tuple>

#include "common/clock.h"
#include "common/figure_limits.h"
#include "common/grid_export.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/series_locks.h"
#include "inventory/stock_pick.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "posting/working_copy.h"
#include "posting/working_drafts.h"
#include "reports/grid_staging.h"

namespace {

// "Sld.Billno = ? AND <kind> AND <own>" for the session's working lines.
QString ownLines(const AdjSession& s, QVariantList& params) {
    // The values go into params in the order their placeholders stand in the text: number, the
    // kind's own values, workstation. A caller that adds a condition must put its text after this
    // one and append its values after the call.
    const WorkingLineKind& k = AdjustmentWorkingLines();
    params << s.billno.trimmed();
    QString sql = QStringLiteral("Sld.Billno = ? AND ") +
                  WorkingKindLinesSql(k, QStringLiteral("Sld"), QString(), params);
    params << s.computer;
    return sql + QStringLiteral(" AND ") + OwnWorkingLineSql(k, QStringLiteral("Sld"));
}

// The working lines need their workstation.
void requireComputer(const AdjSession& s) {
    // A name of spaces counts as missing. The callers test this before their action begins, so the
    // exception leaves nothing half written.
    if (s.computer.trimmed().isEmpty())
        throw AppError(QStringLiteral("A working copy needs the workstation's name."));
}

// What the document's lines of the batch add to its stock: the stored
// lines, or the working copy's.
double documentQty(const Db& db, const AdjSession& s, const QString& icode, const QString& bhno,
                   bool copy) {
    // Qnty and Free are added with nulls as zero, and a document without a line of the batch gives
    // 0.
    QVariantList params;
    QString where;
    if (copy) {
        where = ownLines(s, params);
    } else {
        // The kind is spelled out here because SavedLineSql is not told it, whereas ownLines gets
        // it from the working line kind.
        params << s.billno.trimmed();
        where = QStringLiteral("Sld.Billno = ? AND Sld.Rec_Type = 'A' AND ") + SavedLineSql();
    }
    // The batch values are appended last because their placeholders follow either form of the
    // condition.
    params << icode << bhno;
    return NullVal(db.scalar(
        QStringLiteral("SELECT SUM(COALESCE(Qnty, 0) + COALESCE(Free, 0)) FROM Sld WHERE ") +
            where + QStringLiteral(" AND Sld.ICode = ? AND Sld.Bhno = ?"),
        params));
}

}  // namespace

const WorkingLineKind& AdjustmentWorkingLines() {
    // Built once at the first call and shared from then on, so callers may keep the reference.
    static const WorkingLineKind k = [] {
        WorkingLineKind w;
        w.recTypes = {QStringLiteral("A")};
        return w;
    }();
    return k;
}

LockKey AdjustmentSeriesLock() {
    return locks::documentSeries(QStringLiteral("Sld"), QStringLiteral("A"));
}

void OpenAdjDocument(const Db& db, AdjSession& s, const QString& number) {
    // The flags and the stamp are cleared before the test for an empty number, so a blank number
    // leaves nothing open from the document before. The workstation name stays.
    s.billno = number.trimmed();
    s.stored = s.started = false;
    s.stamp.reset();
    if (s.billno.isEmpty()) return;
    // The stamp before the lines: a save committed in between is then refused.
    const int stamp = ReadDocumentStamp(db, guarded::stockAdjustment(), kAdjStampSeries, s.billno);
    // One saved line of kind A is enough to make the number a stored document. The workstation's
    // unsaved lines under the number do not count here.
    s.stored = db.scalar(QStringLiteral("SELECT 1 FROM Sld WHERE Billno = ? AND Rec_Type = 'A' "
                                        "AND ") +
                             SavedLineSql() + QStringLiteral(" LIMIT 1"),
                         {s.billno})
                   .isValid();
    const WorkingLineKind& k = AdjustmentWorkingLines();
    if (s.stored) {
        s.stamp = stamp;
        s.started = true;
        // Without a workstation name no copy is made; the document can still be viewed, because
        // AdjSessionLines then reads the stored lines.
        if (!s.computer.trimmed().isEmpty())
            OpenWorkingCopy(db, AdjustmentSeriesLock(), k, QString(), s.billno, s.computer);
        return;
    }
    // This flag later tells AddAdjLine what to do with the number: a draft that holds it keeps it,
    // otherwise the first line has to take one.
    s.started = HasWorkingDraft(db, k, QString(), s.computer, s.billno);
}

QString NewAdjNumber(const Db& db, const QString& computer) {
    // The next number is handed over as a function, so it is worked out when NewWorkingNumber asks
    // for it and not beforehand.
    return NewWorkingNumber(db, AdjustmentSeriesLock(), AdjustmentWorkingLines(), QString(),
                            computer, [&] { return NextAdjustmentNumber(db); });
}

int NextAdjustmentLineNo(const Db& db, const AdjSession& s) {
    QVariantList params;
    const QString own = ownLines(s, params);
    return static_cast<int>(NullVal(
               db.scalar(QStringLiteral("SELECT MAX(Sld.Srno) FROM Sld WHERE ") + own, params))) +
           1;
}

// Works in two stages. Checks that need no lock come first and return a result with the error
// text; then one action looks the batch up again, takes the number, measures the stock and writes
// the line. The figures in the result are those worked out inside the action.
AdjLineResult AddAdjLine(const Db& db, AdjSession& s, const AdjLineEntry& entry) {
    AdjLineResult r;
    AdjLineEntry e = entry;
    const QVariant stax = db.scalar(QStringLiteral("SELECT STax FROM Product WHERE IName = ?"),
                                    {e.iname});
    // Asked separately from the tax, since an existing item may have no STax and its absence must
    // not look like an unknown product.
    const bool itemFound = db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE IName = ?"),
                                     {e.iname}).isValid();
    if (!itemFound || e.iname.trimmed().isEmpty()) {
        r.error = kAdjInvalidProduct;
        return r;
    }
    // The line names the batch as it is stored.
    if (const std::optional<QString> stored = StoredBatchNumber(db, e.icode, e.bhno)) {
        // The trimmed code and the stored batch number are used from here on, because the later
        // queries compare both columns directly.
        e.icode = e.icode.trimmed();
        e.bhno = *stored;
    } else {
        r.error = UnknownBatchText(e.icode, e.bhno);
        r.focus = QStringLiteral("aBHNo");
        return r;
    }
    // An empty optional means that no number was typed. A counted 0 passes this test: it says that
    // the shelf was found empty.
    if (!e.actual) {
        r.error = kAdjInvalidEntry;
        return r;
    }
    const double actual = *e.actual;
    // The stored difference is signed; the counted quantity is not.
    for (const auto& [kind, value, caption, box] :
         {std::tuple{FigureKind::Quantity, actual, "Actual qty", "txtActQty"},
          std::tuple{FigureKind::Rate, e.rate, "Rate", "aRate"}})
        if (const auto no = FigureRefusal(kind, value, QLatin1String(caption))) {
            // The first figure refused ends the check, the quantity before the rate, and the name
            // of its box goes back as the focus.
            r.error = *no;
            r.focus = QLatin1String(box);
            return r;
        }
    if (!e.vdate.isValid()) {
        r.error = kAdjInvalidDate;
        return r;
    }
    // Comes after the checks on the entry, so a wrong figure is reported as a result, while a
    // missing workstation name is thrown.
    requireComputer(s);
    AdjSession next = s;
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            // The action works on its own copy of the session and starts it afresh here, so a run
            // that is rolled back or repeated cannot carry over a number taken earlier.
            next = s;
            if (next.started) {
                uow.lock({AdjustmentSeriesLock()});
            } else {
                // The session's number is just a proposal until the first line is written. The
                // number taken goes back in the result's billno, and setting started makes the
                // following lines stay under it.
                next.billno = TakeAdjustmentNumber(db, uow, s.billno);
                next.started = true;
            }
            // A batch deleted since it was read is not adjusted.
            if (!StoredBatchNumber(db, e.icode, e.bhno)) throw UnknownBatch(e.icode, e.bhno);
            r.billno = next.billno;
            // The difference is taken from the stock as it stands now, not as
            // it was shown: a sale saved meanwhile must not leave the batch off.
            UpdateBatchStock(db, e.icode, e.bhno);
            // CurQty has to be read after the recompute above, as that is what brings the column
            // up to date.
            r.current = NullVal(
                db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                          {e.icode, e.bhno}));
            // A copy's lines count once it is saved in the stored lines' place.
            if (next.stored)
                r.current += documentQty(db, next, e.icode, e.bhno, true) -
                             documentQty(db, next, e.icode, e.bhno, false);
            // With 12 in stock and 10 counted the line stores -2, and at a rate of 50 its total is
            // -100. In a stored document whose saved line of the batch is -3 and whose copy no
            // longer has it, current becomes 12 + 0 + 3 = 15, so a count of 10 stores -5.
            r.qnty = actual - r.current;
            r.total = r.qnty * e.rate;
            // Numbered from next and not from s, since the document's number may have been taken a
            // moment ago in this action.
            r.srno = NextAdjustmentLineNo(db, next);
            // WorkCopy is 1 on a line of a copy and null on a draft line; this keeps the two apart
            // in the table.
            const QVariant copy = next.stored ? QVariant(1) : QVariant(QMetaType(QMetaType::Int));
            // Extra2 keeps the stock the count was measured against, as text, and the lists show
            // it as "Cur QTY". It is a record of that moment and does not follow later movements.
            db.exec(QStringLiteral(
                        "INSERT INTO Sld (Billno, ICode, Iname, Qnty, Rate, Total, Vdate, Srno, "
                        "Rec_Type, Bhno, Acname, Acno, Free, Tax, Disc, MRP, Extra2, REMARK, "
                        "ComputerName, WorkCopy) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A', ?, ?, '', 0, ?, 0, 0, ?, ?, ?, ?)"),
                    {r.billno, e.icode, e.iname, r.qnty, e.rate, r.total, SqlDateParam(e.vdate),
                     r.srno, e.bhno, kAdjStockName, NullText(stax), PlainNumber(r.current),
                     e.remark, next.computer, copy});
            // Summed after the insert so that a draft line takes effect: 12 with a line of -2
            // becomes the counted 10.
            UpdateDocumentStock(db, {{e.icode, e.bhno}});
        });
    } catch (const UnknownBatch& x) {
        // The refusal goes out in a fresh result, so no number or figure of the abandoned action
        // reaches the caller, and s keeps its old state.
        AdjLineResult refused;
        refused.error = x.text();
        refused.focus = QStringLiteral("aBHNo");
        return refused;
    }
    s = next;
    return r;
}

static QList<AdjLine> ReadAdjLines(const Db& db, const QString& where, const QVariantList& params,
                                   const QString& order) {
    // The condition passed in must begin with " AND ", since it is joined to the Rec_Type test.
    // Values are picked by position, so the column list and the indexes below have to change
    // together. Figures stay variants to keep null apart from zero.
    QList<AdjLine> out;
    const auto rows = db.rows(
        QStringLiteral("SELECT Billno, Vdate, Iname, ICode, Bhno, Extra2, Qnty, Rate, Total, "
                       "Srno, REMARK FROM Sld WHERE Sld.Rec_Type = 'A'") +
            where + order,
        params);
    for (const auto& v : rows) {
        AdjLine l;
        l.billno = NullText(v[0]);
        l.vdate = v[1];
        l.iname = NullText(v[2]);
        l.icode = NullText(v[3]);
        l.bhno = NullText(v[4]);
        l.extra2 = NullText(v[5]);
        l.qnty = v[6];
        l.rate = v[7];
        l.total = v[8];
        l.srno = v[9];
        l.remark = NullText(v[10]);
        out.push_back(l);
    }
    return out;
}

QList<AdjLine> LoadAdjDocument(const Db& db, const QString& billno) {
    // The id settles the order of lines that share a Srno, so the list does not shuffle between
    // two readings.
    return ReadAdjLines(db, QStringLiteral(" AND Billno = ? AND ") + SavedLineSql(),
                        {billno.trimmed()}, QStringLiteral(" ORDER BY Srno, id"));
}

QList<AdjLine> AdjSessionLines(const Db& db, const AdjSession& s) {
    // Without a workstation a stored document is shown as stored.
    if (s.computer.trimmed().isEmpty()) return LoadAdjDocument(db, s.billno);
    QVariantList params;
    const QString own = ownLines(s, params);
    return ReadAdjLines(db, QStringLiteral(" AND ") + own, params,
                        QStringLiteral(" ORDER BY Srno, id"));
}

double AdjDocumentTotal(const QList<AdjLine>& lines) {
    double sum = 0;
    // Totals are signed: a surplus of 100 and a shortage of 40 give 60. A line without a total
    // adds nothing.
    for (const auto& l : lines) sum += NullVal(l.total);
    return sum;
}

QList<AdjLine> LoadAdjList(const Db& db) {
    return ReadAdjLines(db, QStringLiteral(" AND ") + SavedLineSql(), {},
                        QStringLiteral(" ORDER BY Billno, Srno, id"));
}

// A missing value gives an empty cell, whereas a zero is shown as a figure.
static QString Cell(const QVariant& v) { return v.isNull() ? QString() : NullText(v); }
static QString Money(const QVariant& v) {
    return v.isNull() ? QString() : FormatNumber(NullVal(v), QStringLiteral("#0.00"));
}

QStringList AdjDocumentHeadings() {
    return {QStringLiteral("INAME"), QStringLiteral("ICODE"), QStringLiteral("Batch"),
            QStringLiteral("Cur QTY"), QStringLiteral("ADJ QTY"), QStringLiteral("RATE"),
            QStringLiteral("TOTAL"), QStringLiteral("SRNO"), QStringLiteral("Remark")};
}

QStringList AdjDocumentCells(const AdjLine& l) {
    // The order is that of AdjDocumentHeadings. FillAdjReport copies these nine cells by position,
    // so moving one here moves it in the report too.
    return {l.iname, l.icode, l.bhno, l.extra2, Cell(l.qnty), Cell(l.rate),
            Money(l.total), Cell(l.srno), l.remark};
}

QStringList AdjListHeadings() {
    return {QStringLiteral("SrNo"), QStringLiteral("Date"), QStringLiteral("INAME"),
            QStringLiteral("ICODE"), QStringLiteral("Batch"), QStringLiteral("Cur QTY"),
            QStringLiteral("ADJ QTY"), QStringLiteral("RATE"), QStringLiteral("TOTAL"),
            QStringLiteral("SRNO"), QStringLiteral("REMARK")};
}

QStringList AdjListCells(const AdjLine& l) {
    // SRNO and REMARK stand last because ExportAdjList cuts the row after nine cells; a column put
    // before TOTAL would push TOTAL out of the workbook.
    return {l.billno, NullDateText(l.vdate), l.iname, l.icode, l.bhno, l.extra2,
            Cell(l.qnty), Cell(l.rate), Money(l.total), Cell(l.srno), l.remark};
}

int DeleteAdjItemLines(const Db& db, AdjSession& s, const QString& icode) {
    requireComputer(s);
    const int removed = RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({AdjustmentSeriesLock()});
        QVariantList params;
        const QString own = ownLines(s, params);
        params << icode;
        QList<QPair<QString, QString>> batches;
        // The delete itself reports the batches, as the lines cannot be asked once they are gone.
        // It gives one row per line, so the count returned is of lines, and a batch may be listed
        // twice.
        for (const auto& v : db.rows(QStringLiteral("DELETE FROM Sld WHERE ") + own +
                                         QStringLiteral(" AND Sld.ICode = ? RETURNING ICode, Bhno"),
                                     params))
            batches.push_back({NullText(v[0]), NullText(v[1])});
        UpdateDocumentStock(db, batches);
        return static_cast<int>(batches.size());
    });
    // A new document with no line left holds no number.
    if (!s.stored)
        s.started = HasWorkingDraft(db, AdjustmentWorkingLines(), QString(), s.computer, s.billno);
    return removed;
}

bool AdjDocumentChanged(const Db& db, const AdjSession& s) {
    // Without a workstation or a number there can be no working lines of this session, hence no
    // change to ask about.
    if (s.computer.trimmed().isEmpty() || s.billno.trimmed().isEmpty()) return false;
    const WorkingLineKind& k = AdjustmentWorkingLines();
    if (s.stored) return WorkingCopyDiffers(db, k, QString(), s.billno, s.computer);
    return HasWorkingDraft(db, k, QString(), s.computer, s.billno);
}

void LeaveAdjDocument(const Db& db, AdjSession& s) {
    // A session that never started has no working lines to take away, so leaving it twice does no
    // harm to a new document.
    if (s.computer.trimmed().isEmpty() || s.billno.trimmed().isEmpty() || !s.started) return;
    const WorkingLineKind& k = AdjustmentWorkingLines();
    if (s.stored)
        DropWorkingCopy(db, AdjustmentSeriesLock(), k, QString(), s.billno, s.computer);
    else
        DiscardWorkingDraft(db, AdjustmentSeriesLock(), k, QString(), s.computer, s.billno);
    if (!s.stored) s.started = false;
}

std::optional<int> SaveAdjDocument(const Db& db, AdjSession& s, const QString& token) {
    if (!s.started || s.computer.trimmed().isEmpty()) return std::nullopt;
    const WorkingLineKind& k = AdjustmentWorkingLines();
    // This test is for new documents: one whose draft lines have gone has nothing to save. A
    // stored document goes on even when its copy has lost its lines.
    if (!s.stored && !HasWorkingDraft(db, k, QString(), s.computer, s.billno)) return std::nullopt;
    const int stamp = RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({AdjustmentSeriesLock()});
        // A new document is claimed without a stamp. The claim stands before the changes to the
        // lines, so a refusal ends the action with them untouched.
        const int claimed = ClaimDocument(db, guarded::stockAdjustment(), kAdjStampSeries, s.billno,
                                          s.stored ? s.stamp : std::nullopt, token);
        // Every line sets a batch the item has: one deleted since its line
        // was added refuses the save (UnknownBatch), nothing written.
        {
            QVariantList params;
            const QString own = ownLines(s, params);
            RequireStoredBatchesOfLines(db, QStringLiteral("Sld"), own, params);
        }
        if (s.stored)
            PutWorkingCopyInPlace(db, k, QString(), s.billno, s.computer);
        else
            MarkWorkingLinesSaved(db, k, QString(), s.billno, s.computer);
        return claimed;
    });
    // Set after the action has succeeded, so the next save of this session goes as a stored
    // document with the new stamp.
    s.stored = true;
    s.stamp = stamp;
    return stamp;
}

void KeepAdjAsNew(const Db& db, AdjSession& s) {
    requireComputer(s);
    AdjSession next = s;
    RunAction(db, [&](UnitOfWork& uow) {
        next = s;
        next.billno = TakeAdjustmentNumber(db, uow, QString());
        // The old number and the stored flag are read from s, because next already carries the new
        // number. A copy's lines are turned into a draft, while a draft's lines are just moved.
        if (s.stored)
            WorkingCopyAsNew(db, AdjustmentWorkingLines(), QString(), s.billno, next.billno,
                             s.computer);
        else
            MoveWorkingLines(db, AdjustmentWorkingLines(), QString(), s.computer, s.billno,
                             next.billno);
        // From here the session is an unsaved new document: added lines are draft lines, and its
        // save claims without a stamp.
        next.stored = false;
        next.started = true;
        next.stamp.reset();
    });
    s = next;
}

AdjDeleted RemoveAdjDocument(const Db& db, const QString& billno, std::optional<int> stamp,
                             const QString& computer, const QString& token) {
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({AdjustmentSeriesLock()});
        AdjDeleted out;
        out.stamp = ClaimDocument(db, guarded::stockAdjustment(), kAdjStampSeries, billno, stamp,
                                  token, GuardedAction::Delete);
        // Counted before the delete, as the saved lines cannot be counted afterwards.
        out.lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE Billno = ? AND "
                                             "Rec_Type = 'A' AND ") +
                                  SavedLineSql(),
                              {billno.trimmed()})
                        .toInt();
        DeleteWithWorkingCopy(db, AdjustmentWorkingLines(), QString(), billno, computer);
        return out;
    });
}

void FillAdjReport(const Db& staging, const QList<QStringList>& shownLines,
                   const QString& vdateText, const QString& billno) {
    // The shown lines as grid rows 1.., the spare row after them.
    ReportGrid grid(int(shownLines.size()) + 2, 10);
    // Row 0 and column 0 of the grid stay empty, so the first cell of the first line goes to row
    // 1, column 1. Three lines make a grid of five rows, 0 to 4. A line with too few cells gives
    // empty texts.
    for (int r = 0; r < shownLines.size(); ++r)
        for (int c = 0; c < 9; ++c) grid.setText(r + 1, c + 1, shownLines[r].value(c));
    GridStageSpec spec;
    spec.datePeriod =
        QStringLiteral("As On Date : ") + Today().toString(QStringLiteral("dd/MM/yyyy"));
    // Columns 1 to 9 of the grid come first, then the date text and the number as the tenth and
    // eleventh entries.
    for (int c = 1; c <= 9; ++c) spec.cols << c;
    spec.cols << vdateText << billno;
    StageGridRows(staging, grid, spec);
}

void ExportAdjList(const QString& path, const QList<QStringList>& shownRows) {
    SheetRows shown;
    shown.reserve(shownRows.size());
    // Headings and rows are cut at the same place, which keeps the captions over their cells and
    // leaves out SRNO and REMARK.
    for (const QStringList& r : shownRows) shown << r.mid(0, 9);
    WriteXlsxWorkbook(path, HeadedRows(AdjListHeadings().mid(0, 9), shown));
}

AdjBatchStock LeaveAdjBatch(const Db& db, const QString& icode, const QString& bhno,
                            const QString& basis) {
    AdjBatchStock s;
    const StockBatch b = StockBatchAfterRecompute(db, icode, bhno);
    if (!b.found) return s;
    s.found = true;
    s.curQty = b.curQty;
    // A basis other than exactly "PRate", an empty one included, gives the sale rate.
    s.rate = basis == QStringLiteral("PRate") ? b.prate : b.srate;
    return s;
}

AdjBarcodeHit AdjBatchOfBarcode(const Db& db, const QString& barcode) {
    AdjBarcodeHit h;
    // A blank box is turned away here, since the query would otherwise match batches whose LotNo
    // is an empty text.
    if (barcode.trimmed().isEmpty()) return h;
    // When several batches carry the barcode, the one with the lowest id is taken. The left join
    // keeps a batch whose product is missing; its name then comes back empty.
    const auto rows = db.rows(
        QStringLiteral("SELECT b.ICode, b.Bhno, b.CurQty, p.IName FROM Batch b LEFT JOIN Product p "
                       "ON p.ICode = b.ICode WHERE b.LotNo = ? ORDER BY b.id"),
        {barcode.trimmed()});
    if (rows.isEmpty()) return h;
    h.found = true;
    h.icode = NullText(rows[0][0]);
    h.bhno = NullText(rows[0][1]);
    h.curQty = NullVal(rows[0][2]);
    h.iname = NullText(rows[0][3]);
    return h;
}
