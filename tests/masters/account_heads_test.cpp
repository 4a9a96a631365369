/*
 * Runs the account master functions against real tables: saving, loading, listing, moving,
 * deleting and printing rows of Head, plus the GSTIN and state rules that use them. Tests that
 * need data open a scratch company store of their own through accountHeadsDb, so rows do not pass
 * from one test to the next. SaveAccount, DeleteAccount and GstinRefusal give back an empty
 * optional on success and a refusal otherwise, so ASSERT_FALSE on a save means that it worked. A
 * refusal from SaveAccount carries both a message and the field at fault, and tests then read Head
 * directly to see that nothing was written. gCompanyVatNo and gAppFolder are globals, which tests
 * set before calling code that depends on them.
 */
#include "masters/account_heads.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include "common/clock.h"
#include "common/nulls.h"
#include "masters/customers.h"
#include "masters/master_checks.h"
#include "printing/report_stream.h"
#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "test_env.h"

namespace {

// The caller owns the installation and declares it before the Db, so the Db is destroyed first.
Db accountHeadsDb(TestInstallation& inst) {
    Db db = OpenScratchStore(inst, QStringLiteral("Accounts"), QStringLiteral("accounts"), schema::Store::Company);
    return db;
}

// Fills what a save demands (code, name, group) plus the usual types. loadedCode stays unset,
// which makes SaveAccount treat the entry as a new account; a test that edits an account sets
// loadedCode itself.
AccountEntry entry(const QString& code, const QString& name, const QString& group) {
    AccountEntry e;
    e.code = code;
    e.name = name;
    e.group = group;
    e.acType = QStringLiteral("A");
    e.custType = QStringLiteral("Local");
    e.regType = QStringLiteral("Regular");
    return e;
}

// A column name cannot be bound as an SQL parameter, so it is put into the text, while the account
// code is bound.
QVariant headValue(const Db& db, const QString& acno, const char* column) {
    // The column comes from the test's own text, never from data.
    return db.scalar(
        QStringLiteral("SELECT %1 FROM Head WHERE Acno = ?").arg(QLatin1String(column)), {acno});
}

}  // namespace

TEST(AccountHeads, SaveRefusals) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    struct Case {
        const char* code;
        const char* name;
        const char* group;
        const char* message;
        AccountField field;
    };
    // Each row leaves the checks before its own satisfied, which fixes their order: code, name,
    // group. The first row lacks all three and still reports the code, and its three blanks show
    // that a code of spaces counts as empty. The trailing space in the messages is part of the
    // expected text.
    const Case cases[] = {
        {"   ", "", "", "Invalid Code!!", AccountField::Code},  // the code first, even with no name
        {"RAM001", "", "Sundry Debtors", "Invalid Data Entered ", AccountField::Name},
        {"RAM001", "RAM", "", "Invalid Data Entered ", AccountField::Group},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AccountEntry e = entry(c.code, c.name, c.group);
        const auto r = SaveAccount(db, e);
        // ASSERT, not EXPECT: a save that wrongly succeeds leaves r empty, and the lines below
        // dereference it.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r->field, int(c.field));
    }
    // A refused save must leave no row behind.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 0);
}

