/*
 * Seeds a scratch company through gCompanyConn before each test and offers helpers to read it
 * back. SetUp opens the company first, because the seeding and query helpers default to that
 * connection. The ids it keeps let tests name exact sale lines, while box() and packDay() supply a
 * slip header and date that agree with the seeded account and the fixed clock.
 */
#pragma once
// A company with the account CUST01 and its saved bill S000000005: sale
// lines A001 (5 at 100) and A002 (2 at 900), a return line, and another
// workstation's working copy of a line under the bill's number.
#include <gtest/gtest.h>

#include <QFile>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "sales/packing_slip.h"
#include "test_env.h"

struct PackingFixture : ::testing::Test {
    TestInstallation inst;
    // Fixed one day after the bill's date of 9 June, so a pack date cannot be mistaken for a sale
    // date.
    ScopedClock clock{QDateTime(QDate(2025, 6, 10), QTime(10, 0))};
    // Ids of the Sld rows in the order SetUp inserts them; 0 until then.
    qint64 l101 = 0, l102 = 0, l103 = 0, l104 = 0;

    void SetUp() override {
        OpenScratchCompany(inst);
        gCompanyName = QStringLiteral("VAV STORES");
        gCompanyAdd1 = QStringLiteral("MAIN ROAD");
        exec(
            "INSERT INTO Head (Acno, Acname, CNAME, Phno, MNo, Email, Add1, Add2, ADD3, PIN, AREA) "
            "VALUES "
            "('CUST01', 'SAMPLE STORE', 'MEENA', '0222', '9820012345', 'meena@store.in', 'SHOP 4', "
            "'LINK ROAD', 'NEAR STATION', '400001', 'ANDHERI E')");
        exec(
            "INSERT INTO Head (Acno, Acname, CNAME, MNo) VALUES ('CUST02', 'OTHER TRADERS', "
            "'RAVI', '9000000002')");
        bill(QStringLiteral("S000000005"), QStringLiteral("CUST01"),
             QStringLiteral("SAMPLE STORE"));
        l101 = line("S000000005", "A001", "SOAP", 5, 100, "S", "B");
        l102 = line("S000000005", "A002", "KETTLE", 2, 900, "S", "B");
        // Kind L sets this line apart from the S sales, though item, bill and counter match l101.
        l103 = line("S000000005", "A001", "SOAP", 1, 100, "L", "B");
        // Counter 2 differs from the bill's own counter B. The screen tests expect only l101 and
        // l102 to be offered for packing.
        l104 = line("S000000005", "A003", "LAMP", 3, 50, "S", "2");
    }

    void exec(const char* sql, const QVariantList& p = {}) const {
        gCompanyConn.exec(QString::fromLatin1(sql), p);
    }
    int count(const char* sql, const QVariantList& p = {}) const {
        return static_cast<int>(NullVal(gCompanyConn.scalar(QString::fromLatin1(sql), p)));
    }
    QString text(const char* sql, const QVariantList& p = {}) const {
        return NullText(gCompanyConn.scalar(QString::fromLatin1(sql), p));
    }
    static void bill(const QString& no, const QString& acno, const QString& acname,
                     const Db& db = gCompanyConn) {
        db.exec(
            QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Mobile, COUNTERNO) "
                           "VALUES ('S', ?, ?, ?, ?, '9820012345', 'B')"),
            {no, SqlDateParam(QDate(2025, 6, 9)), acno, acname});
    }
    // Returns the new row's id through RETURNING. The account is CUST01 whatever bill number is
    // passed, and Total is worked out here: 2 at 900 stores 1800. The values bind by position, so
    // their order must follow the question marks.
    static qint64 line(const char* billNo, const char* icode, const char* iname, double qty,
                       double rate, const char* kind, const char* counter,
                       const Db& db = gCompanyConn) {
        return db.insertReturning(
            QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, "
                "Rate, Total, Disc, Tax, Rec_Type, COUNTERNO, PONO, ORDREFNO, ORDBY) VALUES ('S', "
                "?, "
                "?, 'CUST01', 'SAMPLE STORE', ?, ?, 'B1', ?, 0, ?, ?, 0, 'G18', ?, ?, 'PO7', "
                "'ORD7', 'RAJ') RETURNING id"),
            {QString::fromLatin1(billNo), SqlDateParam(QDate(2025, 6, 9)),
             QString::fromLatin1(icode), QString::fromLatin1(iname), qty, rate, qty * rate,
             QString::fromLatin1(kind), QString::fromLatin1(counter)});
    }

    // The fixture's box: 30 x 20 x 15, 2.5 kg, airway AWB123, COD, 2 boxes.
    static SlipHeader box() {
        SlipHeader h;
        h.acno = QStringLiteral("CUST01");
        h.acname = QStringLiteral("SAMPLE STORE");
        h.custName = QStringLiteral("MEENA");
        // Phno and MNo of CUST01 joined by a space, as the screen shows them.
        h.mobile = QStringLiteral("0222 9820012345");
        h.add1 = QStringLiteral("SHOP 4");
        h.add2 = QStringLiteral("LINK ROAD");
        h.add3 = QStringLiteral("NEAR STATION");
        h.x = 30;
        h.y = 20;
        h.z = 15;
        h.wt = 2.5;
        h.airway = QStringLiteral("AWB123");
        h.refNo = QStringLiteral("2");
        h.cod = QStringLiteral("COD");
        return h;
    }
    static QDate packDay() { return QDate(2025, 6, 10); }

    void writeFile(const char* name, const QByteArray& bytes) const {
        QFile f(gAppFolder + QLatin1Char('/') + QString::fromLatin1(name));
        // A failed assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray devTxt() const {
        QFile f(gAppFolder + QStringLiteral("/DEV.txt"));
        // The marker tells a file that could not be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Keeps the order of the lines, so a test can check sorting as well as content.
    static QList<qint64> ids(const QList<UnpackedLine>& lines) {
        QList<qint64> out;
        for (const UnpackedLine& l : lines) out << l.id;
        return out;
    }
};
