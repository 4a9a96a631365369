/*
 * Checks the customer master from typed entry to stored row: what is refused, when a save inserts
 * and when it updates, and how family members hang on a customer's mobile. The ten-digit mobile is
 * the key throughout, and typed text is reduced to it before a save or a look-up. The first tests
 * use one connection and check the rules one by one. The concurrency tests then save from several
 * threads, each on a connection of its own, and count rows to show that one mobile still means one
 * customer.
 */
#include "masters/customers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <latch>
#include <random>
#include <thread>

#include "common/clock.h"
#include "common/nulls.h"
#include "db/app_error.h"
#include "db/series_locks.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

Db custDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Customers"), QStringLiteral("customers"), schema::Store::Company);
    return db;
}

// Fills only the two fields a save insists on; tests set the others on the returned entry.
CustomerEntry customer(const QString& mobile, const QString& name) {
    CustomerEntry e;
    e.mobile = mobile;
    e.name = name;
    return e;
}

// Turns a refusal into its text so that tables of cases can compare it. An empty result means the
// save went through and its row is now in the store, which the row counts after the loops rely on.
// Exceptions other than AppError pass through and fail the test.
QString refusalOfSave(const Db& db, const CustomerEntry& e) {
    try {
        SaveCustomer(db, e, CustomerKind::Customer);
    } catch (const AppError& err) {
        return err.text();
    }
    return {};
}

}  // namespace

TEST(Customers, MobileAndNameRefusals) {
    TestInstallation inst;
    Db db = custDb(inst);
    struct Case {
        QString mobile, name, refusal;
    } cases[] = {
        {QStringLiteral("987654321"), QStringLiteral("ASHA"), QStringLiteral("Invalid Mobile No ")},
        {QString(), QStringLiteral("ASHA"), QStringLiteral("Invalid Mobile No ")},
        {QStringLiteral("9876543210"), QStringLiteral("   "), QStringLiteral("Invalid Customer Name")},
        {QStringLiteral("9876543210"), QStringLiteral("ASHA"), QString()},
        {QStringLiteral("ABCDEFGHIJ"), QStringLiteral("LETTERS"), QStringLiteral("Invalid Mobile No ")},
    };
    // The store is shared by all cases, so the count of 1 below proves that the refused entries
    // wrote nothing and only the fourth case did.
    for (const Case& c : cases) EXPECT_EQ(refusalOfSave(db, customer(c.mobile, c.name)), c.refusal) << c.mobile.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 1);
    EXPECT_FALSE(FamilyMobileAccepted(QStringLiteral("987654321")));
    EXPECT_TRUE(FamilyMobileAccepted(QStringLiteral("9876543210")));
}