TEST(AccountHeads, NewAccountStoresUpperCaseNameAndBalanceUpdateKeepsIt) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    AccountEntry e = entry(QStringLiteral("RAM001"), QStringLiteral("ram traders"),
                           QStringLiteral("Sundry Debtors"));
    // A new account starts its balance at opening debit less opening credit: 1500.50 - 200 =
    // 1300.5, checked in CurBal below.
    e.opDr = 1500.50;
    e.opCr = 200;
    // The cash flag is stored as PaymentType "P"; the second save leaves it off and gets "C".
    e.cash = true;
    e.blocked = true;
    // The list starts at 01, so index 23 holds code 24. The state's whole list entry is kept in
    // the Fax column.
    e.state = GstStateList().at(23);
    ASSERT_FALSE(SaveAccount(db, e));
    EXPECT_EQ(NullText(headValue(db, "RAM001", "AcName")), "RAM TRADERS");
    EXPECT_DOUBLE_EQ(NullVal(headValue(db, "RAM001", "CurBal")), 1300.5);
    EXPECT_EQ(NullText(headValue(db, "RAM001", "PaymentType")), "P");
    EXPECT_EQ(NullText(headValue(db, "RAM001", "Fax")), "24-Gujarat");

    // The account loaded for editing is updated, CurBal untouched.
    AccountEntry again = entry(QStringLiteral("RAM001"), QStringLiteral("Ram Traders Ltd"),
                               QStringLiteral("Sundry Debtors"));
    // Only the opening figure changes: DR becomes 9000, while CurBal must stay 1300.5, since
    // recomputing it on an edit would lose what has been posted since.
    again.opDr = 9000;
    // Marks the save as an edit of RAM001. Without it the same code would be refused as already
    // taken.
    again.loadedCode = QStringLiteral("RAM001");
    ASSERT_FALSE(SaveAccount(db, again));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 1);
    EXPECT_DOUBLE_EQ(NullVal(headValue(db, "RAM001", "DR")), 9000);
    EXPECT_DOUBLE_EQ(NullVal(headValue(db, "RAM001", "CurBal")), 1300.5);
    EXPECT_EQ(NullText(headValue(db, "RAM001", "PaymentType")), "C");

    // The edit replaced the whole row: opCr, cash and blocked were not set on the second entry, so
    // the earlier 200 and both flags are gone on loading. LoadAccount also fills loadedCode, so a
    // loaded entry can be saved again as an edit.
    const auto loaded = LoadAccount(db, QStringLiteral("RAM001"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name, "RAM TRADERS LTD");
    EXPECT_EQ(loaded->opDr, 9000);
    EXPECT_EQ(loaded->opCr, 0);
    EXPECT_EQ(loaded->loadedCode, "RAM001");
    EXPECT_FALSE(loaded->cash);
    EXPECT_FALSE(loaded->blocked);
    // An unknown code gives an empty result, not a blank account.
    EXPECT_FALSE(LoadAccount(db, QStringLiteral("NONE")));
}

// A new account never overwrites another: a code or a name another account
// holds, in any letter case, is refused naming that account.
TEST(AccountHeads, CodesAndNamesAreUniqueWithoutLetterCase) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    AccountEntry ram =
        entry(QStringLiteral("RAM001"), QStringLiteral("ram traders"), QStringLiteral("Sundry Debtors"));
    ram.opDr = 500;
    ASSERT_FALSE(SaveAccount(db, ram));
    // A second account is needed for the last case below, where an existing account is renamed to
    // a name already held.
    AccountEntry other =
        entry(QStringLiteral("OTH001"), QStringLiteral("OTHER"), QStringLiteral("Sundry Debtors"));
    ASSERT_FALSE(SaveAccount(db, other));

    struct Case {
        const char* code;
        const char* name;
        const char* loaded;  // the account being edited
        const char* message;
        AccountField field;
    };
    // RAMA is a free name, so the first two rows can fail only on the code: once for letter case,
    // once for blanks around it. The third has a free code and a taken name. The fourth edits
    // OTH001, so its own code passes, but the name belongs to RAM001.
    const Case cases[] = {
        {"ram001", "RAMA", "", "Account RAM001 (RAM TRADERS) already has this code.",
         AccountField::Code},
        {" RAM001 ", "RAMA", "", "Account RAM001 (RAM TRADERS) already has this code.",
         AccountField::Code},
        {"RAM002", "Ram Traders", "",
         "Customer Name already exist !!\nAccount RAM001 (RAM TRADERS) already has this name.",
         AccountField::Name},
        {"OTH001", "RAM TRADERS", "OTH001",
         "Customer Name already exist !!\nAccount RAM001 (RAM TRADERS) already has this name.",
         AccountField::Name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AccountEntry e =
            entry(QString::fromUtf8(c.code), QString::fromUtf8(c.name), QStringLiteral("Sundry Debtors"));
        e.loadedCode = QString::fromUtf8(c.loaded);
        const auto r = SaveAccount(db, e);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r->field, int(c.field));
    }
    // The refused cases must have changed neither account: still two rows, with their names and
    // the opening debit of 500 as first saved.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 2);
    EXPECT_EQ(NullText(headValue(db, "RAM001", "AcName")), "RAM TRADERS");
    EXPECT_DOUBLE_EQ(NullVal(headValue(db, "RAM001", "DR")), 500);
    EXPECT_EQ(NullText(headValue(db, "OTH001", "AcName")), "OTHER");

    // An account edited under its own name, in another letter case, saves.
    ram.loadedCode = QStringLiteral("RAM001");
    ram.name = QStringLiteral("Ram Traders");
    // The matching code and name found in Head are this account's own. The uniqueness checks must
    // skip the row named by loadedCode, or no account could be edited without renaming it.
    ASSERT_FALSE(SaveAccount(db, ram));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 2);
}

