/*
 * Gives each test a scratch company whose rows take their values from the in-memory fixture
 * documents. A test stores bills straight into the company tables, sets the print parameters it
 * needs and then calls a print routine. The output is read back from DEV.txt, from the file behind
 * LPT1, from the recording printer or from the list of viewed documents. Connections, company
 * context and the viewer hook are globals, so SetUp opens or fills them in a fixed order and
 * TearDown puts them back for the next test.
 */
#pragma once
// Saved sale bills on the engine under test, with the installation's rows,
// the staging file, Printer.txt and a recording printer, for the stored
// text bills, the print dispatch and the multi-bill screen.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "common/clock.h"
#include "db/app_context.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "sale_bill_fixture.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "test_env.h"

class SaleBillsDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The inserts and the path of Printer.txt below need the open company and its folder, so
        // this comes first.
        OpenScratchCompany(inst);
        // The company row and the parameter row are stored under this key, and setting() finds its
        // row by it, so it is set before the inserts.
        gInstDir = QStringLiteral("S1");
        gSqlTxtRead = QStringLiteral("YES");
        gCompanyName = QStringLiteral("SHREE GANESH TRADERS");
        const CompanyLines c = FixtureCompany();
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (INSTDIR, Company, Add1, Add2, VatNo, CSTNo, Phone1, "
                           "Phone2, Mobile) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {gInstDir, c.name, c.add1, c.add2, c.vatNo, QVariant(), c.phone1, c.phone2, c.mobile});
        // One parameter row with a text format, no report file and one copy; tests change single
        // columns of it through setting().
        gMainConn.exec(QStringLiteral("INSERT INTO PMeter (INSTDIR, BillMessage, SaleBillFormat, "
                                      "RPTSale, NoofCopy) VALUES (?, ?, 'SFormat2', '', '1')"),
                       {gInstDir, FixtureBillMessage()});
        writeFile(QStringLiteral("Printer.txt"),
                  QStringLiteral("LPT1=%1\nSALEBILLBLESSING=!! Shree Ganeshay Namah !!\n"
                                 "SALEBILLJURISDICTION=Subject to Pune jurisdiction.\n")
                      .arg(portFile()));
        OpenTempConnection();
        // The hook reads the file while it is being shown, so a later document written to the same
        // path cannot change what was collected.
        SetViewerHook([this](const QString& path) { viewed << contentOf(path); });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must not outlive it.
        SetViewerHook(nullptr);
        gTempConn.close();
        gInstDir.clear();
        ResetCompanyContext();
    }

    // The raw printer of "LPT1": a file standing for the device.
    QString portFile() const { return QDir(inst.folder()).filePath(QStringLiteral("lpt1.out")); }
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    static QByteArray contentOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray devTxt() const { return contentOf(DevTxtPath()); }
    // Replaces a file of that name whole. The ASSERT leaves only this helper, so a failed open
    // marks the test as failed but does not stop its caller.
    void writeFile(const QString& name, const QString& text) {
        QFile f(QDir(inst.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // A column name cannot be bound as a parameter, so it goes into the SQL text and must be a
    // literal column of PMeter; the value is bound.
    void setting(const char* column, const QVariant& value) {
        gMainConn.exec(QStringLiteral("UPDATE PMeter SET %1 = ? WHERE INSTDIR = ?")
                           .arg(QString::fromLatin1(column)),
                       {value, gInstDir});
    }

    // The kind goes into Rec_Type and decides which layouts read the line. The date is fixed at 5
    // December 2026 and the series at S, whatever bill the line belongs to. An empty tax code and
    // a zero MRP are stored as NULL, not as an empty text or a 0.
    void storeLine(const QString& billno, const QString& kind, const SaleBillLine& l) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, Rec_Type, ICode, Iname, Bhno, Tax, "
                           "Qnty, Free, Rate, Disc, Total, MRP, Srno, COUNTERNO) "
                           "VALUES ('S', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'B')"),
            {billno, SqlDateParam(QDate(2026, 12, 5)), kind, l.icode, l.iname, l.bhno,
             l.tax.isEmpty() ? QVariant() : QVariant(l.tax), l.qnty, l.free, l.rate, l.disc,
             l.total, l.lineMrp == 0 ? QVariant() : QVariant(l.lineMrp), l.srno});
    }
    // The fixture bill as the billing screen saves it, with its masters.
    void storeFixtureBill() {
        const SaleBillText f = FixtureSaleBill();
        // The series is a literal; the 25 values after it are bound by position, so a column added
        // to the list needs its value at the same place.
        gCompanyConn.exec(
            QStringLiteral(
                "INSERT INTO Sale (SR, Billno, Vdate, SMan, InvUser, InvTime, Acno, Acname, Add1, "
                "CUSTNAME, Mobile, email, Samt, DiscRate, Discount, TaxAmt, Bamt, AddAmt, DrCr, "
                "Totalrec, RecAmt, CASHAMT, CARDAMT, VDISC, TECHDISC, TECHID) VALUES ('S', ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {f.billno,   SqlDateParam(QDate(2026, 12, 5)),
             f.sman,     f.invUser,
             f.invTime,  f.acno,
             f.acname,   f.add1,
             f.custName, f.mobile,
             f.email,    f.samt,
             f.discRate, f.discount,
             f.taxAmt,   f.bamt,
             f.addAmt,   f.drcr,
             f.totalRec, f.recAmt,
             f.cashAmt,  f.cardAmt,
             f.vdisc,    f.techDisc,
             f.techId});
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Head (Acno, Acname, Add1, Add2, Phno, MNo, "
                           "Email) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {f.acno, f.headAcname, f.headAdd1, f.headAdd2, f.headPhno, f.headMno, f.headEmail});
        for (const SaleBillLine& l : f.sales) storeLine(f.billno, "S", l);
        // Rec_Type L marks the returned line, as S marks the sold ones. The fixture must hold at
        // least one return, since the first is taken without a check.
        storeLine(f.billno, "L", f.returns[0]);
        // A line without hasBatch gets no Batch row, so its batch stays unknown to the print
        // routines.
        for (const SaleBillLine& l : f.sales + f.returns)
            if (l.hasBatch)
                gCompanyConn.exec(
                    QStringLiteral("INSERT INTO Batch (ICode, Bhno, Mrp) VALUES (?, ?, ?)"),
                    {l.icode, l.bhno, l.batchMrp});
        gCompanyConn.exec(QStringLiteral("INSERT INTO Tax (TaxCode, TaxRate) VALUES ('G5', 5)"));
        for (const CouponRow& c : f.coupons)
            gCompanyConn.exec(
                QStringLiteral("INSERT INTO QPN (BILLNO, ENCODE, DAMT) VALUES (?, ?, ?)"),
                {f.billno, c.encode, c.damt});
    }
    // A small bill of one line.
    void storeBill(const QString& billno, const QDate& date, double bamt,
                   const QString& acname = QStringLiteral("COUNTER SALE"),
                   const QString& series = QStringLiteral("S")) {
        // With discount and tax at 0 the gross and the net amount are both bamt. The line stored
        // below keeps the fixed date and series of storeLine, even when the header gets others.
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Samt, Discount, "
                           "TaxAmt, Bamt) VALUES (?, ?, ?, 'CSALE', ?, ?, 0, 0, ?)"),
            {series, billno, SqlDateParam(date), acname, bamt, bamt});
        // One piece at the rate bamt makes a line total of bamt, so the line agrees with the
        // header: a bill of 10 has 1 x 10 = 10.
        storeLine(billno, "S",
                  BillLine(QStringLiteral("ITEM OF ") + billno, 1, bamt, bamt, QStringLiteral("X1"),
                           QString(), 1));
    }

    TestInstallation inst;
    RecordingPrinter printer;
    // Refers to the printer above, so it must be declared after it; members are destroyed in
    // reverse order and the reference goes first.
    ScopedPrinter scopedPrinter{printer};
    // Stops the clock at 18:00 on the day the stored lines carry, so a printed moment does not
    // vary between runs.
    ScopedClock clock{QDateTime(QDate(2026, 12, 5), QTime(18, 0))};
    QList<QByteArray> viewed;
};
