#pragma once
// A company with its main row, a company database and the staging file, on
// the engine under test, for the staging and report template tests.
#include <gtest/gtest.h>

#include "common/clock.h"
#include "db/app_context.h"
#include "printing/report_template.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "test_env.h"

class StagingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A24001");
        gSqlTxtRead = QStringLiteral("YES");
        gMainConn.exec(QStringLiteral(
            "INSERT INTO MComp (Company, Add1, Add2, State, Phone1, Phone2, Fax, VatNo, CSTNo, TinNo, INSTDIR) "
            "VALUES ('ARVIND STORES', 'MAIN ROAD', 'RING ROAD', '24-GUJARAT', '0261-22', '0261-23', 'F1', "
            "'24AAACA1234F1Z5', 'C1', 'T1', 'A24001')"));
        OpenTempConnection();
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        gTempConn.close();
    }

    void exec(const QString& sql, const QVariantList& params = {}) const { gCompanyConn.exec(sql, params); }
    // A document line of Sld, as the save leaves it (counter "B", no workstation).
    void line(const QString& bill, const QString& kind, const QString& icode, const QString& bhno,
              const QVariant& total, const QString& tax, const QVariant& colour = QVariant(),
              const QVariant& disc = QVariant()) const {
        exec(QStringLiteral(
                 "INSERT INTO Sld (Billno, Vdate, ICode, Iname, Bhno, Colour, Qnty, Rate, Total, "
                 "Disc, "
                 "Tax, Rec_Type, COUNTERNO) VALUES (?, '2024-04-05', ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, "
                 "'B')"),
             {bill, icode, QStringLiteral("ITEM ") + icode, bhno, colour, total, total, disc, tax,
              kind});
    }
    // Another workstation's line still being typed under the number (batch
    // "OTHERS"): no document's.
    void unsavedLine(const QString& bill, const QString& kind) const {
        exec(QStringLiteral(
                 "INSERT INTO Sld (Billno, Vdate, ICode, Iname, Bhno, Qnty, Rate, Total, Tax, "
                 "Rec_Type, COUNTERNO, ComputerName) VALUES (?, '2024-04-05', 'A1', 'ITEM A1', "
                 "'OTHERS', 1, 999, 999, 'G18', ?, '1', 'TILL-2')"),
             {bill, kind});
    }
    static QList<StagingRow> sld() { return ReadStagingRows(gTempConn, QStringLiteral("LOCALSLD"), {}); }
    static QList<StagingRow> sale() { return ReadStagingRows(gTempConn, QStringLiteral("LOCALSALE"), {}); }
    static QStringList column(const QList<StagingRow>& rows, const char* name) {
        QStringList out;
        for (const StagingRow& r : rows) out << r.value(QString::fromLatin1(name));
        return out;
    }

    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 9), QTime(10, 0))};
};