// Codes fit their column; birth and anniversary dates are not in the future.
TEST(AccountHeads, LongCodesAndFutureDatesAreRefused) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    // Fixes today at 10 May 2026, so the dates below do not depend on the day the test runs.
    ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(12, 0)));
    struct Case {
        QString code, dob, doa, message;
        AccountField field;
    };
    // 51 letters is one over the limit, and 2026-05-11 is one day after the fixed today.
    // 31/12/2030 is refused as a future date and not as an invalid one, so the day-first form is
    // read as well as the ISO form; text that is no date gets its own message.
    const Case cases[] = {
        {QString(51, u'A'), {}, {}, "Code is too long: at most 50 characters.", AccountField::Code},
        {"A1", "2026-05-11", {}, "DOB cannot be after today", AccountField::Dob},
        {"A1", {}, "31/12/2030", "DOA cannot be after today", AccountField::Doa},
        {"A1", "abc", {}, "Invalid date in DOB", AccountField::Dob},
    };
    for (const Case& c : cases) {
        // Traces by message, since three of the cases share the code A1.
        SCOPED_TRACE(c.message.toStdString());
        AccountEntry e = entry(c.code, QStringLiteral("ASHA"), QStringLiteral("Sundry Debtors"));
        e.dob = c.dob;
        e.doa = c.doa;
        const auto r = SaveAccount(db, e);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->field, int(c.field));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 0);
    // The other side of both limits: exactly 50 letters and a birth date of today are accepted.
    AccountEntry e = entry(QString(50, u'A'), QStringLiteral("ASHA"), QStringLiteral("Sundry Debtors"));
    e.dob = QStringLiteral("2026-05-10");
    EXPECT_FALSE(SaveAccount(db, e));
}

// Another writer puts a row under the code between the save's check and its
// insert: the unique index refuses it, and the user reads a sentence.
TEST(AccountHeads, CodeTakenByAnotherWriterMeanwhileIsToldInWords) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    // The trigger plays the other writer: just before the save's row goes in, it inserts a TWIN
    // row under the same code, so the save's own insert breaks the unique index although its
    // earlier check found the code free. The test on 'TWIN' keeps the twin's insert from firing
    // the trigger again. PostgreSQL needs a separate function for the body, SQLite holds it in the
    // trigger.
    if (db.isPg()) {
        db.execDdl(QStringLiteral(
            "CREATE FUNCTION head_twin() RETURNS trigger AS $$ BEGIN "
            "IF NEW.AcName <> 'TWIN' THEN INSERT INTO Head (Acno, AcName) VALUES (NEW.Acno, 'TWIN'); "
            "END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db.execDdl(QStringLiteral("CREATE TRIGGER head_twin BEFORE INSERT ON Head FOR EACH ROW "
                                  "EXECUTE FUNCTION head_twin()"));
    } else {
        db.execDdl(QStringLiteral(
            "CREATE TRIGGER head_twin BEFORE INSERT ON Head WHEN NEW.AcName <> 'TWIN' BEGIN "
            "INSERT INTO Head (Acno, AcName) VALUES (NEW.Acno, 'TWIN'); END"));
    }
    AccountEntry e =
        entry(QStringLiteral("RAM001"), QStringLiteral("RAM"), QStringLiteral("Sundry Debtors"));
    const auto r = SaveAccount(db, e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, CodeTakenMeanwhile(QStringLiteral("RAM001")));
    EXPECT_EQ(r->field, int(AccountField::Code));
    // The database's own error text must not reach the user.
    EXPECT_FALSE(r->message.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
    // The failed save must also close its transaction, or later work on this connection would run
    // inside it.
    EXPECT_FALSE(UnitOfWork::openOn(db.connectionName()));
    // Zero, not one: the twin was inserted within the failed statement and is undone with it.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 0);
}

