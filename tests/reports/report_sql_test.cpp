// The SQL pieces the reports share, run on the engine under test.
#include "reports/report_sql.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/nulls.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

// Each test gets its own scratch company store. db is declared after inst, so it is destroyed
// first, while the installation it was opened from still exists.
struct ReportSql : ::testing::Test {
    TestInstallation inst;
    Db db;

    void SetUp() override {
        db = OpenScratchStore(inst, QStringLiteral("RepSql"), kCompanyConnName,
                              schema::Store::Company);
    }
    // Returns the first column of each row as text, in the order the query gives, so a test can
    // compare the whole result with one list.
    QStringList column(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        for (const QVariantList& r : db.rows(sql, params)) out << NullText(r.value(0));
        return out;
    }
};

// The rates compound on the line's Total. For N3, 1000 less 10% is 900, less 5% is 855, less 2% is
// 837.9; taking off their sum, 17%, would give 830. With AsZero a missing rate takes nothing off,
// while with AsGiven one missing rate makes the whole value null.
TEST_F(ReportSql, NetLineValueTakesEachDiscountOffWhatTheOneBeforeLeft) {
    const struct {
        const char* bill;
        std::optional<double> disc, discRate, idisc;
        bool header;
        std::optional<double> asZero, asGiven;
    } cases[] = {
        {"N1", 10, 0, 0, true, 900, 900},
        {"N2", 10, 5, 0, true, 855, 855},
        {"N3", 10, 5, 2, true, 837.9, 837.9},
        {"N4", std::nullopt, 5, 2, true, 931, std::nullopt},
        {"N5", 10, std::nullopt, 2, true, 882, std::nullopt},
        {"N6", 10, 5, std::nullopt, true, 855, std::nullopt},
        {"N7", 10, std::nullopt, 2, false, 882, std::nullopt},  // no header row
    };
    // A missing rate is bound as an empty QVariant, so it is stored as NULL and stays distinct
    // from a rate of 0.
    auto bound = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(); };
    for (const auto& c : cases) {
        db.exec(QStringLiteral("INSERT INTO Sld (Billno, SR, Rec_Type, Total, Disc, IDISC) "
                               "VALUES (?, 'A', 'S', 1000, ?, ?)"),
                {c.bill, bound(c.disc), bound(c.idisc)});
        // N7 gets no Sale row, so the left join below supplies a null DiscRate. It must price the
        // same as N5, whose header exists but holds a null rate.
        if (c.header)
            db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, DiscRate) VALUES (?, 'A', ?)"),
                    {c.bill, bound(c.discRate)});
    }
    for (const NetNulls nulls : {NetNulls::AsZero, NetNulls::AsGiven}) {
        // The aliases given to NetLineValueSql must match those in the FROM clause. The cases are
        // listed in ascending bill order, so sorting by Billno makes row i belong to case i.
        const QList<QVariantList> rows = db.rows(
            QStringLiteral("SELECT l.Billno, ") + NetLineValueSql("l", "h", nulls) +
            QStringLiteral(" FROM Sld l LEFT JOIN Sale h ON h.Billno = l.Billno AND h.SR = l.SR "
                           "ORDER BY l.Billno"));
        // A wrong count ends the test here, because the loop uses the row number to index cases.
        ASSERT_EQ(rows.size(), int(std::size(cases)));
        for (int i = 0; i < rows.size(); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.bill);
            ASSERT_EQ(rows[i][0].toString(), c.bill);
            const std::optional<double> want = nulls == NetNulls::AsZero ? c.asZero : c.asGiven;
            if (!want) {
                EXPECT_TRUE(rows[i][1].isNull()) << rows[i][1].toString().toStdString();
                continue;
            }
            ASSERT_FALSE(rows[i][1].isNull());
            EXPECT_NEAR(rows[i][1].toDouble(), *want, 1e-9);
        }
    }
}

