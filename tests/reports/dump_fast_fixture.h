#pragma once
// The stock fixture after a Re-Update, with the item rates and levels, the
// batches' MRP and net rates, and sale lines carrying their item's name and
// the batch's rate; golden files of the text reports under golden/.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "posting/stock_recompute.h"
#include "stock_truth.h"
#include "test_env.h"

inline void SeedDumpFastExtras(const Db& db) {
    const struct {
        const char* code;
        double srate;
        int minQty, maxQty;
        const char* lotNo;
    } items[] = {{"TEA001", 120, 10, 50, "8901000000011"},
                 {"TEA002", 95, 20, 40, "8901000000028"},
                 {"SOP001", 25, 0, 30, "8901000000035"},
                 {"RIC001", 110, 5, 0, "8901000000042"}};
    for (const auto& i : items)
        db.exec(
            QStringLiteral(
                "UPDATE Product SET SRate = ?, MinQty = ?, MaxQty = ?, Lotno = ? WHERE ICode = ?"),
            {i.srate, i.minQty, i.maxQty, i.lotNo, i.code});
    const struct {
        const char* bhno;
        double mrp, nrate;
    } batches[] = {
        {"T1", 130, 95}, {"T2", 135, 104}, {"G1", 100, 80}, {"S1", 30, 19}, {"R1", 120, 88}};
    for (const auto& b : batches)
        db.exec(QStringLiteral("UPDATE Batch SET MRP = ?, NRate = ? WHERE Bhno = ?"),
                {b.mrp, b.nrate, b.bhno});
    db.exec(QStringLiteral(
        "UPDATE Sld SET IName = (SELECT b.IName FROM Batch b WHERE b.ICode = Sld.ICode AND "
        "b.Bhno = Sld.Bhno), Rate = (SELECT b.SRate FROM Batch b WHERE b.ICode = Sld.ICode AND "
        "b.Bhno = Sld.Bhno)"));
    // The sale lines are saved bills' lines, stamped "B" as the billing save leaves them.
    db.exec(QStringLiteral("UPDATE Sld SET COUNTERNO = 'B' WHERE Rec_Type = 'S'"));
    EXPECT_TRUE(ReUpdateStock(db));
}

struct DumpFastTruth : StockTruth {
    void SetUp() override {
        StockTruth::SetUp();
        gAppFolder = inst.folder();
        SeedDumpFastExtras(db);
    }
};

inline QString ReportGoldenPath(const QString& name) {
    return TestSourcePath(QStringLiteral("reports/golden/") + name);
}

// The document equals the golden file byte for byte. RETAIL_UPDATE_GOLDEN=1
// rewrites the file from the document (read it through before committing).
inline void ExpectReportGolden(const QByteArray& doc, const QString& name) {
    if (qEnvironmentVariableIsSet("RETAIL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(ReportGoldenPath(name)).absolutePath());
        QFile f(ReportGoldenPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(doc);
    }
    QFile f(ReportGoldenPath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no golden file " << name.toStdString();
    const QByteArray golden = f.readAll();
    if (doc == golden) return;
    const QList<QByteArray> a = doc.split('\n'), b = golden.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
            ADD_FAILURE() << name.toStdString() << ": line " << i + 1 << " is\n["
                          << a.value(i).toStdString() << "]\nnot\n[" << b.value(i).toStdString()
                          << "]";
            return;
        }
}
