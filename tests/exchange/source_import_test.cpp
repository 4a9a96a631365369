// Lists of another database and the import of its sale bills and masters,
// the source being a second company database of the engine under test.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <mutex>
#include <thread>

#include "common/text_format.h"
#include "copy_fixture.h"
#include "exchange/source_import.h"
#include "exchange/source_lists.h"
#include "posting/ledger_posting.h"

namespace {

// Seeds a small source and a company database, runs the lists and imports between them and reads
// back what the company then holds: bills, lines, parties, items, batches, stock and ledger sums.
// The fixture's local database plays the source and its server database the company. The static
// helpers can seed either side, while params, answers and steps carry the settings, the replies to
// questions and the progress count of the running test. Rows must be seeded before the import, as
// nothing is read again later. Two tests open connections of their own, to import side by side and
// to try writing to a source.
class SourceImport : public CopyFixture {
protected:
    Db& company() { return server; }
    Db& source() { return local; }

    // bamt is bound twice, as Bamt and as CASHAMT, so the cash equals the bill total. Nothing
    // checks that samt and tax add up to bamt; the defaults do (100 + 5 = 105). The day is a
    // QVariant so that a test can pass a null date.
    static void addHeader(const Db& db, const QString& sr, const QString& no, const QVariant& day,
                          double samt = 100, double tax = 5, double bamt = 105,
                          const QString& acno = QStringLiteral("C01")) {
        db.execCount(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Samt, "
                                    "TaxAmt, Bamt, Pamt_type, CASHAMT) VALUES (?, ?, ?, ?, ?, ?, "
                                    "?, ?, 'Cash', ?)"),
                     {sr, no, day, acno, QStringLiteral("CUSTOMER ONE"), samt, tax, bamt, bamt});
    }
    // Total follows from the fixed rate of 10, so a quantity of 2 gives 20. The date stays 10
    // April 2024 whatever the header says, and Srno is 1 even for the second line of a bill.
    static void addLine(const Db& db, const QString& sr, const QString& no, const QString& icode,
                        double qty, const QString& bhno = QStringLiteral("B1")) {
        db.execCount(QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, Acno, ICode, Iname, Bhno, "
                                    "Qnty, Rate, Total, Rec_Type, Srno) VALUES (?, ?, ?, 'C01', ?, "
                                    "'ITEM', ?, ?, 10, ?, 'S', 1)"),
                     {sr, no, SqlDateParam(QDate(2024, 4, 10)), icode, bhno, qty, qty * 10});
    }
    static void addAccount(const Db& db, const QString& acno, const QString& name,
                           const QString& type = QStringLiteral("C")) {
        db.execCount(QStringLiteral("INSERT INTO Head (Acno, Acname, ACType, Add1, Area) VALUES "
                                    "(?, ?, ?, 'STREET', 'TOWN')"),
                     {acno, name, type});
    }
    // Group and maker are only named here: no IGroup or Company row is added, so a test that
    // follows them inserts its own.
    static void addItem(const Db& db, const QString& icode) {
        db.execCount(
            QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, SRate, PRate) "
                           "VALUES (?, 'ITEM', 'TOY001', 'ACME', 10, 8)"),
            {icode});
    }
    // The source bill S/S00005 of party C01 with two lines of I1.
    void sourceBill() {
        // The header adds up (1234.5 + 61.73 = 1296.23), but its two lines come to 20 + 30 = 50,
        // so do not derive one from the other.
        addHeader(source(), "S", "S00005", SqlDateParam(QDate(2024, 4, 10)), 1234.5, 61.73,
                  1296.23);
        addLine(source(), "S", "S00005", "I1", 2);
        addLine(source(), "S", "S00005", "I1", 3);
        addAccount(source(), "C01", "CUSTOMER ONE");
        addItem(source(), "I1");
    }
    // Each progress call adds one to steps. Nothing resets it, but gtest builds a new fixture
    // object for each test, so it starts at 0 there.
    SourceImportReport importSales(const QList<SourceListRow>& rows) {
        return ImportSourceSales(source(), company(), params, rows, answers, [&] { ++steps; });
    }
    // Gives one text for each header as series/number/counter, for example S/S00005/B, sorted so
    // that whole lists can be compared.
    QStringList bills(const Db& db) {
        QStringList out;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT SR, Billno, COUNTERNO FROM Sale ORDER BY SR, Billno")))
            out << r.at(0).toString() + "/" + r.at(1).toString() + "/" + NullText(r.at(2));
        return out;
    }
    // Counts by series and number together, because another series may hold the same number.
    int lines(const QString& sr, const QString& no) {
        return company()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE SR = ? AND Billno = ?"), {sr, no})
            .toInt();
    }

    Parameters params;
    // Replies queued in its answers list are given to the import's questions, and asked keeps the
    // questions that were put.
    ScriptedPrompts answers;
    int steps = 0;
};

