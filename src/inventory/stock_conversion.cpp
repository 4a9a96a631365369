/*
 * Packs loose goods into units of another item: under one PKT number Sld gets a 'K' row for the
 * packed item and an 'M' row for each loose line. Lines are added, taken back and deleted in a
 * ConvDocument in memory, and the sum of their amounts per unit becomes the packed item's purchase
 * rate. SaveConversion then checks the figures and replaces the rows of the number in one action,
 * with the stock measured again inside it. LoadConversionLines reads the loose lines back and
 * keeps a second copy of them, against which ConversionChanged finds edits.
 */
#include "inventory/stock_conversion.h"

#include <QMap>

#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_error.h"
#include "db/series_locks.h"
#include "masters/batch_service.h"
#include "masters/batch_variants.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"

namespace {
bool ProductNamed(const Db& db, const QString& name) {
    return db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE IName = ?"), {name}).isValid();
}
// Serves as the series name and as the prefix that the queries compare with the first three
// characters of Billno, so a prefix of another length needs those SUBSTR calls changed too.
const QString kPktSeries = QStringLiteral("PKT");
}  // namespace

// The packed item's code is set only from its pick list: a name typed in full
// after another item was taken must not put the packs under that item's code.
bool PackedItemNamed(const Db& db, const ConvDocument& d) {
    return db.scalar(QStringLiteral("SELECT 1 FROM Product WHERE IName = ? AND ICode = ?"),
                     {d.finame, d.ficode.trimmed()})
        .isValid();
}

QString ConvAmountPerUnit(const ConvLine& l) { return Money(l.q * l.rate); }

QStringList ConvGridHeadings() {
    return {QStringLiteral("Sr"),          QStringLiteral("ICode"),     QStringLiteral("IName"),
            QStringLiteral("BHNo"),        QStringLiteral("Qty/Unit"),  QStringLiteral("Rate"),
            QStringLiteral("Amount/Unit"), QStringLiteral("Total Qty"), QStringLiteral("Total Value"),
            QStringLiteral("MRP"),         QStringLiteral("LotNo"),     QStringLiteral("Size"),
            QStringLiteral("Colour"),      QStringLiteral("Mfg"),       QStringLiteral("Exp"),
            QString()};
}

QStringList ConvGridCells(const ConvLine& l, int rowNo) {
    // The order is that of ConvGridHeadings, with a blank last cell. The two totals are shown as
    // the texts held in the line, so after a change in the number of units RecalcGridTotals has to
    // run before the grid is filled.
    return {QString::number(rowNo), l.icode, l.iname, l.bhno, PlainNumber(l.q), Money(l.rate),
            ConvAmountPerUnit(l), l.totalQty, l.totalValue,
            FormatNumber(l.mrp, QStringLiteral("#0.00")), l.lotNo, l.size, l.colour, l.mfg, l.exp,
            QString()};
}

DocumentNumbering ConversionNumbering() {
    // Lines of every kind count: the series is told by the number's prefix.
    DocumentNumbering n;
    n.table = QStringLiteral("Sld");
    n.series = kPktSeries;
    n.width = 5;
    // The series is cut out of the number itself: PKT00012 gives PKT.
    n.seriesColumn = QStringLiteral("SUBSTR(Billno, 1, 3)");
    return n;
}

QString NextConversionNumber(const Db& db) { return NextDocumentNumber(db, ConversionNumbering()); }

void ConvLineTotals(ConvLine& l, double units) {
    // With 0.5 per unit, 10 units and a rate of 12.5 the line uses 5 and is worth 62.50.
    const double tq = l.q * units;
    l.totalQty = PlainNumber(tq);
    l.totalValue = Money(tq * l.rate);
}

void RecalcGridTotals(ConvDocument& d) {
    const double n = d.fqty;
    // Needed when the number of units changes, as the quantity per unit stays the same while both
    // totals depend on the units. The cost rate is per unit and is not affected.
    for (ConvLine& l : d.lines) {
        const double tq = l.q * n;
        l.totalQty = PlainNumber(tq);
        l.totalValue = PlainNumber(tq * l.rate);
    }
}

