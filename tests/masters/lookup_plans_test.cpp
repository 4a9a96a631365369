// The item save's look-ups and the item list's keystroke read the big tables
// (items, barcodes, batches, lines) through an index, never whole: every
// statement they run is explained by the engine under test.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "product_fixture.h"

namespace {

struct Ran {
    QString sql;
    QVariantList params;
};

// Records what runs while it lives.
struct StatementLog {
    QList<Ran> ran;
    StatementLog() {
        Db::setStatementObserver(
            [this](const QString& sql, const QVariantList& params) { ran.append({sql, params}); });
    }
    ~StatementLog() { Db::setStatementObserver(nullptr); }
    QList<Ran> stop() {
        Db::setStatementObserver(nullptr);
        return ran;
    }
};

const QRegularExpression kBigTable(QStringLiteral("\\b(Product|PRODUCT_BR|Batch|Sld)\\b"),
                                   QRegularExpression::CaseInsensitiveOption);

// SQLite: the plan's lines that read one of the big tables without an index
// ("SCAN Product", where an index read says "USING ... INDEX").
QStringList sqliteFullScans(const Db& db, const Ran& r) {
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + r.sql, r.params);
    static const QRegularExpression scan(QStringLiteral("^SCAN (TABLE )?(\\w+)"));
    while (q.next()) {
        const QString detail = q.value(3).toString();
        const auto m = scan.match(detail);
        if (m.hasMatch() && kBigTable.match(m.captured(2)).hasMatch() &&
            !detail.contains(QLatin1String("USING")))
            out << detail;
    }
    return out;
}

// The statement with PostgreSQL's numbered parameters ($1 ...).
QString numbered(const QString& sql) {
    QString out;
    int n = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QStringLiteral("$%1").arg(++n);
        else
            out += c;
    }
    return out;
}

// PostgreSQL, with sequential scans priced out: a plan that still reads a big
// table sequentially has no index it can use. The values go to EXECUTE as the
// driver formats them for its own prepared statements.
QStringList pgFullScans(const Db& db, const Ran& r) {
    QSqlDatabase h = db.handle();
    QSqlQuery q(h);
    EXPECT_TRUE(q.exec(QStringLiteral("PREPARE plan_check AS ") + numbered(r.sql)))
        << q.lastError().text().toStdString() << " " << r.sql.toStdString();
    QStringList values;
    for (const QVariant& v : r.params) {
        QSqlField f(QString(), v.metaType());
        f.setValue(v);
        values << h.driver()->formatValue(f);
    }
    QStringList out;
    const QString explain = values.isEmpty()
                                ? QStringLiteral("EXPLAIN EXECUTE plan_check")
                                : QStringLiteral("EXPLAIN EXECUTE plan_check(%1)").arg(values.join(QLatin1Char(',')));
    EXPECT_TRUE(q.exec(explain)) << q.lastError().text().toStdString();
    static const QRegularExpression scan(QStringLiteral("Seq Scan on (\\w+)"));
    while (q.next()) {
        const QString line = q.value(0).toString();
        const auto m = scan.match(line);
        if (m.hasMatch() && kBigTable.match(m.captured(1)).hasMatch()) out << line.trimmed();
    }
    q.exec(QStringLiteral("DEALLOCATE plan_check"));
    return out;
}

// Every recorded statement on a big table, with the lines of its plan that
// read such a table whole.
QStringList fullScans(const Db& db, const QList<Ran>& ran, int& explained) {
    QStringList out;
    if (db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("SET enable_seqscan = off"));
    for (const Ran& r : ran) {
        if (!kBigTable.match(r.sql).hasMatch()) continue;
        ++explained;
        for (const QString& line : db.isPg() ? pgFullScans(db, r) : sqliteFullScans(db, r))
            out << line + QStringLiteral("  <- ") + r.sql;
    }
    if (db.isPg()) QSqlQuery(db.handle()).exec(QStringLiteral("RESET enable_seqscan"));
    return out;
}

struct LookupPlans : ProductFixture {
    void SetUp() override {
        ProductFixture::SetUp();
        // Some rows, so that an empty table is not what decides the plan.
        for (int i = 1; i <= 40; ++i) {
            ProductEntry e = entry("", "");
            e.name = QStringLiteral("RICE BAG %1").arg(i);
            e.code = QStringLiteral("RIC%1").arg(i, 3, 10, QLatin1Char('0'));
            e.barcode = QStringLiteral("890%1").arg(i, 6, 10, QLatin1Char('0'));
            e.addStock = i % 2 == 0;
            e.opQty = 5;
            ASSERT_FALSE(save(e));
        }
    }
};

}  // namespace

TEST_F(LookupPlans, ItemSaveLooksUpThroughIndexes) {
    StatementLog log;
    // A new item with the proposed code, a barcode and opening stock, then an
    // edit of it with a new name and an extra barcode of its own.
    ProductEntry e = entry("X", "RICE BASMATI");
    e.barcode = QStringLiteral("8905550001");
    e.addStock = true;
    e.opQty = 12;
    ProductSaveOptions o;
    o.newMode = true;
    o.codeProposed = true;
    o.today = today;
    ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
    EXPECT_EQ(e.code, "RIC041");
    e.name = QStringLiteral("RICE BASMATI 5KG");
    o.newMode = false;
    o.codeProposed = false;
    o.editedCode = e.code;
    ASSERT_FALSE(SaveProduct(gCompanyConn, e, o));
    const QList<Ran> ran = log.stop();

    int explained = 0;
    EXPECT_EQ(fullScans(gCompanyConn, ran, explained), QStringList());
    EXPECT_GE(explained, 12);
}

TEST_F(LookupPlans, ItemListKeystrokeReadsThroughIndexes) {
    StatementLog log;
    ItemListModel pick(gCompanyConn, ItemPickListSpec());
    pick.setPageSize(10);
    for (const char* typed : {"R", "RI", "RIC02", "890000003", "ZZ"}) {
        pick.setFilter(QString::fromUtf8(typed));
        pick.fetchMore();  // the page after the last row shown
    }
    pick.setFilter(QString());
    EXPECT_EQ(pick.rowCount(), 10);
    pick.fetchMore();
    EXPECT_EQ(pick.rowCount(), 20);
    ItemListModel master(gCompanyConn, ItemMasterListSpec(false));
    master.setPageSize(10);
    for (const char* typed : {"ric0", "890000007"}) {
        master.setFilter(QString::fromUtf8(typed));
        master.fetchMore();
    }
    EXPECT_EQ(master.rowCount(), 1);
    const QList<Ran> ran = log.stop();

    int explained = 0;
    EXPECT_EQ(fullScans(gCompanyConn, ran, explained), QStringList());
    EXPECT_GE(explained, 10);
}