TEST_F(SourceImport, BillListsKeepTheWindowAndTellAMissingTable) {
    // One bill the day before, one on the day, one the day after and one without a date, to try
    // both edges of the window.
    addHeader(source(), "S", "S00004", SqlDateParam(QDate(2024, 4, 9)));
    addHeader(source(), "S", "S00005", SqlDateParam(QDate(2024, 4, 10)), 1234.5, 61.73, 1296.23);
    addHeader(source(), "S", "S00006", SqlDateParam(QDate(2024, 4, 11)));
    addHeader(source(), "S", "S00007", QVariant());
    const QDate day(2024, 4, 10);

    // Both ends of the window count: the same day as start and end still finds the bill of that
    // day.
    const SourceList one = ListSourceSales(source(), day, day);
    ASSERT_TRUE(one.refusal.isEmpty()) << one.refusal.toStdString();
    ASSERT_EQ(one.rows.size(), 1);
    // The date is shown day first, and the sale amount is grouped (1,234.50) while the bill total
    // is not (1296.23).
    EXPECT_EQ(one.rows.at(0), (QStringList{"S00005", "10/04/2024", "C01", "CUSTOMER ONE",
                                           "1,234.50", "61.73", "1296.23"}));
    EXPECT_EQ(one.columns.at(3).widthTwips, 5000);
    EXPECT_TRUE(one.columns.at(4).right);

    const SourceList all = ListSourceSales(source(), QDate(2024, 4, 1), QDate(2024, 4, 30));
    QStringList numbers;
    for (const QStringList& r : all.rows) numbers << r.at(0);
    EXPECT_EQ(numbers, (QStringList{"S00004", "S00005", "S00006"})) << "no date, no row";

    EXPECT_TRUE(ListSourceSales(source(), QDate(2024, 5, 1), QDate(2024, 5, 31)).rows.isEmpty());
    // A missing table is told in refusal and not thrown. Empty rows alone also mean that no bill
    // falls in the window, so a caller has to look at refusal to tell the two apart.
    const SourceList challans = ListSourceChallans(source(), day, day);
    EXPECT_TRUE(challans.rows.isEmpty());
    EXPECT_EQ(challans.refusal, "The source database has no table Chalan.");
}

TEST_F(SourceImport, CustomersOfOurLayoutAreTheSourcesCAccountsByName) {
    // ZETA goes in before ALPHA, so the expected order cannot come from the order of insertion.
    addAccount(source(), "C02", "ZETA");
    addAccount(source(), "C01", "ALPHA");
    // Type S instead of C, so this account must stay out of the list.
    addAccount(source(), "S01", "SUPPLIER", "S");
    const SourceList list = ListSourceCustomers(source());
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows.at(0), (QStringList{"C01", "ALPHA", "STREET", "", "TOWN", "", ""}));
    EXPECT_EQ(list.rows.at(1).at(0), "C02");
}