// Replaces fprate with the cost of one packed unit. Rounding comes before adding: three rows of
// 0.3333 at 10 are 3.33 apiece and give 9.99, where the unrounded sum would round to 10.00 and
// disagree with the rows shown.
void SumCostRate(ConvDocument& d) {
    double sum = 0;
    // Each row's amount as column 6 shows it, to the paisa.
    for (const ConvLine& l : d.lines) sum += RoundHalfAway(l.q * l.rate, 2);
    d.fprate = sum;
}

// Has two uses. With a line it checks the units and that line's figures; without one it checks the
// units and the packed item's prices. The result names the box to return to along with the text.
std::optional<ConvRefusal> ConvFigureRefusal(const ConvDocument& d, const ConvLine* line) {
    struct Figure {
        FigureKind kind;
        double value;
        const char *caption, *box;
    };
    // The order of the list decides which refusal is reported when several figures are wrong. The
    // products come last because they can be too large even when their factors pass; having no box
    // of their own, they point to the box of one factor.
    QList<Figure> figures{{FigureKind::SaleQuantity, d.fqty, "Qty", "txtFQty"}};
    if (line)
        figures << Figure{FigureKind::SaleQuantity, line->q, "Qty / Unit", "txtQty"}
                << Figure{FigureKind::Rate, line->rate, "PRATE", "txtPRate"}
                << Figure{FigureKind::Rate, line->mrp, "MRP", "txtMRP"}
                << Figure{FigureKind::Amount, line->q * d.fqty * line->rate, "Total Value",
                          "txtQty"};
    else
        figures << Figure{FigureKind::Rate, d.fmrp, "Mrp", "txtFMRP"}
                << Figure{FigureKind::Rate, d.fsrate, "Sale Rate", "txtFSRATE"}
                << Figure{FigureKind::Rate, d.fprate, "Pur Rate", "txtFPRate"}
                << Figure{FigureKind::Amount, d.fqty * d.fprate, "Pur Rate", "txtFPRate"};
    for (const Figure& f : figures)
        if (const auto no = FigureRefusal(f.kind, f.value, QLatin1String(f.caption)))
            return ConvRefusal{*no, QLatin1String(f.box)};
    return std::nullopt;
}

double ConvStockForLine(const Db& db, const ConvDocument& d, const QString& icode,
                        const QString& bhno, double currentStock) {
    // A new conversion has taken nothing out of stock yet, so there is nothing to count back.
    if (!d.loaded) return currentStock;
    // The saved rows of this document have already lowered the stock, and saving it again removes
    // them first. With 4 left and 6 used by the saved document, 10 are available to it.
    return currentStock +
           NullVal(db.scalar(QStringLiteral("SELECT SUM(Qnty) FROM Sld WHERE Billno = ? AND "
                                            "Rec_Type = 'M' AND ICode = ? AND Bhno = ?"),
                             {d.srNo.trimmed(), icode, bhno}));
}

// Gives an empty text when the line was taken, otherwise the message to show. The line is passed
// by value and the document is changed after the last check, so a refusal leaves it as it was. For
// a reopened document currentStock should be the figure from ConvStockForLine; with 3 per unit and
// 5 units, 14 is refused because 15 are needed.
QString AddConvLine(const Db& db, ConvDocument& d, ConvLine line, double currentStock) {
    const double n = d.fqty;
    if (!PackedItemNamed(db, d)) return kConvInvalidProduct;
    if (n <= 0) return kConvInvalidQty;
    if (const auto no = FigureRefusal(FigureKind::SaleQuantity, n, QStringLiteral("Qty")))
        return *no;
    if (!ProductNamed(db, line.iname)) return kConvInvalidProduct;
    // The line names the batch as it is stored.
    const std::optional<QString> stored = StoredBatchNumber(db, line.icode, line.bhno);
    if (!stored) return UnknownBatchText(line.icode, line.bhno);
    // The code and batch number are brought to their stored form here, because SaveConversion
    // groups its needs by exactly these two texts.
    line.icode = line.icode.trimmed();
    line.bhno = *stored;
    // An item cannot be packed out of itself; the codes are compared without regard to case or
    // outer spaces.
    if (line.icode.trimmed().compare(d.ficode.trimmed(), Qt::CaseInsensitive) == 0)
        return kConvInvalidItemCode;
    // What the conversion consumes, not the quantity of one unit.
    if (currentStock < line.q * n) return kConvStockShort + PlainNumber(currentStock);
    if (line.q <= 0) return kConvInvalidLineQty;
    if (const auto no = ConvFigureRefusal(d, &line)) return no->text;
    ConvLineTotals(line, n);
    // A line taken back for editing is replaced where it stands, so it keeps its place and its
    // Srno. With a row number outside the list the line is appended instead.
    if (d.mode == ConvLineMode::Edit && d.editedRow >= 0 && d.editedRow < d.lines.size())
        d.lines[d.editedRow] = line;
    else
        d.lines.push_back(line);
    // Back to New, otherwise the next line added would overwrite the one just edited.
    d.mode = ConvLineMode::New;
    d.editedRow = -1;
    SumCostRate(d);
    return QString();
}