// One reading of a typed mobile for every save and look-up: blanks out, the
// country or trunk prefix dropped, then exactly ten digits.
TEST(Customers, MobileIsReadOneWayForSavesAndLookUps) {
    TestInstallation inst;
    Db db = custDb(inst);
    // Only blanks are taken out: "98220x12345" and "98765-43210" hold ten digits each but are
    // refused for the other character. A prefix goes only if ten digits remain, so "919876543210"
    // passes while "91987654321", which would leave nine, does not. "98765432100" has eleven
    // digits and no prefix to drop.
    struct Case {
        const char* typed;
        const char* key;  // nullptr: refused
    } cases[] = {
        {" 98765432 ", nullptr},         {"98220x12345", nullptr},
        {"ABCDEFGHIJ", nullptr},         {"98765-43210", nullptr},
        {"91987654321", nullptr},        {"+91987654321", nullptr},
        {"98765432100", nullptr},        {" 9876543210 ", "9876543210"},
        {"+91 98765 43210", "9876543210"}, {"919876543210", "9876543210"},
        {"09876543210", "9876543210"},   {"98765 43210", "9876543210"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto key = CustomerMobileKey(QString::fromUtf8(c.typed));
        if (!c.key) {
            EXPECT_FALSE(key.has_value());
            // Both ways of writing must refuse the same text, the full save and the upsert by
            // mobile; otherwise a bad number could still get in through one of them.
            EXPECT_EQ(refusalOfSave(db, customer(QString::fromUtf8(c.typed), QStringLiteral("ASHA"))),
                      kCustInvalidMobile);
            EXPECT_THROW(RunAction(db,
                                   [&](UnitOfWork& uow) {
                                       UpsertCustomerByMobile(
                                           db, uow, QString::fromUtf8(c.typed),
                                           {{CustomerColumn::Name, QStringLiteral("ASHA")}});
                                   }),
                         AppError);
        } else {
            EXPECT_EQ(key, QString::fromUtf8(c.key));
        }
    }
    // Still empty, because the refused numbers wrote nothing and the accepted ones were only read
    // into a key, not saved.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 0);

    // Saved with blanks around it, stored and found as ten digits.
    EXPECT_EQ(refusalOfSave(db, customer(QStringLiteral(" 9876543210 "), QStringLiteral("ASHA"))),
              QString());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MOBILE FROM CUSTOMER")).toString(), "9876543210");
    // The look-up reads its argument the same way as the save, so callers may pass the number as
    // it was typed.
    for (const char* typed : {"9876543210", "+91 9876543210", "09876543210"}) {
        const auto found = LoadCustomer(db, QString::fromUtf8(typed));
        ASSERT_TRUE(found.has_value()) << typed;
        EXPECT_EQ(found->name, "ASHA");
    }
    // The same number typed another way is the same customer.
    EXPECT_EQ(refusalOfSave(db, customer(QStringLiteral("+919876543210"), QStringLiteral("ASHA K"))),
              QString());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 1);
    EXPECT_EQ(LoadCustomer(db, QStringLiteral("9876543210"))->name, "ASHA K");
    // A family member hangs on the stored number.
    SaveFamilyMember(db, QStringLiteral("098765 43210"), QString(),
                     FamilyMember{0, QStringLiteral("RAVI"), {}, {}, {}, {}, {}});
    EXPECT_EQ(LoadFamily(db, QStringLiteral("9876543210")).size(), 1);
}

// Nobody is born or married after today; a date that is none is refused too.
TEST(Customers, BirthAndMarriageDatesAfterTodayAreRefused) {
    TestInstallation inst;
    Db db = custDb(inst);
    // Pins today to 10 May 2026, so that 2026-05-11 is tomorrow whatever day the test runs.
    // Without it that case would stop being refused once the real date had passed.
    ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(12, 0)));
    // Today itself is allowed as a date of birth. The last case also has a marriage long before
    // the birth and is accepted: each date is compared with today, not with the other.
    struct Case {
        const char* dob;
        const char* doa;
        const char* refusal;
    } cases[] = {
        {"2026-05-11", "", "Date of birth cannot be after today"},
        {"", "01/01/2099", "Date of marriage cannot be after today"},
        {"31/02/1990", "", "Invalid date in Date of birth"},
        {"2026-05-10", "1990-01-01", ""},
    };
    // All cases use one mobile, and only the last is accepted, hence the single row counted
    // afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        CustomerEntry e = customer(QStringLiteral("9000000001"), QStringLiteral("ASHA"));
        e.dob = QString::fromUtf8(c.dob);
        e.doa = QString::fromUtf8(c.doa);
        EXPECT_EQ(refusalOfSave(db, e), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 1);
    // The customer exists by now, so what is refused is the member's date of birth in 2027, and no
    // family row may remain.
    FamilyMember kid{0, QStringLiteral("KID"), QStringLiteral("2027-01-01"), {}, {}, {}, {}};
    EXPECT_THROW(SaveFamilyMember(db, QStringLiteral("9000000001"), QString(), kid), AppError);
    EXPECT_TRUE(LoadFamily(db, QStringLiteral("9000000001")).isEmpty());
}