TEST_F(SourceImport, ANewBillArrivesWithItsPartyItemsPostingAndStock) {
    sourceBill();
    // The source holds the card number whole, which shows that the masking is done by the import.
    source().execCount(QStringLiteral("UPDATE Sale SET CardNo = '4111111111111234'"));
    // The batch opens with 10, so the bill's two lines of 2 and 3 must leave 5 in stock.
    company().execCount(QStringLiteral("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES "
                                       "('I1', 'B1', 10, 10)"));
    // S00004 is not ticked and is not in the source either: it may cost a progress step but must
    // write nothing and raise no error.
    const SourceImportReport r =
        importSales({{"S00005", true}, {"S00004", false}});

    EXPECT_EQ(r.written, 1);
    // The source header was added without a counter, yet the imported one reads B.
    EXPECT_EQ(bills(company()), QStringList{"S/S00005/B"});
    EXPECT_EQ(lines("S", "S00005"), 2);
    // The card's last four digits only, as every save keeps them.
    EXPECT_EQ(company().scalar("SELECT CardNo FROM Sale").toString(), "XXXXXXXXXXXX1234");
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM Head WHERE Acno = 'C01'").toInt(), 1);
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM Product WHERE ICode = 'I1'").toInt(), 1);
    EXPECT_EQ(steps, 2) << "every row steps, ticked or not";
    // The company did not hold the bill, so there was nothing to ask about.
    EXPECT_TRUE(answers.asked.isEmpty());

    const QVariantList sums = company()
                                  .rows("SELECT SUM(DrAmt), SUM(CrAmt), COUNT(*) FROM LedTbl "
                                        "WHERE Billno = 'S00005' AND Sts = 'S'")
                                  .at(0);
    // Checked before the sums: with no ledger rows both would be null, read as 0, and the balance
    // below would hold for nothing.
    EXPECT_GT(sums.at(2).toInt(), 0);
    EXPECT_EQ(Paise(sums.at(0).toDouble()), Paise(sums.at(1).toDouble()));
    EXPECT_DOUBLE_EQ(
        company().scalar("SELECT CurQty FROM Batch WHERE ICode = 'I1' AND Bhno = 'B1'").toDouble(),
        5.0);
}

// A source without a table the import reads is refused by its name and the
// company gets nothing: no header, party, posting or stock.
TEST_F(SourceImport, ASourceMissingATableIsRefusedAndNothingWritten) {
    sourceBill();
    // The server keeps views on the table: they go with it.
    source().execPlain(TestEngine() == Engine::PostgreSQL ? QStringLiteral("DROP TABLE Sld CASCADE")
                                                          : QStringLiteral("DROP TABLE Sld"));
    // Caught by hand because the message is checked too, not only the type of the exception.
    try {
        importSales({{"S00005", true}});
        // FAIL records the failure and leaves the test, so the checks below run only after a
        // refusal.
        FAIL() << "imported without lines";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text(), "The source database has no table Sld.");
    }
    EXPECT_TRUE(bills(company()).isEmpty());
    // The source does have the party, so a row here would mean that masters were written although
    // the bill was refused.
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM Head WHERE Acno = 'C01'").toInt(), 0);
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM LedTbl").toInt(), 0);
}