void TakeBackConvLine(ConvDocument& d, int row) {
    // The line stays in the list while it is edited, so giving up the edit loses nothing. A row
    // outside the list or without an item code is ignored, and the mode stays as it was.
    if (row < 0 || row >= d.lines.size() || d.lines[row].icode.trimmed().isEmpty()) return;
    d.mode = ConvLineMode::Edit;
    d.editedRow = row;
}

void DeleteConvLine(ConvDocument& d, int row) {
    if (row < 0 || row >= d.lines.size()) return;
    d.lines.removeAt(row);
    // An edit in progress ends with the deletion, because the row numbers after the deleted line
    // have shifted and editedRow could point at another line.
    d.mode = ConvLineMode::New;
    d.editedRow = -1;
    SumCostRate(d);
}

void LoadConversionLines(const Db& db, ConvDocument& d) {
    d.lines.clear();
    d.mode = ConvLineMode::New;
    d.editedRow = -1;
    const QString no = d.srNo.trimmed();
    // Read before the lines: if another save lands between the two reads, the stamp held is the
    // older one and the later claim is refused instead of overwriting that save.
    const int stamp = ReadDocumentStamp(db, guarded::stockConversion(), kConvStampSeries, no);
    // A number without rows is treated as new: it holds no stamp and no lines, and SaveConversion
    // will take a number for it.
    d.loaded = !no.isEmpty() && ConversionExists(db, no);
    d.stamp = d.loaded ? std::optional<int>(stamp) : std::nullopt;
    // Extra1 holds the quantity for one unit and Qnty the quantity for the whole conversion. A
    // line of 0.5 per unit saved with 10 units comes back with q 0.5 and a total quantity of 5.
    // The packed item's 'K' row is not read here.
    const auto rows = db.rows(
        QStringLiteral("SELECT ICode, IName, Bhno, Extra1, Rate, Extra2, Qnty, Total, MRP, "
                       "LotNo, SSize, Colour, MFG, EXP FROM Sld WHERE Billno = ? AND "
                       "Rec_Type = 'M' ORDER BY Srno, id"),
        {no});
    for (const auto& v : rows) {
        ConvLine l;
        l.icode = NullText(v[0]);
        l.iname = NullText(v[1]);
        l.bhno = NullText(v[2]);
        l.q = NullVal(v[3]);
        l.rate = NullVal(v[4]);
        l.totalQty = PlainNumber(NullVal(v[6]));
        l.totalValue = Money(NullVal(v[7]));
        l.mrp = NullVal(v[8]);
        l.lotNo = NullText(v[9]);
        l.size = NullText(v[10]);
        l.colour = NullText(v[11]);
        l.mfg = NullText(v[12]);
        l.exp = NullText(v[13]);
        d.lines.push_back(l);
    }
    // Taken before anything can be edited, so that ConversionChanged has the saved state to
    // compare with.
    d.storedLines = d.lines;
    SumCostRate(d);
}

namespace {
bool sameFigure(const QString& a, const QString& b) {
    // The totals are compared as numbers because ConvLineTotals and RecalcGridTotals write the
    // value in different formats, so that 62.5 and 62.50 are no change. A text that is not a
    // number counts as 0.
    return a.trimmed().toDouble() == b.trimmed().toDouble();
}
bool sameLine(const ConvLine& a, const ConvLine& b) {
    // Exact comparison of the figures is enough here, as an untouched line still holds the very
    // values that were copied.
    return a.icode == b.icode && a.iname == b.iname && a.bhno == b.bhno && a.q == b.q &&
           a.rate == b.rate && a.mrp == b.mrp && a.lotNo == b.lotNo && a.size == b.size &&
           a.colour == b.colour && a.mfg == b.mfg && a.exp == b.exp &&
           sameFigure(a.totalQty, b.totalQty) && sameFigure(a.totalValue, b.totalValue);
}
}  // namespace