TEST(Customers, KindsAndUpdateByMobile) {
    TestInstallation inst;
    Db db = custDb(inst);
    EXPECT_EQ(CustomerKindForMode(QStringLiteral("CUSTOMER")), CustomerKind::Customer);
    EXPECT_EQ(CustomerKindForMode(QStringLiteral("PROSPECT")), CustomerKind::Prospect);

    CustomerEntry a = customer(QStringLiteral("9000000001"), QStringLiteral("ASHA"));
    a.dob = QStringLiteral("1990-04-12");
    a.doa = QStringLiteral("2015-12-01");
    a.disc = 5;
    a.leadBy = QStringLiteral("WALK IN");
    // SaveCustomer returns true when it inserted a row and false when the mobile was already there
    // and its row was updated.
    EXPECT_TRUE(SaveCustomer(db, a, CustomerKind::Customer));
    CustomerEntry p = customer(QStringLiteral("9000000002"), QStringLiteral("BINA"));
    p.prospectType = QStringLiteral("HOT");
    p.leadBy = QStringLiteral("ADVERT");
    EXPECT_TRUE(SaveCustomer(db, p, CustomerKind::Prospect));

    auto stored = LoadCustomer(db, a.mobile);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->dob, a.dob);
    EXPECT_EQ(stored->doa, a.doa);
    EXPECT_DOUBLE_EQ(stored->disc, 5);
    // The kind is stored as a number, 0 for a customer and 1 for a prospect; the lists below
    // select by it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CUSTOMERTYPE FROM CUSTOMER WHERE MOBILE = ?"), {a.mobile}).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CUSTOMERTYPE FROM CUSTOMER WHERE MOBILE = ?"), {p.mobile}).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ProspectType FROM CUSTOMER WHERE MOBILE = ?"), {p.mobile}).toString(),
              QStringLiteral("HOT"));

    ASSERT_EQ(ListCustomers(db, CustomerKind::Customer, {}).size(), 1);
    ASSERT_EQ(ListCustomers(db, CustomerKind::Prospect, {}).size(), 1);
    // The search text must match as a whole and without regard to case: "as" finds ASHA, "asp"
    // does not, although its first two letters fit.
    EXPECT_EQ(ListCustomers(db, CustomerKind::Customer, QStringLiteral("asp")).size(), 0);
    EXPECT_EQ(ListCustomers(db, CustomerKind::Customer, QStringLiteral("as")).size(), 1);

    // Saving the customer's mobile from the prospect screen makes it a prospect.
    a.name = QStringLiteral("ASHA K");
    // Returns false because the row is updated, not added. The count moves from one list to the
    // other: no customers, two prospects.
    EXPECT_FALSE(SaveCustomer(db, a, CustomerKind::Prospect));
    EXPECT_EQ(ListCustomers(db, CustomerKind::Customer, {}).size(), 0);
    EXPECT_EQ(ListCustomers(db, CustomerKind::Prospect, {}).size(), 2);
    EXPECT_EQ(LoadCustomer(db, a.mobile)->name, QStringLiteral("ASHA K"));
    // ADVERT comes first although WALK IN was saved earlier, so the sources are not in the order
    // of saving.
    EXPECT_EQ(LeadSources(db), (QStringList{QStringLiteral("ADVERT"), QStringLiteral("WALK IN")}));
}

