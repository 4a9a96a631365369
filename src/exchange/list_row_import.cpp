/*
 * Turns the ticked rows of an import list into new master records: accounts, items and batches.
 * Each import runs one action that takes its locks first, then reads which codes are on file, then
 * walks the rows and collects what is still absent. A key accepted on the way joins the set of
 * held keys, so a repeat further down is dropped like one on file; batches under LOTNO skip that
 * test. Collected rows go out through InsertImportRows, except LOTNO batches, which are inserted
 * singly. Progress steps run once the action has returned.
 */
#include "exchange/list_row_import.h"

#include <QSet>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/series_locks.h"
#include "exchange/chunked_copy.h"
#include "schema/catalogue.h"

namespace {

// A row shorter than the list's columns reads as empty text, so callers can ask for a fixed cell
// number without checking the length. k must not be negative.
QString importListCell(const ImportListRow& r, int k) { return k < r.cells.size() ? r.cells.at(k) : QString(); }

// Values of column (trimmed, upper case) that the table holds among keys.
QSet<QString> listHeldKeys(const Db& db, const QString& table, const QString& column,
                           const QSet<QString>& keys) {
    // The keys must already be in importListKey form, because they are compared as they stand with
    // the trimmed, upper-case column. They are asked for in parts of 300 to bound the placeholders
    // of one query: 650 keys make three queries of 300, 300 and 50, and an empty set makes none.
    QSet<QString> out;
    const QStringList all(keys.begin(), keys.end());
    for (int at = 0; at < all.size(); at += 300) {
        const QStringList part = all.mid(at, 300);
        // Table and column become part of the SQL text, so they must be names fixed in the code;
        // the keys themselves are bound as parameters.
        for (const QVariantList& r : db.rows(
                 QStringLiteral("SELECT DISTINCT UPPER(TRIM(%2)) FROM %1 WHERE UPPER(TRIM(%2)) IN (%3)")
                     .arg(table, column,
                          QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                 QVariantList(part.begin(), part.end())))
            out.insert(r.at(0).toString());
    }
    return out;
}

// The one form in which codes are compared here: " ab1 " and "AB1" are the same key. Sets of held
// codes must be filled and tested with this form, or a duplicate gets through.
QString importListKey(const QString& s) { return s.trimmed().toUpper(); }

}  // namespace

void InsertImportRows(const Db& db, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows) {
    // Without rows the statement would end after VALUES, so nothing is sent. Callers rely on this
    // and pass their lists without testing them.
    if (rows.isEmpty()) return;
    // Values typed after the catalogue, so both engines take them alike.
    QList<schema::ColType> types;
    // A table the catalogue does not know, or a column it does not list, keeps the Text type.
    // Names are matched without regard to case, since callers spell them both ways, such as
    // "ICode" and "ICODE".
    const schema::Table* t = schema::findTable(schema::Store::Company, table);
    for (const QString& name : columns) {
        schema::ColType type = schema::ColType::Text;
        if (t)
            for (const schema::Column& c : t->columns)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0) type = c.type;
        types << type;
    }
    // The column count matters here because each row binds one parameter per column. The result
    // must be at least 1, or the loop below would not advance.
    const int per = RowsPerInsert(db.engine(), columns.size(), 200);
    const QString one =
        QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
        QLatin1Char(')');
    for (int at = 0; at < rows.size(); at += per) {
        // The last statement takes what is left: 450 rows at 200 a statement go out as 200, 200
        // and 50.
        const int n = std::min(per, int(rows.size()) - at);
        QVariantList params;
        for (int i = 0; i < n; ++i) {
            const QVariantList& r = rows.at(at + i);
            for (int c = 0; c < columns.size(); ++c) {
                // value() gives an invalid variant when a row has fewer values than columns, so
                // the missing ones are bound as NULL and the parameter count still fits the
                // placeholders.
                const QVariant v = r.value(c);
                // Null is tested before the type, so that a missing value stays NULL and is not
                // turned into 0 or empty text. For Int columns the cast drops a fraction: 12.7 is
                // stored as 12.
                if (v.isNull()) params << QVariant();
                else if (types.at(c) == schema::ColType::Text) params << v.toString();
                else if (types.at(c) == schema::ColType::Float) params << NullVal(v);
                else if (types.at(c) == schema::ColType::Int) params << qlonglong(NullVal(v));
                else params << v;
            }
        }
        // The row group is repeated n times, and params holds the values row by row in column
        // order, so both must be built from the same n and columns.
        db.execCount(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                         .arg(table, columns.join(QStringLiteral(", ")),
                              QStringList(n, one).join(QStringLiteral(", "))),
                     params);
    }
}

