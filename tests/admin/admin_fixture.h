/*
 * Opens a scratch company at a fixed clock time and fills it row by row through small insert
 * helpers, so that a test spells out just the values it depends on. The helpers and the reading
 * functions work on the global company connection, so SetUp has to run before them. An insert
 * helper writes to one table and leaves the others as they are: a line moves no batch stock and a
 * sale brings no lines. A test that needs figures that agree sets them itself.
 */
#pragma once
// A company with items, batches, lines and accounts for the administration
// tools.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "test_env.h"

struct AdminFixture : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 20), QTime(10, 30))};

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A24001");
    }

    static void exec(const QString& sql, const QVariantList& v = {}) { gCompanyConn.exec(sql, v); }
    static QVariant value(const QString& sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(sql, v);
    }
    static int count(const QString& sql, const QVariantList& v = {}) {
        return value(sql, v).toInt();
    }
    static double num(const QString& sql, const QVariantList& v = {}) {
        return NullVal(value(sql, v));
    }
    static QString text(const QString& sql, const QVariantList& v = {}) {
        return NullText(value(sql, v));
    }

    static void item(const QString& icode, const QString& iname,
                     const QString& group = QStringLiteral("GROCERY"),
                     const QString& company = QStringLiteral("SHREE")) {
        exec(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, CurQty) VALUES "
                            "(?, ?, ?, ?, 0)"),
             {icode, iname, group, company});
    }
    // Current stock starts equal to the opening stock, as if nothing had moved yet.
    static void batch(const QString& icode, const QString& bhno, double opQty,
                      const QString& company = QStringLiteral("SHREE")) {
        exec(QStringLiteral("INSERT INTO Batch (SR, Bhno, ICode, OpQty, CurQty, COMPANY) VALUES "
                            "('P', ?, ?, ?, ?, ?)"),
             {bhno, icode, opQty, opQty, company});
    }
    // The kind goes into both SR and Rec_Type. SrNo is 1, Rate 100 and Total 1000 whatever the
    // quantity, so a test can tell an untouched line by its Total of 1000.
    static void line(const QString& kind, const QString& icode, const QString& bhno, double qty,
                     const QString& bill, const QDate& date = QDate(2024, 4, 10),
                     const QString& acno = QString()) {
        exec(QStringLiteral("INSERT INTO Sld (SR, Billno, SrNo, Rec_Type, ICode, Bhno, Qnty, Free, "
                            "Vdate, Acno, "
                            "Rate, Total) VALUES (?, ?, 1, ?, ?, ?, ?, 0, ?, ?, 100, 1000)"),
             {kind, bill, kind, icode, bhno, qty, SqlDateParam(date), acno});
    }
    // The bill amount is cash plus card, with cheque and credit at zero; the defaults give 100 + 0
    // = 100.
    static void sale(const QString& bill, const QDate& date, double cash = 100, double card = 0,
                     const QString& acno = QString()) {
        exec(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acno, CashAmt, CardAmt, ChqAmt, "
                            "CredtAmt, BAMT) "
                            "VALUES ('S', ?, ?, ?, ?, ?, 0, 0, ?)"),
             {bill, SqlDateParam(date), acno, cash, card, cash + card});
    }
    static void head(const QString& acno, const QString& name, const QString& type, double dr,
                     double cr) {
        exec(QStringLiteral(
                 "INSERT INTO Head (Acno, AcName, AcType, DR, CR) VALUES (?, ?, ?, ?, ?)"),
             {acno, name, type, dr, cr});
    }
};
