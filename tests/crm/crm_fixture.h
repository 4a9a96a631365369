/*
 * Gives each test a scratch company store, a standing clock, recorded prompts and a known user,
 * plus helpers that write and read test data. SetUp opens the store before it adds the parties,
 * since the helpers all go through the shared gCompanyConn. Forms under test use the same globals,
 * so what a helper writes is what they see, and count and field read back what they stored.
 */
#pragma once
// A company with three parties: a customer and two prospects, the day
// 05/04/2025 at 10:20:00 and a logged-in user.
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/clock.h"
#include "crm/activities.h"
#include "db/app_context.h"
#include "masters/customers.h"
#include "scoped_changes.h"
#include "test_env.h"

// Member order matters: promptsGuard takes inst.prompts, so inst must be built before it and is
// destroyed after it. savedUser copies the user name at construction, before SetUp overwrites it,
// and TearDown puts it back.
struct CrmFixture : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2025, 4, 5), QTime(10, 20, 0))};
    PromptsGuard promptsGuard{inst.prompts};
    QString savedUser = gUserName;

    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName,
                                        schema::Store::Company);
        gUserName = QStringLiteral("ASHA");
        addParty(QStringLiteral("9876543210"), QStringLiteral("ANIL KUMAR"),
                 CustomerKind::Customer);
        addParty(QStringLiteral("9812345678"), QStringLiteral("O'NEIL"), CustomerKind::Prospect);
        addParty(QStringLiteral("9712345678"), QStringLiteral("SUNITA"), CustomerKind::Prospect);
    }
    void TearDown() override { gUserName = savedUser; }

    void addParty(const QString& mobile, const QString& name, CustomerKind kind) {
        CustomerEntry e;
        e.mobile = mobile;
        e.name = name;
        e.email = name.left(3).toLower() + QStringLiteral("@shop.in");
        SaveCustomer(gCompanyConn, e, kind);
    }
    // Only code, name and rate vary; group, company, tax and packing are the same for each
    // product.
    void addProduct(const QString& code, const QString& name, double rate) {
        gCompanyConn.exec(
            QStringLiteral(
                "INSERT INTO Product (ICode, IName, IGroup, Company, Stax, SRate, Packing) "
                "VALUES (?, ?, 'SOAPS', 'HUL', 'GST18', ?, 'PCS')"),
            {code, name, rate});
    }
    // A follow-up of the mobile on the day, with the given status.
    qint64 addActivity(const QString& mobile, const QDate& day,
                       const QString& status = kActivityPending,
                       const QString& spec = QStringLiteral("CALL"),
                       const QString& time = QStringLiteral("10:00:00")) {
        ActivityInsert a;
        a.mobile = mobile;
        a.name = QStringLiteral("N ") + mobile;
        a.spec = spec;
        a.details = QStringLiteral("details of ") + spec;
        a.handleBy = QStringLiteral("RAVI");
        a.date = day;
        a.time = time;
        a.reminderTime = time;
        qint64 id = 0;
        // Mobiles without a party are written straight, as older data holds them.
        if (ActivityPartyMobile(gCompanyConn, mobile)) {
            id = InsertActivity(gCompanyConn, a);
        } else {
            id = gCompanyConn.insertReturning(
                QStringLiteral("INSERT INTO CRMACTIVITY (MOBILE, CNAME, ACTIVITYSPEC, "
                               "ACTIVITYDETAILS, HandleBy, "
                               "ACTIVITYSTATUS, ACTIVITYDATE, ACTIVITYTIME, ACTIVITYTYPE) "
                               "VALUES (?, ?, ?, ?, 'RAVI', 'Pending', ?, ?, 'T') RETURNING id"),
                {mobile, a.name, spec, a.details, SqlDateParam(day), time});
        }
        // Both ways above leave the row Pending, so another status needs this second statement.
        if (status != kActivityPending)
            gCompanyConn.exec(
                QStringLiteral("UPDATE CRMACTIVITY SET ACTIVITYSTATUS = ? WHERE id = ?"),
                {status, id});
        return id;
    }
    // The condition is joined into the statement and its values are bound from p, in the order of
    // the question marks. Without arguments it counts the whole table.
    int count(const QString& where = QStringLiteral("1 = 1"), const QVariantList& p = {}) {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CRMACTIVITY WHERE ") + where, p)
            .toInt();
    }
    // A column name can't be bound as a parameter, so it is put into the text, while the id is
    // bound.
    QVariant field(qint64 id, const char* column) {
        return gCompanyConn.scalar(
            QStringLiteral("SELECT %1 FROM CRMACTIVITY WHERE id = ?").arg(QLatin1String(column)),
            {id});
    }
    // Column col of the data rows of a grid (rows 1 .. spare row - 1).
    static QStringList gridColumn(const ReportGrid& g, int col) {
        QStringList out;
        // Row 0 is the heading and the spare row is the empty one after the data. With two
        // activities the spare row is 3 and rows 1 and 2 are returned; a grid without data gives
        // an empty list.
        for (int r = 1; r < g.spareRow(); ++r) out << g.text(r, col);
        return out;
    }
};