TEST(AccountHeads, ProposedCodeIsTakenAfreshAtSave) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    // Another workstation saved RAM001 after this one proposed it.
    AccountEntry first =
        entry(QStringLiteral("RAM001"), QStringLiteral("RAM"), QStringLiteral("Sundry Debtors"));
    ASSERT_FALSE(SaveAccount(db, first));
    AccountEntry second =
        entry(QStringLiteral("RAM001"), QStringLiteral("RAMESH"), QStringLiteral("Sundry Debtors"));
    // With codeProposed the code is a suggestion and not the user's choice, so a clash moves on to
    // the next free number instead of refusing. The entry is changed in place, which is how the
    // caller learns that it became RAM002.
    ASSERT_FALSE(SaveAccount(db, second, /*codeProposed=*/true));
    EXPECT_EQ(second.code, "RAM002");
    EXPECT_EQ(NullText(headValue(db, "RAM001", "AcName")), "RAM");
    EXPECT_EQ(NullText(headValue(db, "RAM002", "AcName")), "RAMESH");
}

TEST(AccountHeads, StateListAndTypeGroupMapping) {
    const QStringList& s = GstStateList();
    // Codes 01 to 27 give 27 entries, 29 to 38 give 10, then 96 and 97: 39 in all. The index is
    // therefore the code less one up to 27 and the code less two from 29 to 38, so a code cannot
    // simply be used as an index.
    ASSERT_EQ(s.size(), 39);
    EXPECT_EQ(s.first(), "01-Jammu & Kashmir");
    EXPECT_EQ(s.at(26), "27-Maharashtra");
    EXPECT_EQ(s.at(27), "29-Karnataka");  // there is no 28
    // The portal's list: Telangana so spelt, Ladakh and the foreign country.
    EXPECT_EQ(s.at(34), "36-Telangana");
    EXPECT_EQ(s.at(35), "37-Andhra Pradesh");
    EXPECT_EQ(s.at(36), "38-Ladakh");
    EXPECT_EQ(s.at(37), "96-Foreign Country");
    EXPECT_EQ(s.last(), "97-Other Territory");
    // Two digits and a hyphen in every entry, so the code can be taken as the first two
    // characters.
    for (int i = 0; i < s.size(); ++i) EXPECT_EQ(s.at(i).at(2), u'-') << i;

    // The two mappings are inverse only for debtors and creditors; another group or type gives an
    // empty string.
    EXPECT_EQ(AccountTypeForGroup(QStringLiteral("Sundry Debtors")), "C");
    EXPECT_EQ(AccountTypeForGroup(QStringLiteral("Sundry Creditors")), "S");
    EXPECT_EQ(AccountTypeForGroup(QStringLiteral("Cash-in-Hand")), "");
    EXPECT_EQ(GroupForAccountType(QStringLiteral("S")), "Sundry Creditors");
    EXPECT_EQ(GroupForAccountType(QStringLiteral("C")), "Sundry Debtors");
    EXPECT_EQ(GroupForAccountType(QStringLiteral("A")), "");
}

