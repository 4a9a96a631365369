/*
 * Sets up a scratch company for batch tests and gives them short helpers to fill and query it.
 * Three items are stored, each with a different lot of its own (empty, "AB" and "X"); batches and
 * document lines are left for the test to add. The helpers are static and work through the global
 * company connection, so they are of use only once SetUp has opened it, and the rows they write
 * are the ones the tested functions read.
 */
#pragma once
// A company with items and batches for the batch screens: main database
// (parameters), company database, the application folder for DEV.txt.
#include <gtest/gtest.h>

#include <QFile>

#include "common/clock.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "test_env.h"

struct BatchFixture : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2026, 4, 5), QTime(10, 30))};

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A26001");
        exec(
            "INSERT INTO Product (ICode, IName, IGroup, Company, Lotno, PRate, SRate, MRP) VALUES "
            "('RIC001', 'BASMATI RICE', 'GRAINS', 'INDIA GATE', '', 40, 50, 60), "
            "('SOAP01', 'LUX SOAP', 'SOAPS', 'HUL', 'AB', 20, 30, 35), "
            "('OIL001', 'SUNFLOWER OIL', 'OILS', 'FORTUNE', 'X', 80, 100, 120)");
    }

    static void exec(const char* sql, const QVariantList& v = {}) {
        gCompanyConn.exec(QString::fromUtf8(sql), v);
    }
    static QVariant value(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), v);
    }
    static int count(const char* sql, const QVariantList& v = {}) { return value(sql, v).toInt(); }
    // A Null comes back as a plain number here, so a test that must tell Null from a stored figure
    // asks value() instead.
    static double num(const char* sql, const QVariantList& v = {}) {
        return NullVal(value(sql, v));
    }
    static QString text(const char* sql, const QVariantList& v = {}) {
        return NullText(value(sql, v));
    }

    // A batch row; gives its id.
    static qint64 batch(const QString& icode, const QString& bhno, const QVariant& lot,
                        double mrp = 60, double qty = 0, double nrate = 0, double opQty = 0) {
        // The name is looked up in Product, so an item code without a product gives a batch with a
        // Null name. SRate 50 and PRate 40 are fixed; a test that needs others updates the row
        // afterwards.
        return gCompanyConn.insertReturning(
            QStringLiteral("INSERT INTO Batch (SR, Bhno, ICode, IName, Mrp, SRate, PRate, NRate, "
                           "OpQty, CurQty, LotNo, Colour, SSize, PCode, BILLNO, STYLE, COMPANY) "
                           "VALUES ('P', ?, ?, (SELECT IName FROM Product WHERE ICode = ?), ?, "
                           "50, 40, ?, ?, ?, ?, 'RED', 'M', 'SUP1', 'P00001', 'CASUAL', "
                           "'INDIA GATE') RETURNING id"),
            {bhno, icode, icode, mrp, nrate, opQty, qty, lot});
    }
    // A document line of a batch.
    static void line(const char* kind, const QString& icode, const QString& bhno, double qty,
                     const QString& bill = QStringLiteral("S00001"), int srno = 1) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sld (SR, Billno, SrNo, Rec_Type, ICode, Bhno, Qnty, Free) "
                           "VALUES ('S', ?, ?, ?, ?, ?, ?, 0)"),
            {bill, srno, QString::fromLatin1(kind), icode, bhno, qty});
    }
    // An older database whose batches repeat an item and batch number.
    static void dropBatchKey() {
        // Needed before a test stores the same item and batch number twice, since the unique key
        // would refuse the second row.
        for (const auto& ix : schema::indexesOf(schema::Store::Company))
            if (ix.name == QLatin1String("UX_Batch_ICode_Bhno"))
                for (const auto& part : schema::indexStatements(ix, gCompanyConn.engine()))
                    gCompanyConn.execDdl(QStringLiteral("DROP INDEX ") + part.name);
    }
    static QByteArray devTxt() {
        // A file that cannot be opened gives a marker text, so it cannot pass for one that was
        // written empty.
        QFile f(DevTxtPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no DEV.txt>");
    }
};