ListImportReport ImportListAccounts(const Db& db, const QList<ImportListRow>& rows,
                                    const std::function<void()>& step) {
    ListImportReport report;
    RunAction(db, [&](UnitOfWork& uow) {
        // The report starts afresh inside the action, so a body run again would not carry over
        // results of an earlier pass.
        report = ListImportReport{};
        // The lock comes before the codes on file are read. Taken later, another workstation using
        // the same lock could add a code between the read and the insert.
        uow.lock({locks::masterCode(QStringLiteral("Head"), QStringLiteral("Acno"))});
        QSet<QString> codes;
        for (const ImportListRow& r : rows)
            if (r.ticked && !importListKey(importListCell(r, 0)).isEmpty()) codes.insert(importListKey(importListCell(r, 0)));
        QSet<QString> done = listHeldKeys(db, QStringLiteral("Head"), QStringLiteral("Acno"), codes);
        QList<QVariantList> out;
        for (const ImportListRow& r : rows) {
            const QString code = importListKey(importListCell(r, 0));
            // done holds the codes on file and those taken from earlier rows, so of "a1" and " A1
            // " the first row wins and the second is left out without a note in the report.
            if (!r.ticked || code.isEmpty() || done.contains(code)) continue;
            done.insert(code);
            // The code is stored trimmed but in the case it was typed, although it is compared in
            // upper case.
            QVariantList v{importListCell(r, 0).trimmed()};
            // Cells 1 to 7 fill ACName to FAX, and the four fixed values after them fill STATUS,
            // DISC, VatNo and CSTNo. The order must follow the column list of the insert below.
            for (int k = 1; k <= 7; ++k) v << importListCell(r, k);
            v << QStringLiteral("Active") << QStringLiteral("0") << QString() << QString();
            out << v;
        }
        InsertImportRows(db, QStringLiteral("Head"),
                       {"Acno", "ACName", "ADD1", "ADD2", "PHNO", "MNo", "EMAIL", "FAX", "STATUS",
                        "DISC", "VatNo", "CSTNo"},
                       out);
        report.written = out.size();
    });
    for (int i = 0; i < rows.size(); ++i)
        if (step) step();
    return report;
}