// Presence and Replace go by series and number.
TEST_F(SourceImport, ReplaceTouchesOnlyTheSameSeries) {
    struct Case {
        const char* name;
        // Whether the company already holds S/S00005, with one line of its own, before the import.
        bool companyHasS;
        Answer answer;
        // Lines the company should hold afterwards for S/S00005 and for T/S00005.
        int sLines, tLines;
        int asked;
    };
    // The source bill has two lines and the company's own S bill has one, so 2 means new or
    // replaced and 1 means kept.
    const Case cases[] = {
        {"only T held: new bill, no question", false, Answer::Yes, 2, 1, 0},
        {"S held, Yes: S replaced, T kept", true, Answer::Yes, 2, 1, 1},
        {"S held, No: both kept", true, Answer::No, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one pair of databases. The source's masters go as well, because
        // sourceBill adds C01 and I1 again each time; the company keeps the masters of the round
        // before.
        company().execCount("DELETE FROM Sale");
        company().execCount("DELETE FROM Sld");
        source().execCount("DELETE FROM Sale");
        source().execCount("DELETE FROM Sld");
        source().execCount("DELETE FROM Head");
        source().execCount("DELETE FROM Product");
        sourceBill();
        // The same number in another series, present in each case: a lookup by number alone would
        // ask about this bill or overwrite it.
        addHeader(company(), "T", "S00005", SqlDateParam(QDate(2024, 4, 10)));
        addLine(company(), "T", "S00005", "I7", 1);
        if (c.companyHasS) {
            addHeader(company(), "S", "S00005", SqlDateParam(QDate(2024, 4, 10)));
            addLine(company(), "S", "S00005", "I8", 1);
        }
        // A fresh object empties asked as well, so the count below belongs to this case alone.
        answers = ScriptedPrompts();
        // Queued in the first case too, where no question comes and the reply stays unused.
        answers.answers.push_back(c.answer);
        importSales({{"S00005", true}});
        EXPECT_EQ(answers.asked.size(), c.asked);
        EXPECT_EQ(lines("S", "S00005"), c.sLines);
        EXPECT_EQ(lines("T", "S00005"), c.tLines);
        EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM Sale WHERE SR = 'T'").toInt(), 1);
    }
}

TEST_F(SourceImport, AFailureOnTheThirdOfFiveBillsWritesNone) {
    // Five bills of one line each, all valid in themselves, so only the trigger can stop the run.
    for (int i = 1; i <= 5; ++i) {
        const QString no = QStringLiteral("S0000%1").arg(i);
        addHeader(source(), "S", no, SqlDateParam(QDate(2024, 4, 10)));
        addLine(source(), "S", no, "I1", 1);
    }
    addAccount(source(), "C01", "CUSTOMER ONE");
    addItem(source(), "I1");
    // A trigger refuses the third bill's lines.
    company().execDdl(company().isPg()
                          ? QStringLiteral("CREATE FUNCTION refuse_third() RETURNS trigger AS $$ "
                                           "BEGIN IF NEW.Billno = 'S00003' THEN RAISE EXCEPTION "
                                           "'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                          : QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON Sld WHEN "
                                           "NEW.Billno = 'S00003' BEGIN SELECT RAISE(ABORT, "
                                           "'refused'); END"));
    if (company().isPg())
        company().execDdl(QStringLiteral("CREATE TRIGGER refuse_third BEFORE INSERT ON Sld FOR "
                                         "EACH ROW EXECUTE FUNCTION refuse_third()"));
    const QStringList tables = {"Sale", "Sld", "Head", "Product", "Batch", "LedTbl"};
    // Counts are compared with those before the run, so rows a new company database may start with
    // do no harm.
    QList<int> before;
    for (const QString& t : tables) before << CopyCount(company(), t);
    QList<SourceListRow> rows;
    for (int i = 1; i <= 5; ++i) rows << SourceListRow{QStringLiteral("S0000%1").arg(i), true};
    // The error must come out of the import as it is, not end up as an entry in the report.
    EXPECT_THROW(importSales(rows), DbError);
    // Bills 1 and 2 went through before the third was refused. Unchanged counts show that the run
    // is undone as a whole, with parties, items and postings.
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(CopyCount(company(), tables.at(i)), before.at(i)) << tables.at(i).toStdString();
}

TEST_F(SourceImport, PurchaseLinesBringTheirBatchesAndRecomputeStock) {
    const QVariant day = SqlDateParam(QDate(2024, 4, 10));
    source().execCount(QStringLiteral("INSERT INTO Pur (SR, Billno, Vdate, Acno, Acname, Samt, Bamt, "
                                      "Pamt_Type) VALUES ('P', 'P00007', ?, 'S01', 'SUPPLIER', 100, "
                                      "100, 'Credit')"),
                       {day});
    // The rate is fixed at 5, so 12 pieces give a total of 60. Date, party and bill number are the
    // same for each line.
    auto line = [&](const char* icode, const char* bhno, double qty) {
        source().execCount(QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, Acno, ICode, Bhno, "
                                          "Qnty, Rate, Total, Rec_Type, Srno) VALUES ('P', "
                                          "'P00007', ?, 'S01', ?, ?, ?, 5, ?, 'P', 1)"),
                           {day, icode, bhno, qty, qty * 5});
    };
    // Three cases: the batch of I2 is held by the source alone, that of I3 by both sides and that
    // of I4 by neither.
    line("I2", "B7", 12);
    line("I3", "B3", 4);
    line("I4", "B4", 1);
    // The quantities 40 and 50 differ from what the bill would give, so they would show up if the
    // source's stock were taken over.
    source().execCount("INSERT INTO Batch (ICode, Bhno, LotNo, OpQty, CurQty) VALUES "
                       "('I2', 'B7', '90000077', 0, 40), ('I3', 'B3', 'SRC', 50, 50)");
    addAccount(source(), "S01", "SUPPLIER", "S");
    addItem(source(), "I2");
    company().execCount("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('I3', 'B3', 5, 5)");

    const SourceImportReport r =
        ImportSourcePurchases(source(), company(), params, {{"P00007", true}}, answers);
    EXPECT_EQ(r.written, 1);
    // All three lines arrive, also the one of I4, for which no batch exists anywhere.
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM Sld WHERE Billno = 'P00007' AND Rec_Type = 'P'")
                  .toInt(),
              3);
    QStringList got;
    for (const QVariantList& b :
         company().rows("SELECT ICode, Bhno, LotNo, OpQty, CurQty FROM Batch ORDER BY ICode"))
        got << QStringLiteral("%1/%2 %3 %4 %5")
                   .arg(b.at(0).toString(), b.at(1).toString(), NullText(b.at(2)))
                   .arg(b.at(3).toDouble())
                   .arg(b.at(4).toDouble());
    // I2/B7 is new: it brings its lot number and opening 0, and its stock is worked out as 0 + 12
    // = 12, not the source's 40. I3/B3 was there: it keeps its blank lot and its opening 5, so 5 +
    // 4 = 9. I4/B4 gets no batch row.
    EXPECT_EQ(got, (QStringList{"I2/B7 90000077 0 12", "I3/B3  5 9"}));
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM Head WHERE Acno = 'S01'").toInt(), 1);
    const QVariantList sums =
        company().rows("SELECT SUM(DrAmt), SUM(CrAmt) FROM LedTbl WHERE Billno = 'P00007'").at(0);
    EXPECT_EQ(Paise(sums.at(0).toDouble()), Paise(sums.at(1).toDouble()));
}

