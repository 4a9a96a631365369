// Re-posting trading documents to the ledger: which documents run, what
// their rows become, the progress told and a stop between documents.
#include "accounts/reposting.h"

#include <gtest/gtest.h>

#include "repost_fixture.h"
#include "shell/user_rights.h"

namespace {

using acc::RepostKind;

struct Reposting : RepostFixture {
    QList<QPair<RepostKind, int>> maxima;
    QList<int> steps;

    acc::RepostWatch watch() {
        acc::RepostWatch w;
        w.started = [this](RepostKind k, int maximum) { maxima.append({k, maximum}); };
        w.advanced = [this](RepostKind, int value) { steps.append(value); };
        return w;
    }
    static acc::RepostRequest salesOf(const QDate& from, const QDate& upto) {
        acc::RepostRequest r;
        r.from = from;
        r.upto = upto;
        r.sales = true;
        return r;
    }
    static QString sale(int i) { return QStringLiteral("S00000000%1").arg(i); }
};

// The bills of the period are re-posted (an altered one put right under its
// own voucher number), the others left as they are; the progress runs over
// every bill.
TEST_F(Reposting, SaleBillsOfThePeriodAreRepostedAndTheOthersLeft) {
    QStringList before[6];
    for (int i = 1; i <= 5; ++i) before[i] = ledgerRows(kSaleStatus, sale(i));
    spoil(kSaleStatus, sale(2));
    spoil(kSaleStatus, sale(4));
    const QStringList spoiled4 = ledgerRows(kSaleStatus, sale(4));
    ASSERT_NE(ledgerRows(kSaleStatus, sale(2)), before[2]);
    const QStringList otherKinds = TableRows(gCompanyConn, {QStringLiteral("Head")}) +
                                   ledgerRows(kPurchaseStatus, QStringLiteral("P1")) +
                                   ledgerRows(kSaleReturnStatus, returnNo(1));

    const QDate day(2024, 4, 12);
    const auto out = acc::RepostDocuments(gCompanyConn, params, salesOf(day, day), watch());

    EXPECT_EQ(out.reposted, 3);
    EXPECT_FALSE(out.stopped);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ledgerRows(kSaleStatus, sale(i)), before[i]) << i;
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(4)), spoiled4);
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(5)), before[5]);
    EXPECT_EQ(TableRows(gCompanyConn, {QStringLiteral("Head")}) +
                  ledgerRows(kPurchaseStatus, QStringLiteral("P1")) +
                  ledgerRows(kSaleReturnStatus, returnNo(1)),
              otherKinds);
    ASSERT_EQ(maxima.size(), 1);
    EXPECT_EQ(maxima[0], qMakePair(RepostKind::Sale, 5));
    EXPECT_EQ(steps, (QList<int>{1, 2, 3, 4, 5}));
}

// Purchases whatever their date, then every sale and purchase return, each
// as its own posting writes it; a kind without documents runs to 10.
TEST_F(Reposting, PurchasesAndReturnsAreRepostedWhateverTheirDate) {
    QStringList purchases, returns;
    for (const char* p : {"P1", "P2"}) {
        purchases << ledgerRows(kPurchaseStatus, QString::fromLatin1(p));
        spoil(kPurchaseStatus, QString::fromLatin1(p));
    }
    for (int i = 1; i <= 12; ++i) {
        returns << ledgerRows(kSaleReturnStatus, returnNo(i));
        spoil(kSaleReturnStatus, returnNo(i));
    }
    const QStringList purReturn = ledgerRows(kPurReturnStatus, QStringLiteral("U1"));
    spoil(kPurReturnStatus, QStringLiteral("U1"));
    exec("DELETE FROM Sale");
    exec("DELETE FROM LedTbl WHERE Sts = 'S'");

    acc::RepostRequest r = salesOf(QDate(2024, 4, 12), QDate(2024, 4, 12));
    r.purchases = r.saleReturns = r.purReturns = true;
    const auto out = acc::RepostDocuments(gCompanyConn, params, r, watch());

    EXPECT_EQ(out.reposted, 2 + 12 + 1);
    EXPECT_EQ(ledgerRows(kPurchaseStatus, "P1") + ledgerRows(kPurchaseStatus, "P2"), purchases);
    QStringList nowReturns;
    for (int i = 1; i <= 12; ++i) nowReturns << ledgerRows(kSaleReturnStatus, returnNo(i));
    EXPECT_EQ(nowReturns, returns);
    EXPECT_EQ(ledgerRows(kPurReturnStatus, "U1"), purReturn);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'S'"), 0);
    EXPECT_EQ(maxima, (QList<QPair<RepostKind, int>>{{RepostKind::Sale, 10},
                                                     {RepostKind::Purchase, 2},
                                                     {RepostKind::SaleReturn, 12},
                                                     {RepostKind::PurReturn, 1}}));
    EXPECT_EQ(acc::ReturnsTransferText(12), " 12  Records Transfer");
    // The ledger still balances as a whole.
    EXPECT_DOUBLE_EQ(num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl"), 0.0);
}

// A stop asked between documents leaves the ones done wholly re-posted and
// the rest exactly as they were; the kinds after it do not run.
TEST_F(Reposting, AStopBetweenDocumentsLeavesEachAsBeforeOrWhollyReposted) {
    QStringList before[4];
    for (int i = 1; i <= 3; ++i) {
        before[i] = ledgerRows(kSaleStatus, sale(i));
        spoil(kSaleStatus, sale(i));
    }
    const QStringList spoiled3 = ledgerRows(kSaleStatus, sale(3));
    spoil(kPurchaseStatus, QStringLiteral("P1"));
    const QStringList spoiledP1 = ledgerRows(kPurchaseStatus, QStringLiteral("P1"));

    acc::RepostRequest r = salesOf(QDate(2024, 4, 12), QDate(2024, 4, 12));
    r.purchases = true;
    acc::RepostWatch w = watch();
    w.stopAsked = [this] { return steps.size() == 2; };
    const auto out = acc::RepostDocuments(gCompanyConn, params, r, w);

    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.reposted, 2);
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(1)), before[1]);
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(2)), before[2]);
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(3)), spoiled3);
    EXPECT_EQ(ledgerRows(kPurchaseStatus, QStringLiteral("P1")), spoiledP1);
}