ListImportReport ImportListItems(const Db& db, const QList<ImportListRow>& rows,
                                 const std::function<void()>& step) {
    ListImportReport report;
    RunAction(db, [&](UnitOfWork& uow) {
        report = ListImportReport{};
        uow.lock({locks::masterCode(QStringLiteral("Company"), QStringLiteral("CompCode")),
                  locks::masterCode(QStringLiteral("IGroup"), QStringLiteral("GCode")),
                  locks::masterCode(QStringLiteral("Product"), QStringLiteral("ICode"))});
        // Blank codes may enter these sets; they do no harm, as the loop below tests for an empty
        // code before it looks at what is held.
        QSet<QString> items, barcodes, groups, makers;
        for (const ImportListRow& r : rows) {
            if (!r.ticked) continue;
            items.insert(importListKey(importListCell(r, 0)));
            barcodes.insert(importListKey(importListCell(r, 10)));
            groups.insert(importListKey(importListCell(r, 2)));
            makers.insert(importListKey(importListCell(r, 3)));
        }
        QSet<QString> doneItems = listHeldKeys(db, QStringLiteral("Product"), QStringLiteral("ICode"), items);
        QSet<QString> doneBarcodes =
            listHeldKeys(db, QStringLiteral("PRODUCT_BR"), QStringLiteral("LOTNO"), barcodes);
        QSet<QString> doneGroups = listHeldKeys(db, QStringLiteral("IGroup"), QStringLiteral("GCode"), groups);
        QSet<QString> doneMakers = listHeldKeys(db, QStringLiteral("Company"), QStringLiteral("CompCode"), makers);
        QList<QVariantList> itemRows, barcodeRows, groupRows, makerRows;
        for (const ImportListRow& r : rows) {
            if (!r.ticked) continue;
            const QString code = importListKey(importListCell(r, 0));
            if (!code.isEmpty() && !doneItems.contains(code)) {
                doneItems.insert(code);
                // The four zeros are MinQty, MaxQty, BoxSize and Opqty. Cell 11 is not read, so
                // ITEMDISC comes from cell 12.
                itemRows << QVariantList{code,
                                         importListCell(r, 1).toUpper(),
                                         importListCell(r, 2).toUpper(),
                                         importListCell(r, 3).toUpper(),
                                         importListCell(r, 4),
                                         importListCell(r, 5),
                                         importListCell(r, 6),
                                         0, 0, 0, 0,
                                         NullVal(importListCell(r, 7)),
                                         NullVal(importListCell(r, 8)),
                                         NullVal(importListCell(r, 9)),
                                         importListCell(r, 10),
                                         importListCell(r, 12)};
                // This sits inside the test for a new item, so an item already on file gets no
                // further barcode from the list. A barcode already held is not written again to
                // PRODUCT_BR, yet the new item still keeps its text in Lotno.
                const QString barcode = importListCell(r, 10).trimmed();
                if (!barcode.isEmpty() && !doneBarcodes.contains(barcode.toUpper())) {
                    doneBarcodes.insert(barcode.toUpper());
                    barcodeRows << QVariantList{code, barcode};
                }
            }
            const QString group = importListKey(importListCell(r, 2));
            if (!group.isEmpty() && !doneGroups.contains(group)) {
                doneGroups.insert(group);
                // Category name and code both take the upper-case key, so "shirts" is stored as
                // SHIRTS in both.
                groupRows << QVariantList{group, group};
            }
            // The manufacturer keeps its typed case and is only compared in upper case: with
            // "Acme" and then "ACME" in the list, one record named Acme is written.
            const QString maker = importListCell(r, 3).trimmed();
            if (!maker.isEmpty() && !doneMakers.contains(maker.toUpper())) {
                doneMakers.insert(maker.toUpper());
                makerRows << QVariantList{maker, maker, QString(), QString(), QString(), QString(),
                                          QString(), QStringLiteral("0"), QString(), QString(),
                                          QString()};
            }
        }
        InsertImportRows(db, QStringLiteral("Product"),
                       {"ICode", "IName", "IGroup", "Company", "Packing", "Stax", "Ptax", "MinQty",
                        "MaxQty", "BoxSize", "Opqty", "MRP", "SRate", "PRate", "Lotno", "ITEMDISC"},
                       itemRows);
        InsertImportRows(db, QStringLiteral("PRODUCT_BR"), {"ICODE", "LOTNO"}, barcodeRows);
        InsertImportRows(db, QStringLiteral("IGroup"), {"GName", "GCode"}, groupRows);
        InsertImportRows(db, QStringLiteral("Company"),
                       {"CompName", "CompCode", "Add1", "Add2", "Phone", "Fax", "EMail", "Margen",
                        "Acno", "AcName", "SName"},
                       makerRows);
        // Counts items alone. An import that adds only categories or manufacturers reports 0.
        report.written = itemRows.size();
    });
    for (const ImportListRow& r : rows)
        if (r.ticked && step) step();
    return report;
}