// A source of our layout may hold a workstation's working copy of a stored
// bill's lines beside them: the bill arrives with its stored lines only.
TEST_F(SourceImport, ASourceBillOpenForChangeArrivesAsStored) {
    const QVariant day = SqlDateParam(QDate(2024, 4, 10));
    source().execCount(QStringLiteral("INSERT INTO Pur (SR, Billno, Vdate, Acno, Acname, Samt, "
                                      "Bamt, Pamt_Type) VALUES ('P', 'P00007', ?, 'S01', "
                                      "'SUPPLIER', 60, 60, 'Credit')"),
                       {day});
    // Two rows alike in bill, item, batch and Srno: the stored one of 12 has nulls in ComputerName
    // and WorkCopy, the working copy of 20 carries a workstation and 1.
    source().execCount(QStringLiteral("INSERT INTO Sld (SR, Billno, Vdate, Acno, ICode, Bhno, "
                                      "Qnty, Rate, Total, Rec_Type, Srno, ComputerName, WorkCopy) "
                                      "VALUES ('P', 'P00007', ?, 'S01', 'I2', 'B7', 12, 5, 60, "
                                      "'P', 1, NULL, NULL), ('P', 'P00007', ?, 'S01', 'I2', 'B7', "
                                      "20, 5, 100, 'P', 1, 'TILL-9', 1)"),
                       {day, day});
    addAccount(source(), "S01", "SUPPLIER", "S");
    addItem(source(), "I2");
    // Opening at 0 makes the stock show which lines were counted: 12 for the stored one, 32 if the
    // working copy came along.
    company().execCount("INSERT INTO Batch (ICode, Bhno, OpQty, CurQty) VALUES ('I2', 'B7', 0, 0)");

    const SourceImportReport r =
        ImportSourcePurchases(source(), company(), params, {{"P00007", true}}, answers);
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(company().rows("SELECT Qnty FROM Sld WHERE Billno = 'P00007'"),
              (QList<QVariantList>{{12.0}}));
    EXPECT_DOUBLE_EQ(
        company().scalar("SELECT CurQty FROM Batch WHERE ICode = 'I2' AND Bhno = 'B7'").toDouble(),
        12.0);
}