// Lines are compared by position, so a new order counts as a change. The packed item's own fields
// are not looked at, but a new number of units shows once RecalcGridTotals has rewritten the
// totals.
bool ConversionChanged(const ConvDocument& d) {
    if (d.lines.size() != d.storedLines.size()) return true;
    for (int i = 0; i < d.lines.size(); ++i)
        if (!sameLine(d.lines[i], d.storedLines[i])) return true;
    return false;
}

// Rows of whatever kind count, in keeping with SaveConversion and DeleteConversion, which clear
// the number without asking for the kind.
bool ConversionExists(const Db& db, const QString& billno) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM Sld WHERE Billno = ? LIMIT 1"), {billno.trimmed()})
        .isValid();
}

// The lines themselves stay in the document. With storedLines emptied they count as unsaved, and
// with loaded false the old document's use is no longer added back to the stock. The number is a
// proposal that SaveConversion settles.
void KeepConversionAsNew(const Db& db, ConvDocument& d) {
    d.srNo = NextConversionNumber(db);
    d.loaded = false;
    d.stamp.reset();
    d.storedLines.clear();
    d.mode = ConvLineMode::New;
    d.editedRow = -1;
}

ConvSaveResult SaveConversion(const Db& db, ConvDocument& d, const QString& token) {
    ConvSaveResult r;
    // The checks run before the action and report the first fault found: prices, packed item,
    // units, then the limits of the figures.
    const double mrp = d.fmrp, srate = d.fsrate, prate = d.fprate, n = d.fqty;
    if (mrp <= 0) r.error = kConvInvalidMrp;
    else if (srate <= 0) r.error = kConvInvalidSaleRate;
    else if (prate <= 0) r.error = kConvInvalidCostRate;
    else if (!PackedItemNamed(db, d)) r.error = kConvInvalidProduct;
    else if (n <= 0) r.error = kConvInvalidQty;
    else if (auto no = ConvFigureRefusal(d))
        r.error = no->text;
    else
        for (const ConvLine& l : d.lines)
            if (auto no = l.icode.trimmed().isEmpty() ? std::nullopt : ConvFigureRefusal(d, &l)) {
                // Rows without an item code are passed over, here as in the stock check and the
                // inserts, so a blank row does not hold up the save.
                r.error = no->text;
                break;
            }
    if (!r.error.isEmpty()) return r;

    // A shortage found inside the transaction rolls it back.
    struct Short {
        QString message;
    };
    try {
        RunAction(db, [&](UnitOfWork& uow) {
            QString billno;
            // A reopened document keeps its number and just locks the series; a new one takes its
            // number in this action, and the one taken may differ from the number shown.
            if (d.loaded) {
                uow.lock({locks::documentSeries(QStringLiteral("Sld"), kPktSeries)});
                billno = d.srNo.trimmed();
            } else {
                billno = TakeDocumentNumber(db, uow, ConversionNumbering(), d.srNo, QString(), {});
            }
            // Claimed before any row is deleted, so a document changed elsewhere keeps its rows.
            // That refusal is not caught below and reaches the caller as an exception.
            r.stamp = ClaimDocument(db, guarded::stockConversion(), kConvStampSeries, billno,
                                    d.loaded ? d.stamp : std::nullopt, token);
            // The loose goods come out of batches the items have: one deleted
            // since its line was added refuses the save (UnknownBatch).
            for (const ConvLine& l : d.lines)
                if (!l.icode.trimmed().isEmpty() && !StoredBatchNumber(db, l.icode, l.bhno))
                    throw UnknownBatch(l.icode, l.bhno);
            // The batches of the old rows are noted before the delete, since one that the new
            // lines no longer name must have its stock summed again as well.
            QList<QPair<QString, QString>> touched;
            for (const auto& v : db.rows(
                     QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld WHERE Billno = ?"),
                     {billno}))
                touched.push_back({NullText(v[0]), NullText(v[1])});
            db.exec(QStringLiteral("DELETE FROM Sld WHERE Billno = ?"), {billno});

            // The stock again, with the units made now and the old lines counted back.
            QMap<QPair<QString, QString>, double> need;
            // Lines of the same batch are added together. Two lines of 2 and 3 per unit need 50
            // for 10 units; checked one by one as 20 and 30, both would pass against a stock of
            // 40.
            for (const ConvLine& l : d.lines)
                if (!l.icode.trimmed().isEmpty()) need[{l.icode, l.bhno}] += l.q * n;
            UpdateDocumentStock(db, need.keys());
            for (auto it = need.cbegin(); it != need.cend(); ++it) {
                const double stock = NullVal(
                    db.scalar(QStringLiteral("SELECT CurQty FROM Batch WHERE ICode = ? AND Bhno = ?"),
                              {it.key().first, it.key().second}));
                if (stock < it.value()) throw Short{kConvStockShort + PlainNumber(stock)};
            }

            ConversionBatch b;
            b.mode = d.mode == ConvLineMode::Edit ? QStringLiteral("EDIT") : kLineModeNew;
            b.bhno = d.fbhno;
            b.icode = d.ficode;
            b.iname = d.finame;
            b.mrp = mrp;
            b.srate = srate;
            b.prate = prate;
            b.vdate = d.vdate;
            b.srNo = billno;
            b.size = d.fsize;
            b.colour = d.fcolour;
            b.mfg = d.fmfg;
            b.exp = d.fexp;
            b.brand = d.fbrand;
            b.fit = d.ffit;
            // The packed item's batch is written before the rows because the number it comes back
            // with goes into the 'K' row and into the list of batches to sum.
            const BatchResult out = WriteBatchNew_StorePro(db, uow, ConversionBatchRequest(db, b));
            d.fbhno = out.bhno;

            // One statement serves both kinds of row, so both lists of values must follow the same
            // column order. SR is 'K' on each of them; Rec_Type is what tells them apart.
            const QString insert = QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Vdate, Acname, Acno, Tax, Free, Disc, REMARK, "
                "Rec_Type, Srno, ICode, Iname, Bhno, Qnty, Rate, Total, MRP, Extra1, Extra2, "
                "LotNo, STYLE, SSize, Colour, COMPANY, STKIN, STKOUT) VALUES ('K', ?, ?, "
                "'PACKING', 'PKT', 'P0%', 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?)");
            const QVariant date = SqlDateParam(d.vdate);
            const QVariant none{QMetaType(QMetaType::QString)};
            // The packed units come in at the cost rate: 5 units at 40 give a total of 200, with
            // STKIN 5 and STKOUT 0.
            db.exec(insert, {billno, date, d.remark, QStringLiteral("K"), 1, d.ficode, d.finame,
                             out.bhno, n, prate, n * prate, mrp, none, QStringLiteral(""), d.fbarcode,
                             d.fstyle, d.fsize, d.fcolour, d.fbrand, n, 0});
            touched.push_back({d.ficode, out.bhno});
            int srno = 0;
            for (ConvLine& l : d.lines) {
                // Counted before blank rows are skipped, so Srno follows the place in the list:
                // with the second row blank the rows are 1 and 3.
                ++srno;
                if (l.icode.trimmed().isEmpty()) continue;
                const double tq = l.q * n;
                const QVariant nullNum{QMetaType(QMetaType::Double)};
                // The total is taken from the rounded rate, so that the stored row agrees with
                // itself: 6 at 3.333 is stored as rate 3.33 and total 19.98. Extra1 gets the
                // quantity per unit, from which LoadConversionLines restores the line.
                db.exec(insert, {billno, date, d.remark, QStringLiteral("M"), srno, l.icode,
                                 l.iname, l.bhno, tq, RoundHalfAway(l.rate, 2),
                                 tq * RoundHalfAway(l.rate, 2), l.mrp, PlainNumber(l.q),
                                 ConvAmountPerUnit(l), l.lotNo, none, none, none, none, nullNum,
                                 nullNum});
                touched.push_back({l.icode, l.bhno});
            }
            // Runs once after the last insert and covers the old rows' batches, the packed batch
            // and the loose ones; sums taken earlier would miss the new rows.
            UpdateDocumentStock(db, touched);
            r.billno = billno;
        });
    } catch (const Short& s) {
        r.error = s.message;
        return r;
    } catch (const UnknownBatch& e) {
        r.error = e.text();
        return r;
    }
    // The document takes over its number and stamp after the action has succeeded, so saving it
    // again replaces the same rows under the new stamp.
    d.srNo = r.billno;
    d.loaded = true;
    d.stamp = r.stamp;
    d.storedLines = d.lines;
    return r;
}