// A party's GSTIN: empty passes (unregistered); else its pattern, its check
// character, a state code of the list and, when a state is chosen (by code,
// list entry or name), that state; the refusal names what is wrong, the two
// states for a GSTIN of another state.
TEST(AccountHeads, GstinIsCheckedForPatternCheckCharacterAndState) {
    // The fifteenth character depends on the fourteen before it, so rows with another state code
    // carry another ending: V after 27, B after 00, Q after 39. That lets them pass the check
    // character and be refused for the state code alone. For 27AAPFU0939F1Z the weighted sum is
    // 221, which leaves 5 over 36, and 36 - 5 = 31 is V. Code 96 is refused in a GSTIN although
    // GstStateList has an entry for it, while 97 passes.
    struct Case {
        const char* gstin;
        const char* state;
        const char* refusal;  // a part of it; nullptr: passes
    } cases[] = {
        {"", "29-Karnataka", nullptr},
        {"27AAPFU0939F1ZV", "27-Maharashtra", nullptr},
        {" 27aapfu0939f1zv ", "27", nullptr},  // blanks and small letters aside
        {"29AAGCB7383J1Z4", "29-Karnataka", nullptr},
        {"29AAGCB7383J1Z4", "", nullptr},  // no state chosen
        {"27AAPFU0939F1Z", "27-Maharashtra", "15 characters"},
        {"27AAPFU0939F1ZVX", "27-Maharashtra", "15 characters"},
        {"27AAPF00939F1ZV", "27-Maharashtra", "15 characters"},  // PAN's fifth a digit
        {"27AAPFU0939F0ZV", "27-Maharashtra", "15 characters"},  // entity 0
        {"27AAPFU0939F1YV", "27-Maharashtra", "15 characters"},  // no Z
        {"2AAAPFU0939F1ZV", "27-Maharashtra", "15 characters"},
        {"27AAPFU0939F1ZW", "27-Maharashtra", "check character"},
        {"27AAPFU0939F1Z5", "27-Maharashtra", "check character"},
        {"27AAPFU9039F1ZV", "27-Maharashtra", "check character"},  // two digits swapped
        {"27AAPFU0939F1ZV", "29-Karnataka",
         "GSTIN 27AAPFU0939F1ZV is of 27-Maharashtra, but the state chosen is 29-Karnataka"},
        // A state given by its name alone, in any letter case.
        {"27AAPFU0939F1ZV", "Maharashtra", nullptr},
        {"27AAPFU0939F1ZV", " maharashtra ", nullptr},
        {"36AAPFU0939F1ZW", "Telengana", nullptr},  // the list's older spelling
        {"27AAPFU0939F1ZV", "Karnataka",
         "GSTIN 27AAPFU0939F1ZV is of 27-Maharashtra, but the state chosen is 29-Karnataka"},
        {"29AAGCB7383J1Z4", "Maharashtra",
         "GSTIN 29AAGCB7383J1Z4 is of 29-Karnataka, but the state chosen is 27-Maharashtra"},
        {"27AAPFU0939F1ZV", "29 Karnataka", "but the state chosen is 29-Karnataka"},
        // A state text that names no state of the list cannot be held to.
        {"27AAPFU0939F1ZV", "Bombay", "Invalid State Bombay"},
        {"27AAPFU0939F1ZV", "99-Centre", "Invalid State 99-Centre"},
        // Codes of no state or union territory, with and without a state chosen.
        {"00AAPFU0939F1ZB", "", "first two digits, 00, are the code of no state"},
        {"39AAPFU0939F1ZQ", "", "first two digits, 39, are the code of no state"},
        {"98AAPFU0939F1ZM", "", "first two digits, 98, are the code of no state"},
        {"28AAPFU0939F1ZT", "", "first two digits, 28, are the code of no state"},
        {"96AAPFU0939F1ZQ", "", "first two digits, 96, are the code of no state"},
        {"00AAPFU0939F1ZB", "27-Maharashtra", "first two digits, 00, are the code"},
        {"39AAPFU0939F1ZQ", "Karnataka", "first two digits, 39, are the code"},
        {"98AAPFU0939F1ZM", "98", "first two digits, 98, are the code"},
        {"97AAPFU0939F1ZO", "", nullptr},  // Other Territory issues GSTINs
        {"97AAPFU0939F1ZO", "97-Other Territory", nullptr},
    };
    for (const Case& c : cases) {
        // Both parts are needed in the trace, as the same GSTIN recurs with different states.
        SCOPED_TRACE(std::string(c.gstin) + " / " + c.state);
        const auto r = GstinRefusal(QString::fromLatin1(c.gstin), QString::fromLatin1(c.state));
        // A null refusal means that the GSTIN must pass; otherwise the text need only contain the
        // given part.
        if (!c.refusal) {
            EXPECT_FALSE(r) << r.value_or(QString()).toStdString();
        } else {
            ASSERT_TRUE(r);
            EXPECT_TRUE(r->contains(QLatin1String(c.refusal))) << r->toStdString();
        }
    }
}