// Workstations importing one bill at once: it is written once, with its lines
// and ledger rows once; the others find it there.
TEST_F(SourceImport, WorkstationsImportingOneBillWriteItOnce) {
    if (TestEngine() != Engine::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    sourceBill();
    const ServerSettings s = inst.settings();
    // Read before the threads start, so that no worker touches the fixture's connections; Qt
    // allows a connection to be used only in the thread that made it.
    const QString companyName = company().recordedName(), sourceName = source().recordedName();
    std::mutex m;
    QStringList errors;
    int written = 0, refused = 0;
    std::vector<std::thread> threads;
    // w is captured by value because the loop goes on changing it; the shared totals are captured
    // by reference.
    for (int w = 0; w < 8; ++w)
        threads.emplace_back([&, w] {
            // Connection names are global to the process, so each worker needs two of its own.
            const QString cn = QStringLiteral("srcimp_co_%1").arg(w);
            const QString sn = QStringLiteral("srcimp_src_%1").arg(w);
            try {
                Db co = OpenDatabase(s, companyName, cn);
                Db src = OpenDatabase(s, sourceName, sn);
                ScriptedPrompts no;
                const SourceImportReport r =
                    ImportSourceSales(src, co, params, {{"S00005", true}}, no);
                // written, refused and errors are shared by the workers and are changed only under
                // this lock.
                std::lock_guard<std::mutex> l(m);
                written += r.written;
                refused += r.alreadyThere.size() + r.left;
                co.close();
                src.close();
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> l(m);
                errors << QString::fromUtf8(e.what());
            }
            // Placed after the try block, where co and src have gone out of scope: Qt wants no
            // object still using a connection when it is removed. It is reached after an error as
            // well.
            QSqlDatabase::removeDatabase(cn);
            QSqlDatabase::removeDatabase(sn);
        });
    // The joins come first, so the totals can be read below without the lock.
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Eight workers, one bill: one writes it and seven report it as already there or left, 1 + 7 =
    // 8.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(bills(company()), QStringList{"S/S00005/B"});
    EXPECT_EQ(lines("S", "S00005"), 2);
    // Counted before the second posting, which is what it is compared with.
    const int ledgerRows =
        company().scalar("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S00005'").toInt();
    // The same rows as one import alone writes: posting it again changes nothing.
    RunAction(company(), [&](UnitOfWork& uow) {
        Warnings w;
        PostSaleLedger(company(), uow, params, QStringLiteral("S00005"), w);
    });
    // Without this, two counts of 0 would pass as equal.
    EXPECT_GT(ledgerRows, 0);
    EXPECT_EQ(company().scalar("SELECT COUNT(*) FROM LedTbl WHERE Billno = 'S00005'").toInt(),
              ledgerRows);
}

// A database file (SQLite) or a database on the installation's server.
TEST_F(SourceImport, ASourceIsOnlyRead) {
    addAccount(source(), "C01", "ONE");
    const ServerSettings s = inst.settings();
    const bool file = TestEngine() == Engine::SQLite;
    // On SQLite the source is named by its file path, on the server by the bare database name.
    const QString path = file ? SqliteDatabasePath(s, source().recordedName()) : source().recordedName();
    // The entries go by position: host with port, main database, user, password and an empty last
    // one.
    const QStringList sqlTxt = {s.host + ":" + QString::number(s.port), s.mainDb, s.user,
                                s.password, QString()};
    const Db src = OpenImportSource(file, path, sqlTxt);
    EXPECT_EQ(src.scalar("SELECT Acname FROM Head WHERE Acno = 'C01'").toString(), "ONE");
    // The write has to fail on the import's own handle; the count after it goes through the
    // fixture's connection, which can write.
    EXPECT_THROW(src.execCount("DELETE FROM Head"), DbError);
    EXPECT_EQ(CopyCount(source(), "Head"), 1);
    src.close();
    // SQLite by default creates a file that is not there, so a wrong path must be refused here and
    // not open as an empty database.
    EXPECT_THROW(OpenImportSource(file, path + "_missing", sqlTxt), AppError);
}

TEST_F(SourceImport, MastersCopyAbsentCodesAndLeavePresentOnes) {
    // A05 is on both sides under different names, A06 only in the source, and A07 is neither
    // ticked nor present.
    addAccount(source(), "A05", "SOURCE NAME");
    addAccount(source(), "A06", "NEW ONE");
    addAccount(company(), "A05", "COMPANY NAME");
    const SourceImportReport r =
        ImportSourceAccounts(source(), company(), {{"A05", true}, {"A06", true}, {"A07", false}},
                             [&] { ++steps; });
    // Only A06 counts as written: a code already present is left alone without a question.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(company().scalar("SELECT Acname FROM Head WHERE Acno = 'A05'").toString(),
              "COMPANY NAME");
    EXPECT_EQ(company().scalar("SELECT Acname FROM Head WHERE Acno = 'A06'").toString(), "NEW ONE");
    // Three rows, three steps: the present account and the unticked one count as well.
    EXPECT_EQ(steps, 3);

}

