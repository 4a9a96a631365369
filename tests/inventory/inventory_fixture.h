/*
 * Gives a test its own scratch company with known tax codes, items and groups, and short helpers
 * that run SQL on it. SetUp opens the company first, then the temporary connection, and then fills
 * the tables through gCompanyConn, the global connection the helpers also use. A derived fixture
 * therefore calls this SetUp before it inserts batches of its own. The clock member holds the time
 * at 5 April 2026, 10:30, for the life of the test.
 */
#pragma once
// A company ready for opening stock and stock taking: items, tax codes,
// categories and the staging file.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "test_env.h"

struct InventoryFixture : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2026, 4, 5), QTime(10, 30))};

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A26001");
        OpenTempConnection();
        exec("DELETE FROM Tax");
        exec(
            "INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate, OnMRP) VALUES "
            "('GST5', 'GST 5', 'Sale', 5, '0'), ('MRP12', 'GST 12 ON MRP', 'Sale', 12, '1')");
        exec(
            "INSERT INTO Product (ICode, IName, STax, PTax, SRate, MRP, Prate, Lotno, Company, "
            "IGroup) VALUES ('RIC001', 'RICE BAG', 'GST5', 'GST5', 50, 45, 40, '', 'INDIA GATE', "
            "'RICE'), ('ABC001', 'SHIRT', 'GST5', 'GST5', 250, 250, 200, '', 'ARROW', 'SHIRTS'), "
            "('JNS001', 'JEANS', 'GST5', 'GST5', 900, 999, 700, '', 'LEVIS', 'JEANS'), "
            "('SOAP01', 'SOAP', 'GST5', 'GST5', 30, 35, 20, 'AB', 'LUX', 'SOAP'), "
            "('ONE001', 'ONE', 'GST5', 'GST5', 30, 35, 20, 'A', 'LUX', 'SOAP')");
        // This item names no tax code and no rates, so those columns keep whatever the table gives
        // by default.
        exec("INSERT INTO Product (ICode, IName, Weighingscale) VALUES ('SUG001', 'SUGAR', 1)");
        exec(
            "INSERT INTO IGroup (GCode, GName) VALUES ('G1', 'SHIRTS'), ('G2', 'JEANS'), "
            "('G3', 'RICE')");
    }
    void TearDown() override { gTempConn.close(); }

    // The values in v fill the question marks of the statement in order.
    static void exec(const char* sql, const QVariantList& v = {}) {
        gCompanyConn.exec(QString::fromUtf8(sql), v);
    }
    static QVariant value(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), v);
    }
    // A null result turns into 0 here, so a count of 0 can also mean that the query returned no
    // value.
    static int count(const char* sql, const QVariantList& v = {}) { return value(sql, v).toInt(); }
    static double num(const char* sql, const QVariantList& v = {}) {
        return NullVal(value(sql, v));
    }
    static QString text(const char* sql, const QVariantList& v = {}) {
        return NullText(value(sql, v));
    }
};