// The state a bill's buyer is held to: its party's state, the shop's for a
// party of the shop's own state or no party, none for a party of another
// state whose state is not kept.
TEST(AccountHeads, ABillsBuyerIsHeldToItsPartysStateOrTheShops) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    // Written straight to Head, so that the state in Fax can be empty, NULL or a bare name in
    // small letters with blanks around it.
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName, Fax, CType) VALUES ('MUM1', 'SHAH AND SONS', "
        "'Sundry Debtors', '27-Maharashtra', 'Out of State'), ('LOC1', 'MEENA STORES', "
        "'Sundry Debtors', '', 'Local'), ('OUT1', 'FAR AWAY', 'Sundry Debtors', NULL, "
        "'Out of State'), ('NAM1', 'NAMED STATE', 'Sundry Debtors', ' maharashtra ', "
        "'Out of State')"));
    // The shop's GSTIN is a global, so it is put back at the end. The checks between are EXPECTs,
    // which carry on after a failure; an ASSERT would return before the restore.
    const QString was = gCompanyVatNo;
    // Its first two digits, 29, make the shop's state 29-Karnataka, which LOC1 and the empty party
    // code fall back to.
    gCompanyVatNo = QStringLiteral("29AAGCB7383J1Z4");
    EXPECT_EQ(PartyStateForGstin(db, QStringLiteral("MUM1")), "27-Maharashtra");
    EXPECT_EQ(PartyStateForGstin(db, QStringLiteral("LOC1")), "29-Karnataka");
    EXPECT_EQ(PartyStateForGstin(db, QString()), "29-Karnataka");
    EXPECT_EQ(PartyStateForGstin(db, QStringLiteral("OUT1")), "");
    // A state kept by its name is that state.
    EXPECT_EQ(PartyStateForGstin(db, QStringLiteral("NAM1")), "27-Maharashtra");
    // NAM1 is held to Maharashtra, so a buyer's GSTIN starting with 29 is refused.
    EXPECT_TRUE(BuyerGstinRefusal(db, QStringLiteral("29AAGCB7383J1Z4"), QStringLiteral("NAM1")));
    // Without a shop GSTIN there is no state to fall back to, so a local party gives none.
    gCompanyVatNo.clear();
    EXPECT_EQ(PartyStateForGstin(db, QStringLiteral("LOC1")), "");
    gCompanyVatNo = was;
}

TEST(AccountHeads, AccountListFiltersAndCountsType) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    // MOHAN misses the name filter and RAM SUPPLY the group filter. RANI passes both but has type
    // A, which separates the rows listed from the rows counted.
    const char* rows[][4] = {{"D1", "RAVI", "Sundry Debtors", "C"},
                             {"D2", "RAJU", "Sundry Debtors", "C"},
                             {"D3", "MOHAN", "Sundry Debtors", "C"},
                             {"S1", "RAM SUPPLY", "Sundry Creditors", "S"},
                             {"D4", "RANI", "Sundry Debtors", "A"}};
    for (auto& r : rows) {
        AccountEntry e = entry(r[0], r[1], r[2]);
        e.acType = QString::fromUtf8(r[3]);
        ASSERT_FALSE(SaveAccount(db, e));
    }
    const auto list = AccountList(db, QStringLiteral("Sundry Debtors"), QStringLiteral("RA"),
                                  QStringLiteral("C"));
    // The type argument does not filter: three rows are listed, in name order, while typeCount
    // counts the two of type C.
    ASSERT_EQ(list.rows.size(), 3);
    EXPECT_EQ(list.rows[0][1], "RAJU");
    EXPECT_EQ(list.rows[1][1], "RANI");
    EXPECT_EQ(list.rows[2][1], "RAVI");
    EXPECT_EQ(list.rows[0].size(), 17);
    EXPECT_EQ(list.rows[0][11], "0");
    EXPECT_EQ(list.typeCount, 2);
    // Empty group and name filters list all five accounts, though only one is of type S.
    EXPECT_EQ(AccountList(db, QString(), QString(), QStringLiteral("S")).rows.size(), 5);
    // As many headings as cells in a row; a column added to one must be added to the other.
    EXPECT_EQ(AccountListHeadings().size(), 17);
}