TEST_F(SourceImport, ItemsBringTheirCategoryAndMakerByName) {
    addItem(source(), "I9");  // category TOY001, maker ACME
    // An item names its category by GName, so the code that addItem puts there is replaced by a
    // name.
    source().execCount("UPDATE Product SET IGroup = 'TOYS' WHERE ICode = 'I9'");
    addItem(source(), "I8");
    // No Company row is called NONE, so this item has a maker that cannot be brought along.
    source().execCount("UPDATE Product SET IGroup = 'PUZZLES', Company = 'NONE' WHERE ICode = 'I8'");
    source().execCount("INSERT INTO IGroup (GName, GCode) VALUES ('TOYS', 'TOY001'), "
                       "('PUZZLES', 'PUZ001')");
    source().execCount("INSERT INTO Company (CompName, CompCode, Margen) VALUES ('ACME', 'AC', '12')");
    // The company uses code PUZ001 for another category, so PUZZLES cannot come in under its own
    // code.
    company().execCount("INSERT INTO IGroup (GName, GCode) VALUES ('GAMES', 'PUZ001')");
    // The company has I7 already. Its category DOLLS exists in the source, so it would appear in
    // the company if held items were followed.
    company().execCount("INSERT INTO Product (ICode, IName, IGroup) VALUES ('I7', 'HELD', 'DOLLS')");
    source().execCount("INSERT INTO Product (ICode, IName, IGroup) VALUES ('I7', 'SRC', 'DOLLS')");
    source().execCount("INSERT INTO IGroup (GName, GCode) VALUES ('DOLLS', 'DOL001')");

    const SourceImportReport r =
        ImportSourceItems(source(), company(), {{"I9", true}, {"I8", true}, {"I7", true}});
    // I9 and I8 are written. I8 goes in although its category could not be, and that category is
    // reported by table, code and name.
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(r.notWritten, QStringList{"IGroup PUZ001 PUZZLES"});
    EXPECT_EQ(company().rows("SELECT GName, GCode FROM IGroup ORDER BY GName"),
              (QList<QVariantList>{{"GAMES", "PUZ001"}, {"TOYS", "TOY001"}}))
        << "the held item's category is left unread";
    // The maker's row comes with its other fields, not only its name.
    EXPECT_EQ(company().scalar("SELECT Margen FROM Company WHERE CompName = 'ACME'").toString(), "12");
    EXPECT_EQ(company().scalar("SELECT IName FROM Product WHERE ICode = 'I7'").toString(), "HELD");
    EXPECT_EQ(company().scalar("SELECT Weighingscale FROM Product WHERE ICode = 'I9'").toInt(), 0);
}

}  // namespace