TEST_F(ReportSql, PeriodAndMonthAreDateRangesThatDropDatelessRows) {
    // The bill number is the date itself, so the results below name the dates that matched.
    for (const char* d : {"2024-01-31", "2024-02-01", "2024-02-29", "2024-03-01"})
        db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate) VALUES (?, 'A', ?)"),
                {QLatin1String(d), QLatin1String(d)});
    // Vdate stays null here. A null satisfies no range comparison, so NODATE appears in none of
    // the expected lists.
    db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR) VALUES ('NODATE', 'A')"));
    auto billsOf = [&](const SqlPart& p) {
        return column(QStringLiteral("SELECT Billno FROM Sale WHERE ") + p.sql +
                          QStringLiteral(" ORDER BY Billno"),
                      p.params);
    };
    EXPECT_EQ(billsOf(PeriodSql("Vdate", QDate(2024, 2, 1), QDate(2024, 2, 29))),
              (QStringList{"2024-02-01", "2024-02-29"}));
    EXPECT_EQ(billsOf(PeriodSql("Vdate", QDate(2024, 1, 31), QDate(2024, 1, 31))),
              QStringList{"2024-01-31"});
    // A period that starts after it ends matches nothing. Swapping the ends would have returned
    // the three bills from 1 February to 1 March.
    EXPECT_TRUE(billsOf(PeriodSql("Vdate", QDate(2024, 3, 1), QDate(2024, 2, 1))).isEmpty());
    // A leap February ends on the 29th; December's range does not run into January.
    EXPECT_EQ(billsOf(MonthOfYearSql("Vdate", 2024, 2)), (QStringList{"2024-02-01", "2024-02-29"}));
    EXPECT_EQ(billsOf(MonthOfYearSql("Vdate", 2024, 1)), QStringList{"2024-01-31"});
    EXPECT_TRUE(billsOf(MonthOfYearSql("Vdate", 2023, 12)).isEmpty());
}

// A blank or null value on the sale counts as missing. The mobile then comes from the joined Head
// row, the customer from the sale's own ACNAME, which is why B4 still has a name without a Head
// row.
TEST_F(ReportSql, DocumentMobileAndCustomerFallBackToTheAccount) {
    db.exec(
        QStringLiteral("INSERT INTO Head (Acno, Acname, MNo) VALUES ('C1', 'RAM TRADERS', "
                       "'9822000001')"));
    const struct {
        const char* bill;
        QVariant mobile, custName;
        const char* acno;
        const char* wantMobile;
        const char* wantCustomer;
    } cases[] = {
        {"B1", "9000000001", "D'SOUZA", "C1", "9000000001", "D'SOUZA"},
        {"B2", "   ", "  ", "C1", "9822000001", "RAM TRADERS"},
        {"B3", QVariant(), QVariant(), "C1", "9822000001", "RAM TRADERS"},
        {"B4", "", "", "NOHEAD", "", "RAM TRADERS"},
    };
    for (const auto& c : cases)
        db.exec(QStringLiteral("INSERT INTO Sale (Billno, SR, Mobile, CUSTNAME, Acno, ACNAME) "
                               "VALUES (?, 'A', ?, ?, ?, 'RAM TRADERS')"),
                {c.bill, c.mobile, c.custName, c.acno});
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT s.Billno, ") + DocumentMobileSql("s", "hd") + QStringLiteral(", ") +
        DocumentCustomerSql("s") +
        QStringLiteral(" FROM Sale s LEFT JOIN Head hd ON hd.Acno = s.Acno ORDER BY s.Billno"));
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].bill);
        // With no mobile on either side, as in B4, the result must be an empty string and not
        // null. The text comparison goes through NullText, so null is checked separately.
        EXPECT_FALSE(rows[i][1].isNull());
        EXPECT_EQ(NullText(rows[i][1]), cases[i].wantMobile);
        EXPECT_EQ(NullText(rows[i][2]), cases[i].wantCustomer);
    }
}

}  // namespace