TEST(AccountHeads, MissingRegistrationTypeIsFilled) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    // Inserted directly, because entry() would set a registration type. NULL and the empty string
    // are separate cases in SQL, and both must be filled.
    db.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, Registationtype) VALUES ('A', 'A', NULL)"));
    db.exec(
        QStringLiteral("INSERT INTO Head (Acno, AcName, Registationtype) VALUES ('B', 'B', '')"));
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, Registationtype) VALUES ('C', 'C', 'Composition')"));
    // The first entry of the list, Regular, is the filler; a type already given stays as it is.
    FillMissingRegistrationType(db, RegistrationTypeList().first());
    EXPECT_EQ(NullText(headValue(db, "A", "Registationtype")), "Regular");
    EXPECT_EQ(NullText(headValue(db, "B", "Registationtype")), "Regular");
    EXPECT_EQ(NullText(headValue(db, "C", "Registationtype")), "Composition");
}

TEST(AccountHeads, AccountWithLedgerRowsIsNotDeleted) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    for (const char* code : {"USED1", "FREE1"}) {
        AccountEntry e = entry(code, code, QStringLiteral("Sundry Debtors"));
        ASSERT_FALSE(SaveAccount(db, e));
    }
    db.exec(QStringLiteral(
        "INSERT INTO LedTbl (VNO, Vtype, Vdate, Acno, DrAmt) VALUES ('1', 'SALE', ?, 'USED1', 100)"),
            {SqlDateParam(QDate(2026, 4, 1))});
    // The ledger row alone blocks the deletion.
    auto refusal = DeleteAccount(db, QStringLiteral("USED1"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "Account USED1 is used by voucher SALE 1; it cannot be deleted.");
    // With more vouchers, the first three by date and how many more.
    for (int v = 2; v <= 5; ++v)
        db.exec(QStringLiteral("INSERT INTO LedTbl (VNO, Vtype, Vdate, Acno, CrAmt) "
                               "VALUES (?, 'RCPT', ?, 'USED1', 10)"),
                {QString::number(v), SqlDateParam(QDate(2026, 4, v))});
    // USED1 now has five vouchers, dated 1 to 5 April. Three are named, so 5 - 3 = 2 are left for
    // the count.
    refusal = DeleteAccount(db, QStringLiteral("USED1"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal,
              "Account USED1 is used by voucher SALE 1, voucher RCPT 2, voucher RCPT 3 and 2 "
              "more; it cannot be deleted.");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE Acno = 'USED1'")).toInt(),
              1);
    // FREE1 has no ledger rows and goes, leaving only USED1.
    EXPECT_FALSE(DeleteAccount(db, QStringLiteral("FREE1")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head")).toInt(), 1);
}

TEST(AccountHeads, HeadListByNameOrGroupAndGroupMove) {
    TestInstallation inst;
    Db db = accountHeadsDb(inst);
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName, DR) VALUES ('C1', 'ZED', 'Sundry Creditors', 5)"));
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName) VALUES ('D1', 'ALPHA', 'Sundry Debtors')"));
    db.exec(QStringLiteral(
        "INSERT INTO Head (Acno, AcName, GName) VALUES ('K1', 'CASH', 'Cash-in-Hand')"));
    // The first cell of a row is the account code, enough to check both selection and order.
    auto codes = [](const QList<QStringList>& rows) {
        QStringList c;
        for (const QStringList& r : rows) c << r.first();
        return c;
    };
    // The flag picks what the text is matched against: the group when true, the name when false.
    // Rows come in name order either way: ALPHA (D1) stands before ZED (C1), though Sundry
    // Creditors sorts before Sundry Debtors.
    EXPECT_EQ(codes(HeadList(db, true, QStringLiteral("SUN"))), (QStringList{"D1", "C1"}));
    // A filter of blanks only counts as no filter.
    EXPECT_EQ(codes(HeadList(db, false, QStringLiteral("  "))), (QStringList{"D1", "K1", "C1"}));
    EXPECT_EQ(codes(HeadList(db, false, QStringLiteral("Z"))), (QStringList{"C1"}));
    const QStringList zed = HeadList(db, false, QStringLiteral("Z")).first();
    // Columns left out of the insert come back as empty strings, and the debit of 5 without
    // decimals.
    EXPECT_EQ(zed, (QStringList{"C1", "ZED", "Sundry Creditors", "", "", "", "", "5", ""}));

    MoveAccountsToGroup(db, {QStringLiteral("C1"), QStringLiteral("K1")},
                        QStringLiteral("Sundry Debtors"));
    // "Sundry D" matches debtors but not creditors, so C1 and K1 can appear here only if the move
    // changed their group.
    EXPECT_EQ(codes(HeadList(db, true, QStringLiteral("Sundry D"))),
              (QStringList{"D1", "K1", "C1"}));
}