TEST(Customers, FamilyAddUpdateDelete) {
    TestInstallation inst;
    Db db = custDb(inst);
    const QString mobile = QStringLiteral("9000000001");
    SaveCustomer(db, customer(mobile, QStringLiteral("ASHA")), CustomerKind::Customer);
    EXPECT_TRUE(LoadFamily(db, mobile).isEmpty());

    FamilyMember m;
    m.name = QStringLiteral("RAVI");
    m.relation = QStringLiteral("Son");
    m.dob = QStringLiteral("2010-01-02");
    const qint64 id1 = SaveFamilyMember(db, mobile, QStringLiteral("a@x.in"), m);
    // Id 0 again: a second member, even with the same name.
    const qint64 id2 = SaveFamilyMember(db, mobile, QStringLiteral("a@x.in"), m);
    EXPECT_NE(id1, id2);
    ASSERT_EQ(LoadFamily(db, mobile).size(), 2);

    // A member with an id is updated in place and keeps that id. Names cannot tell members apart,
    // since two may share one, so a caller must carry the id from the load or the first save.
    m.id = id1;
    m.name = QStringLiteral("RAVI K");
    EXPECT_EQ(SaveFamilyMember(db, mobile, QString(), m), id1);
    auto family = LoadFamily(db, mobile);
    ASSERT_EQ(family.size(), 2);
    EXPECT_EQ(family[0].name, QStringLiteral("RAVI K"));
    EXPECT_EQ(family[0].dob, QStringLiteral("2010-01-02"));

    // Deletes by the member's own id, so the other member of the same customer stays. The result
    // is the number of rows removed.
    EXPECT_EQ(DeleteFamilyMember(db, id2), 1);
    EXPECT_EQ(LoadFamily(db, mobile).size(), 1);
    // Deleting the customer leaves its family rows.
    EXPECT_EQ(DeleteCustomer(db, mobile), 1);
    EXPECT_EQ(LoadFamily(db, mobile).size(), 1);
}

TEST(Customers, UpsertWritesOnlyTheGivenColumns) {
    TestInstallation inst;
    Db db = custDb(inst);
    using C = CustomerColumn;
    // Saved as a prospect on purpose: a new row gets kind 0, so finding 1 after the upsert proves
    // that the kind was left alone too.
    CustomerEntry full = customer(QStringLiteral("9000000001"), QStringLiteral("ASHA"));
    full.dob = QStringLiteral("1990-04-12");
    full.leadBy = QStringLiteral("WALK IN");
    full.gstNo = QStringLiteral("27AAAAA0000A1Z2");
    full.disc = 5;
    SaveCustomer(db, full, CustomerKind::Prospect);
    // Gives each upsert its own action, so a refused one ends by itself and the next call starts
    // afresh. The result is true only when a row was inserted.
    auto upsert = [&](const QString& mobile, const CustomerValues& values) {
        return RunAction(
            db, [&](UnitOfWork& uow) { return UpsertCustomerByMobile(db, uow, mobile, values); });
    };
    // A column name cannot be a bound parameter, so it is put into the text of the statement. Pass
    // literals only; the mobile is bound as usual.
    auto column = [&](const char* col, const char* mobile) {
        return db.scalar(
            QStringLiteral("SELECT %1 FROM CUSTOMER WHERE MOBILE = ?").arg(QLatin1String(col)),
            {QString::fromLatin1(mobile)});
    };

    // A bill's customer box writes its few columns; the master's others stay.
    EXPECT_FALSE(upsert(QStringLiteral(" 9000000001 "), {{C::Email, QStringLiteral("a@x.in")},
                                                         {C::Name, QStringLiteral("ASHA K")},
                                                         {C::Add1, QStringLiteral("MG ROAD")},
                                                         {C::City, QStringLiteral("PUNE")}}));
    const auto stored = LoadCustomer(db, full.mobile);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, "ASHA K");
    EXPECT_EQ(stored->email, "a@x.in");
    EXPECT_EQ(stored->city, "PUNE");
    EXPECT_EQ(stored->dob, full.dob);
    EXPECT_EQ(stored->leadBy, full.leadBy);
    EXPECT_EQ(stored->gstNo, full.gstNo);
    EXPECT_DOUBLE_EQ(stored->disc, 5);
    EXPECT_EQ(column("CUSTOMERTYPE", "9000000001").toInt(), 1);

    // A new mobile: the mobile and the given columns, the others as the table makes them.
    EXPECT_TRUE(upsert(QStringLiteral("9000000002"),
                       {{C::Name, QStringLiteral("BINA")}, {C::Phone, QStringLiteral("0201")}}));
    EXPECT_EQ(NullText(column("PHONE", "9000000002")), "0201");
    // A column not given stays NULL in a new row, and the kind falls to 0, a customer.
    EXPECT_TRUE(column("DOB", "9000000002").isNull());
    EXPECT_EQ(column("CUSTOMERTYPE", "9000000002").toInt(), 0);

    // Nothing given changes nothing; a column given twice is refused.
    EXPECT_FALSE(upsert(QStringLiteral("9000000002"), {}));
    EXPECT_THROW(upsert(QStringLiteral("9000000002"),
                        {{C::Name, QStringLiteral("X")}, {C::Name, QStringLiteral("Y")}}),
                 AppError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 2);
}