// A posting that fails ends the run by its error: the bills before it stay
// re-posted, it and the ones after it keep the rows they had.
TEST_F(Reposting, AFailedPostingEndsTheRunLeavingThatBillAsItWas) {
    QStringList before[4], spoiled[4];
    for (int i = 1; i <= 3; ++i) {
        before[i] = ledgerRows(kSaleStatus, sale(i));
        spoil(kSaleStatus, sale(i));
        spoiled[i] = ledgerRows(kSaleStatus, sale(i));
    }
    Db::setStatementObserver([](const QString& sql, const QVariantList& values) {
        if (sql.startsWith(QLatin1String("INSERT INTO LedTbl")) &&
            values.contains(QVariant(QStringLiteral("S000000002"))))
            throw DbError(QStringLiteral("disk full"));
    });
    const QDate day(2024, 4, 12);
    EXPECT_THROW(acc::RepostDocuments(gCompanyConn, params, salesOf(day, day), watch()), AppError);
    Db::setStatementObserver(nullptr);

    EXPECT_EQ(ledgerRows(kSaleStatus, sale(1)), before[1]);
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(2)), spoiled[2]);
    EXPECT_EQ(ledgerRows(kSaleStatus, sale(3)), spoiled[3]);
}

// Refused before anything runs: a period box without a date, a user whose
// rights close the parameter screen the re-posting is reached from.
TEST_F(Reposting, ARefusedRunWritesNothing) {
    spoil(kSaleStatus, sale(1));
    const QStringList ledger = TableRows(gCompanyConn, {QStringLiteral("LedTbl")});
    const QDate day(2024, 4, 12);
    const struct {
        std::optional<QDate> from, upto;
    } missing[] = {{std::nullopt, day}, {day, std::nullopt}, {QDate(), day}};
    for (const auto& m : missing) {
        acc::RepostRequest r = salesOf(day, day);
        r.from = m.from;
        r.upto = m.upto;
        r.purchases = true;
        EXPECT_EQ(acc::RepostRefusal(r).value_or(QString()), "Invalid Date !!");
        EXPECT_THROW(acc::RepostDocuments(gCompanyConn, params, r), AppError);
    }
    EXPECT_FALSE(acc::RepostRefusal(acc::RepostRequest{}).has_value());
    EXPECT_FALSE(acc::RepostRefusal(salesOf(day, day)).has_value());

    // An ordinary user: the parameter screen is a super user's.
    const QString type = gUserType;
    gUserName = QStringLiteral("RAVI");
    gUserType = QStringLiteral("F");
    ReloadUserRights();
    EXPECT_FALSE(MayOpenForm({QStringLiteral("frmParameter"), {}, {}, {}}));
    EXPECT_EQ(acc::RepostRefusal(salesOf(day, day)).value_or(QString()), acc::kRepostNoRightText);
    EXPECT_THROW(acc::RepostDocuments(gCompanyConn, params, salesOf(day, day)), AppError);
    gUserName.clear();
    gUserType = type;
    ReloadUserRights();
    EXPECT_EQ(TableRows(gCompanyConn, {QStringLiteral("LedTbl")}), ledger);
}

}  // namespace