int DeleteConversion(const Db& db, const QString& billno, std::optional<int> stamp,
                     const QString& token) {
    return RunAction(db, [&](UnitOfWork& uow) {
        uow.lock({locks::documentSeries(QStringLiteral("Sld"), kPktSeries)});
        const int claimed = ClaimDocument(db, guarded::stockConversion(), kConvStampSeries, billno,
                                          stamp, token, GuardedAction::Delete);
        // Read before the delete, which removes the rows that name the batches. The 'K' row is
        // included, so the packed item's stock is summed again along with the loose goods.
        QList<QPair<QString, QString>> touched;
        for (const auto& v :
             db.rows(QStringLiteral("SELECT DISTINCT ICode, Bhno FROM Sld WHERE Billno = ?"),
                     {billno.trimmed()}))
            touched.push_back({NullText(v[0]), NullText(v[1])});
        db.exec(QStringLiteral("DELETE FROM Sld WHERE Billno = ?"), {billno.trimmed()});
        UpdateDocumentStock(db, touched);
        return claimed;
    });
}

QStringList PackingListHeadings() {
    return {QStringLiteral("ID"),    QStringLiteral("SRNO"),  QStringLiteral("DATE"),
            QStringLiteral("CODE"),  QStringLiteral("NAME"),  QStringLiteral("BATCH"),
            QStringLiteral("QTY"),   QStringLiteral("RATE"),  QStringLiteral("TOTAL"),
            QStringLiteral("MRP"),   QStringLiteral("LOTNO"), QString()};
}

