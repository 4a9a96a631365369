/*
 * Supplies the look-ups behind a typed stock line: the pick list's columns and filter, an item by
 * exact name, and a batch with fresh stock. Both record look-ups report a miss through found, not
 * by an error, so callers must test it before using the other fields.
 */
#include "inventory/stock_pick.h"

#include "common/nulls.h"
#include "posting/stock_recompute.h"

ItemListSpec StockItemPickSpec() {
    ItemListSpec s;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // PickBox reads the name from column 1 and sets seven widths by position, so a change of order
    // or count here must be made there too.
    s.columns = {{QStringLiteral("Code"), QStringLiteral("icode")},
                 {QStringLiteral("Name"), QStringLiteral("IName")},
                 {QStringLiteral("Unit"), QStringLiteral("Packing")},
                 {QStringLiteral("Rate"), QStringLiteral("SRate"), QStringLiteral("#0.00"), right},
                 {QStringLiteral("STax "), QStringLiteral("STax")},
                 {QStringLiteral("Category "), QStringLiteral("IGROUP")},
                 {QStringLiteral("Company "), QStringLiteral("Company")}};
    s.filterFields = {{QStringLiteral("IName"), ItemMatch::BeginsWith}};
    s.orderBy = QStringLiteral("IName");
    return s;
}

StockItem StockItemByName(const Db& db, const QString& name) {
    StockItem it;
    if (name.isEmpty()) return it;
    const auto rows = db.rows(QStringLiteral("SELECT ICode, IName, STax, MinQty, MaxQty FROM Product "
                                             "WHERE IName = ? ORDER BY id"),
                              {name});
    // Rows come in id order, so of several items sharing a name the lowest id is used.
    if (rows.isEmpty()) return it;
    it.found = true;
    it.icode = NullText(rows[0][0]);
    it.iname = NullText(rows[0][1]);
    it.stax = rows[0][2];
    it.minQty = rows[0][3];
    it.maxQty = rows[0][4];
    return it;
}

StockBatch StockBatchAfterRecompute(const Db& db, const QString& icode, const QString& bhno) {
    StockBatch b;
    // The recompute is an action of its own and must come before the SELECT, or CurQty would be
    // the figure from before it.
    RunAction(db, [&](UnitOfWork&) { UpdateBatchStock(db, icode, bhno); });
    const auto rows = db.rows(
        QStringLiteral("SELECT CurQty, MRP, SRate, PRate, LotNo, SSize, Colour, MFG, EXP FROM Batch "
                       "WHERE ICode = ? AND Bhno = ? ORDER BY id"),
        {icode, bhno});
    // The figures stay 0 here, which looks like a batch without stock unless found is checked.
    if (rows.isEmpty()) return b;
    const auto& v = rows[0];
    b.found = true;
    b.curQty = NullVal(v[0]);
    b.mrp = NullVal(v[1]);
    b.srate = NullVal(v[2]);
    b.prate = NullVal(v[3]);
    b.lotNo = NullText(v[4]);
    b.size = NullText(v[5]);
    b.colour = NullText(v[6]);
    b.mfg = NullText(v[7]);
    b.exp = NullText(v[8]);
    return b;
}
