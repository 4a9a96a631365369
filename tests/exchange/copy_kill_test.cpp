// A copy killed half-way, and Start again afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "copy_fixture.h"
#include "exchange/exchange_connections.h"
#include "shell/connection_settings.h"

namespace {

const char* const kCopyKillHandoff = "RETAIL_COPY_KILL_HANDOFF";

// Ends the process the hard way after the second chunk of the lines.
class KillingCopyObserver : public CopyObserver {
public:
    void afterChunk(const QString& table, int chunkNo) override {
        if (table == QLatin1String("Sld") && chunkNo == 2) std::raise(SIGKILL);
    }
};

// The child's side: the databases the parent made, named in the handoff.
void copyKillChild(const QStringList& handoff) {
    const QStringList sqlTxt = handoff.mid(2);
    gAppFolder = handoff.at(0);
    const ServerSettings s = SettingsFromLines(gAppFolder, sqlTxt);
    const Db source = OpenDatabase(s, handoff.at(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("killSource"));
    const Db destination =
        OpenDatabase(s, handoff.at(1).section(QLatin1Char('|'), 1, 1), QStringLiteral("killDestination"));
    NoCopyProgress progress;
    KillingCopyObserver killing;
    CopyReport report;
    SyncTransactions(source, destination, progress, QDate(2024, 4, 1), QDate(2024, 4, 30), report, &killing);
}

}  // namespace

TEST(CopyKilled, StartAgainCopiesEveryLineOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    // The death test's child re-runs this test: it finds the parent's
    // databases named in its environment and only runs the copy to kill.
    const QByteArray inherited = qgetenv(kCopyKillHandoff);
    std::unique_ptr<TestInstallation> inst;
    Db server, local;
    QStringList handoff;
    if (inherited.isEmpty()) {
        inst = std::make_unique<TestInstallation>();
        OpenScratchCompany(*inst);
        server = gCompanyConn;
        local = OpenScratchStore(*inst, QStringLiteral("Lo"), QStringLiteral("copyLocal"), schema::Store::Company);
        CopyAddSale(server, QStringLiteral("S"), QStringLiteral("S00001"), QDate(2024, 4, 10));
        CopyAddLines(server, 2500, QDate(2024, 4, 10));
        handoff = QStringList{inst->folder(), inst->dbName(QStringLiteral("Co")) + QLatin1Char('|') +
                                                  inst->dbName(QStringLiteral("Lo"))}
                  << inst->defaultSqlTxt();
        qputenv(kCopyKillHandoff, handoff.join(QLatin1Char('\n')).toUtf8());
    } else {
        handoff = QString::fromUtf8(inherited).split(QLatin1Char('\n'));
    }
    EXPECT_EXIT(copyKillChild(handoff), ::testing::KilledBySignal(SIGKILL), "");
    qunsetenv(kCopyKillHandoff);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 1);  // the step before stays
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 0);
    EXPECT_TRUE(CopyLogRows(server, QStringLiteral("SLD")).isEmpty());

    NoCopyProgress progress;
    CopyReport report;
    SyncTransactions(server, local, progress, QDate(2024, 4, 1), QDate(2024, 4, 30), report);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sld")), 2500);
    EXPECT_EQ(local.scalar(QStringLiteral("SELECT COUNT(DISTINCT SYNID) FROM Sld")).toInt(), 2500);
    EXPECT_EQ(CopyCount(local, QStringLiteral("Sale")), 1);
    EXPECT_EQ(CopyLogRows(server, QStringLiteral("SLD")).size(), 1);
    local.close();
}