QList<QStringList> FillPackingList(const Db& db, const QDate& from, const QDate& upto) {
    QList<QStringList> out;
    // Just the 'K' rows are read, which gives one row per conversion and leaves the loose goods
    // out. Both dates are included in the range.
    const auto rows = db.rows(
        QStringLiteral("SELECT id, Billno, Vdate, ICode, Iname, Bhno, Qnty, Rate, Total, MRP, "
                       "LotNo FROM Sld WHERE SUBSTR(Billno, 1, 3) = ? AND Rec_Type = 'K' AND "
                       "Vdate >= ? AND Vdate <= ? ORDER BY Vdate, Billno"),
        {kPktSeries, SqlDateParam(from), SqlDateParam(upto)});
    for (const auto& v : rows)
        out << QStringList{NullText(v[0]),         NullText(v[1]),
                           NullDateText(v[2]),     NullText(v[3]),
                           NullText(v[4]),         NullText(v[5]),
                           NullText(v[6]),         Money(NullVal(v[7])),
                           Money(NullVal(v[8])),   FormatNumber(NullVal(v[9]), QStringLiteral("#0.00")),
                           NullText(v[10]),        QString()};
    return out;
}

QStringList ItemBatchHeadings() {
    return {QStringLiteral("Batch"), QStringLiteral("CQty"),  QStringLiteral("MRP"),
            QStringLiteral("SRate"), QStringLiteral("LOTNO"), QStringLiteral("PRate"),
            QStringLiteral("NRate"), QStringLiteral("PCode")};
}

QList<QStringList> ItemBatchRows(const Db& db, const QString& icode, bool inStockOnly) {
    QList<QStringList> out;
    const QString pattern = QStringLiteral("#0.00");
    // The stock is shown as the batch holds it, without a recompute. With inStockOnly a batch at
    // zero, below zero or without a quantity is left out; the added condition has no placeholder,
    // so the values stay the same.
    const auto rows = db.rows(
        QStringLiteral("SELECT Bhno, CurQty, MRP, SRate, LotNo, PRate, NRate, PCode FROM Batch "
                       "WHERE ICode = ?") +
            (inStockOnly ? QStringLiteral(" AND CurQty > 0") : QString()) +
            QStringLiteral(" ORDER BY Bhno"),
        {icode});
    for (const auto& v : rows)
        out << QStringList{NullText(v[0]),
                           NullText(v[1]),
                           FormatNumber(NullVal(v[2]), pattern),
                           FormatNumber(NullVal(v[3]), pattern),
                           NullText(v[4]),
                           FormatNumber(NullVal(v[5]), pattern),
                           FormatNumber(NullVal(v[6]), pattern),
                           NullText(v[7])};
    return out;
}