TEST(AccountHeads, HeadListPrintLayoutAndPageBreaks) {
    TestInstallation inst;
    // Set before the first report is written.
    gAppFolder = inst.folder();
    Db db = accountHeadsDb(inst);
    // An empty table is reported as NoRows.
    EXPECT_EQ(WriteHeadListReport(db, true, QString()), HeadListPrint::NoRows);
    for (int i = 1; i <= 60; ++i)
        db.exec(
            QStringLiteral("INSERT INTO Head (Acno, AcName, Add1, Add2, GName) VALUES (?, ?, ?, ?, "
                           "'Sundry Debtors')"),
            {QStringLiteral("A%1").arg(i, 3, 10, QChar('0')),
             QStringLiteral("PARTY %1").arg(i, 3, 10, QChar('0')), QStringLiteral("  MAIN ROAD"),
             i == 1 ? QVariant() : QVariant(QStringLiteral(" SURAT"))});
    // There are 60 accounts by now, yet the list by name with an empty filter still gives NoRows;
    // the same call by group prints them all.
    EXPECT_EQ(WriteHeadListReport(db, false, QString()), HeadListPrint::NoRows);
    ASSERT_EQ(WriteHeadListReport(db, true, QString()), HeadListPrint::Written);

    QFile f(DevTxtPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QList<QByteArray> lines = text.split('\n');
    ASSERT_TRUE(text.endsWith("\r\n"));
    // The text ends with a line break, so the split leaves one empty piece at the end that is no
    // line.
    lines.removeLast();
    // Checks that every line ends in a carriage return and line feed, then drops the return so
    // that the comparison below sees the bare text.
    for (QByteArray& l : lines) {
        ASSERT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    const QByteArray rule = " " + QByteArray(77, '=');
    // These nine lines open the report and count towards the length of page one.
    QList<QByteArray> expected = {
        "\x1bP",
        "\x1bXO",
        "",
        "",
        QByteArray(24, ' ') + "List of Account Heads" + QByteArray(24, ' '),
        "",
        rule,
        "  CODE      NAME                          ADDRESS & CITY                   ",
        rule};
    // Two blanks, then columns of 10, 25 and 40 characters: 77 in all. The leading blanks of Add1
    // are dropped and one space stands before the city; a NULL Add2 just leaves padding.
    auto line = [](int i, const char* add) {
        QByteArray code = QStringLiteral("A%1").arg(i, 3, 10, QChar('0')).toLatin1();
        QByteArray name = QStringLiteral("PARTY %1").arg(i, 3, 10, QChar('0')).toLatin1();
        QByteArray address = add;
        return "  " + code.leftJustified(10) + name.leftJustified(25) + address.leftJustified(40);
    };
    // Nine heading lines and 44 accounts make 53, so the break falls after A044. The form feed and
    // two empty lines follow, and A045 to A060 go on without a repeated heading.
    for (int i = 1; i <= 60; ++i) {
        expected << line(i, i == 1 ? "MAIN ROAD " : "MAIN ROAD SURAT");
        // Line 53 written: the next line would be 54, the end of page one.
        if (expected.size() == 53)
            expected << "\f"
                     << ""
                     << "";
    }
    // The closing rule and form feed bring the total to 53 + 3 + 16 + 2 = 74 lines.
    expected << rule << "\f";
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    // One form feed for the page break and one for the end of the report.
    EXPECT_EQ(lines.count("\f"), 2);
}