// Workstations saving the same mobiles at the same moment, each on its own
// connection: one row per mobile.
TEST(CustomersConcurrency, OneRowPerMobileWhateverTheWorkstations) {
    TestInstallation inst;
    Db db = custDb(inst);
    const ServerSettings s = inst.settings();
    // The stations open the store by its database name, so they reach the same CUSTOMER table as
    // the connection in db.
    const QString dbName = inst.dbName(QStringLiteral("Customers"));
    constexpr int kStations = 4;
    constexpr int kMobiles = 40;
    QStringList mobiles;
    // "98" and eight padded digits make ten: 9800000000 to 9800000039. Four stations saving forty
    // each make 160 saves for 40 rows.
    for (int i = 0; i < kMobiles; ++i)
        mobiles << QStringLiteral("98%1").arg(i, 8, 10, QLatin1Char('0'));

    std::latch start(kStations);
    // One slot for each station, so the threads write without a lock, and the slots are read only
    // after the joins.
    std::vector<QString> errors(kStations);
    std::vector<std::thread> stations;
    for (int n = 0; n < kStations; ++n) {
        // The station number is captured by value, because the loop variable moves on while the
        // thread runs.
        stations.emplace_back([&, n] {
            // Qt allows a connection to be used only in the thread that opened it, so each station
            // opens its own under a unique name.
            const QString cn = QStringLiteral("station%1").arg(n);
            {
                QStringList order = mobiles;
                // Seeding with the station number gives every station a different order that is
                // the same on every run, so stations meet on mobiles while inserting some and
                // updating others.
                std::shuffle(order.begin(), order.end(), std::mt19937(n));
                Db own;
                try {
                    own = OpenDatabase(s, dbName, cn);
                } catch (const AppError& e) {
                    // An exception leaving a thread function would end the whole program, so the
                    // text is kept and checked by the main thread.
                    errors[n] = e.text();
                }
                // Stays outside the try block so that a station whose connection failed still
                // arrives; the latch needs all four, and the others would wait forever.
                start.arrive_and_wait();  // every station starts together
                try {
                    for (const QString& m : order)
                        if (own.valid())
                            SaveCustomer(own, customer(m, QStringLiteral("STATION %1").arg(n)),
                                         CustomerKind::Customer);
                } catch (const AppError& e) {
                    errors[n] = e.text();
                }
                if (own.valid()) own.close();
            }
            // Qt wants no handle on a connection when it is removed, so the inner block closes and
            // destroys the Db first.
            QSqlDatabase::removeDatabase(cn);
        });
    }
    for (std::thread& t : stations) t.join();
    for (const QString& e : errors) EXPECT_EQ(e, QString());
    // Both counts are needed: the first shows that no mobile was stored twice, the second that
    // none is absent.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), kMobiles);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT MOBILE) FROM CUSTOMER")).toInt(),
              kMobiles);
}