ListImportReport ImportListBatches(const Db& db, const QString& scheme, const QList<ImportListRow>& rows,
                                   const std::function<void()>& step) {
    ListImportReport report;
    const QString s = scheme.trimmed().toUpper();
    const bool lotNo = s == QLatin1String("LOTNO");
    RunAction(db, [&](UnitOfWork& uow) {
        report = ListImportReport{};
        QList<LockKey> keys;
        // The lot number lock is needed only when numbers of that series are made, and it is
        // listed ahead of the batch lock.
        if (lotNo) keys << locks::lotNumber();
        keys << locks::masterCode(QStringLiteral("Batch"), QStringLiteral("Bhno"));
        uow.lock(keys);
        QSet<QString> items;
        for (const ImportListRow& r : rows)
            if (r.ticked) items.insert(importListKey(importListCell(r, 0)));
        const QSet<QString> onFile =
            listHeldKeys(db, QStringLiteral("Product"), QStringLiteral("ICode"), items);
        // Batches already on file of those items, as "ICODE|BHNO".
        QSet<QString> batches;
        {
            const QStringList all(onFile.begin(), onFile.end());
            for (int at = 0; at < all.size(); at += 300) {
                const QStringList part = all.mid(at, 300);
                for (const QVariantList& r : db.rows(
                         QStringLiteral("SELECT UPPER(TRIM(ICode)), UPPER(TRIM(Bhno)) FROM Batch "
                                        "WHERE UPPER(TRIM(ICode)) IN (%1)")
                             .arg(QStringList(part.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                         QVariantList(part.begin(), part.end())))
                    batches.insert(NullText(r.at(0)) + QLatin1Char('|') + NullText(r.at(1)));
            }
        }
        QList<QVariantList> out;
        for (const ImportListRow& r : rows) {
            if (!r.ticked) continue;
            const QString code = importListKey(importListCell(r, 0));
            // A row with a blank code, or whose item Product lacks, is passed over without being
            // listed in notWritten.
            if (code.isEmpty() || !onFile.contains(code)) continue;
            const double mrp = NullVal(importListCell(r, 4));
            QString bhno;
            // With Money giving 250.00, item A1 at 250 gets the number A1250.00, so the same item
            // at another price becomes another batch.
            if (s == QLatin1String("ICODE+MRP")) bhno = code + Money(mrp);
            else if (s == QLatin1String("SINGLE-BATCH")) bhno = QStringLiteral("*");
            // "LOTNO" numbers come from each new row's own id below.
            if (!lotNo) {
                // Under SINGLE-BATCH the key of item A1 is "A1|*", so its second row is refused.
                // An unknown scheme leaves "A1|" and likewise allows one batch per item.
                const QString key = code + QLatin1Char('|') + bhno.toUpper();
                if (batches.contains(key)) {
                    report.notWritten << code + QLatin1Char(' ') + bhno;
                    continue;
                }
                batches.insert(key);
            }
            const double qty = NullVal(importListCell(r, 3)), nrate = NullVal(importListCell(r, 7));
            // The quantity serves as both opening and current stock, and the net rate also fills
            // AVGRate and OPRATE. Values stand in the order of the columns list below, which must
            // change together with them.
            out << QVariantList{code, importListCell(r, 1).toUpper(), bhno.toUpper(), qty, qty,
                                QStringLiteral("S0%"), mrp, NullVal(importListCell(r, 5)),
                                NullVal(importListCell(r, 6)), nrate, importListCell(r, 8), importListCell(r, 9),
                                importListCell(r, 10), QStringLiteral("NILL"), QStringLiteral("NILL"),
                                QStringLiteral("P1"), nrate, nrate, QStringLiteral("NILL"),
                                QStringLiteral("P"), importListCell(r, 2).toUpper()};
        }
        const QStringList columns = {"ICODE", "IName", "Bhno",  "OpQty",  "CurQty", "Stax",
                                     "Mrp",   "SRate", "PRate", "NRate",  "Exp",    "MFG",
                                     "LotNo", "Colour", "SSize", "PCode", "AVGRate", "OPRATE",
                                     "Billno", "SR",   "STYLE"};
        if (!lotNo) {
            InsertImportRows(db, QStringLiteral("Batch"), columns, out);
        } else {
            // The number is the row's own id, which no other workstation can take.
            for (QVariantList& v : out) {
                // Position 2 is Bhno in the columns list; it stays empty until the id is known.
                v[2] = QString();
                // Rows go in one at a time because each needs its own id back, which the multi-row
                // insert does not return.
                const qint64 id = db.insertReturning(
                    QStringLiteral("INSERT INTO Batch (%1) VALUES (%2) RETURNING id")
                        .arg(columns.join(QStringLiteral(", ")),
                             QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                    v);
                // With the id padded to seven digits, row 42 gets the number 90000042. Both
                // statements belong to the same action, so a failure leaves no batch without its
                // number.
                db.execCount(QStringLiteral("UPDATE Batch SET Bhno = ? WHERE id = ?"),
                             {QStringLiteral("9") + ZeroPad(QString::number(id), 7), id});
            }
        }
        report.written = out.size();
    });
    for (const ImportListRow& r : rows)
        if (r.ticked && step) step();
    return report;
}