// The second workstation's save of a mobile waits until the first's action,
// which has just inserted it, ends; then it updates that row.
TEST(CustomersConcurrency, SecondSaveOfAMobileWaitsForTheFirst) {
    TestInstallation inst;
    Db db = custDb(inst);
    const ServerSettings s = inst.settings();
    const QString dbName = inst.dbName(QStringLiteral("Customers"));
    const QString mobile = QStringLiteral("9811111111");
    // Atomic because the main thread polls it while the second runs. The plain variables beside it
    // are read only after the join.
    std::atomic<bool> secondDone{false};
    // Starts as true, the wrong answer, so a second save that never finished cannot pass the check
    // for an update.
    bool secondInserted = true;
    QString secondError;
    std::unique_ptr<std::thread> second;
    bool secondWaited = false;
    {
        // Stays open while the second thread starts, so the new row is written but not yet
        // committed when the other connection asks for the same mobile.
        UnitOfWork first(db);
        ASSERT_TRUE(UpsertCustomerByMobile(db, first, mobile,
                                           {{CustomerColumn::Name, QStringLiteral("FIRST")}}));
        second = std::make_unique<std::thread>([&] {
            const QString cn = QStringLiteral("second");
            try {
                Db other = OpenDatabase(s, dbName, cn);
                secondInserted = SaveCustomer(other, customer(mobile, QStringLiteral("SECOND")),
                                              CustomerKind::Customer);
                other.close();
            } catch (const AppError& e) {
                secondError = e.text();
            }
            QSqlDatabase::removeDatabase(cn);
            secondDone = true;
        });
        if (db.isPg()) {
            // Wait until the second really waits on a lock (or has gone ahead without one).
            QElapsedTimer clock;
            clock.start();
            // Looks every 10 ms for a lock request not yet granted, for at most 10 seconds. If the
            // second finishes first or the time runs out, secondWaited stays false and the test
            // fails instead of hanging.
            while (!secondDone && clock.elapsed() < 10000) {
                if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted"))
                        .toInt() > 0) {
                    secondWaited = true;
                    break;
                }
                QThread::msleep(10);
            }
        } else {
            secondWaited = true;  // SQLite: the write lock holds every other writer
        }
        // Must come before the join: the second save is waiting for this action to end, so joining
        // first would block both for good.
        first.commit();
    }
    second->join();
    EXPECT_TRUE(secondWaited);
    EXPECT_EQ(secondError, QString());
    // The second save found the row once the first had committed, so it updated it: one row, with
    // the later name.
    EXPECT_FALSE(secondInserted);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 1);
    EXPECT_EQ(LoadCustomer(db, mobile)->name, "SECOND");
}

// New customers come with many a bill: their mobiles share a few lock rows,
// one per key on every workstation, so the lock table does not grow with the
// customers.
TEST(CustomersConcurrency, NewMobilesShareAFewLockRows) {
    TestInstallation inst;
    Db db = custDb(inst);
    // The lock key comes from the mobile as read, not as typed. Otherwise two stations typing one
    // number differently would take different locks and could both insert it.
    EXPECT_EQ(CustomerMobileLock(QStringLiteral(" 9822000001 ")).key,
              CustomerMobileLock(QStringLiteral("9822000001")).key);
    // Forty new mobiles, 9822000000 to 9822000039, each in an action of its own, so each takes its
    // lock separately.
    for (int i = 0; i < 40; ++i)
        RunAction(db, [&](UnitOfWork& uow) {
            return UpsertCustomerByMobile(db, uow, QStringLiteral("98220000%1").arg(i, 2, 10, QLatin1Char('0')),
                                          {{CustomerColumn::Name, QStringLiteral("NEW")}});
        });
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 40);
    if (!db.isPg()) return;  // SQLite's write transaction is the lock
    const int rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SERIESLOCK WHERE LockKey LIKE ?"),
                               {QStringLiteral("key:CUSTOMER.MOBILE=%")})
                         .toInt();
    // More than one row shows that the mobiles are spread and do not all queue behind a single
    // lock.
    EXPECT_GT(rows, 1);
    // The upper bound is the fixed number of keys: different mobiles may share one, which costs a
    // wait at most, while the same mobile always gets the same key.
    EXPECT_LE(rows, locks::kCustomerMobileKeys);
}
