/*
 * Runs the user functions against a scratch main database and judges them by what they return and
 * by the UserMaster rows they leave. The database tests build a TestInstallation and its main
 * database first, then seed users through SaveUser, or by direct INSERT where a row must look like
 * one from an older database. Installations such as SHOP1 and SHOP2 often hold the same user name,
 * which shows that a call stays within the installation it is given. The connection, the login
 * globals and the hash cost are shared by the whole process, so the test that changes the cost
 * puts it back.
 */
#include <gtest/gtest.h>

#include "company_test_support.h"
#include "scoped_changes.h"
#include "shell/users.h"

namespace {

// Fills the confirmation, question and answer so that an entry with a good name and password
// passes the save checks. A test then spoils one field to reach the check it is after.
UserEntry entry(const QString& id, const QString& password, bool superUser = false) {
    UserEntry e;
    e.userId = id;
    e.password = password;
    e.confirmation = password;
    e.question = "PET";
    e.answer = "TOMMY";
    e.superUser = superUser;
    return e;
}

// Reads the raw column instead of going through the user functions, so a test can tell a hash from
// plain text. The callers pass the name as it was stored.
QString storedPassword(const QString& instDir, const QString& user) {
    return gMainConn
        .scalar("SELECT Password1 FROM UserMaster WHERE INSTDIR = ? AND UserName1 = ?",
                {instDir, user})
        .toString();
}

// Counts over installations, as there is no INSTDIR condition: ravi in SHOP1 and in SHOP2 gives 2.
int rowsOf(const QString& user) {
    return gMainConn.scalar("SELECT COUNT(*) FROM UserMaster WHERE UserName1 = ?", {user}).toInt();
}

}  // namespace

TEST(Login, PasswordsAreCheckedThroughTheirHash) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    // The last argument is the name of the user loaded for editing; empty means a new user. An
    // empty result means the user was saved, a value is the refusal.
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1", true), "").has_value());
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("meena", "Meena#22"), "").has_value());
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP2", entry("ravi", "Other22"), "").has_value());

    const QString stored = storedPassword("SHOP1", "ravi");
    EXPECT_NE(stored, "Secret1");
    // Being different from the password is not enough: the hash must not carry the plain text
    // inside it either.
    EXPECT_FALSE(stored.contains("Secret1"));
    EXPECT_TRUE(IsPasswordHash(stored));
    // The list is in name order and not in order of saving, as ravi was saved first. The ravi of
    // SHOP2 adds no second entry.
    EXPECT_EQ(UsersOfInstallation(gMainConn, "SHOP1"), QStringList({"meena", "ravi"}));

    struct Case {
        const char* what;
        const char* user;
        const char* password;
        LoginCheck expected;
    };
    // The first row differs from the right password in one letter's case. The two texts with
    // quotes would change the condition of a query joined from strings; here they must count as an
    // ordinary wrong password and an ordinary unknown name.
    const Case cases[] = {
        {"wrong password", "ravi", "secret1", LoginCheck::WrongPassword},
        {"injection text", "ravi", "x' OR 'a'='a", LoginCheck::WrongPassword},
        {"injection in the name", "x' OR 'a'='a", "Secret1", LoginCheck::UnknownUser},
        {"the stored hash itself", "ravi", "", LoginCheck::WrongPassword},
        {"another installation's password", "ravi", "Other22", LoginCheck::WrongPassword},
        {"unknown user", "nobody", "Secret1", LoginCheck::UnknownUser},
        {"empty password", "meena", "", LoginCheck::WrongPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString password = c.password;
        // The hash is known only at run time, so its row is found by its label and gets its
        // password here. If the label is changed in the table alone, the row tries an empty
        // password, still gets WrongPassword, and passes without testing the hash.
        if (QLatin1String(c.what) == QLatin1String("the stored hash itself")) password = stored;
        EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", c.user, password).check, c.expected);
    }

    // The name is matched without its outer blanks and without regard to case, so " Ravi " finds
    // ravi. The password keeps its case, as the first table row shows.
    const LoginResult ok = CheckLogin(gMainConn, "SHOP1", " Ravi ", "Secret1");
    ASSERT_EQ(ok.check, LoginCheck::Ok);
    // The login time is passed in, so the expected text does not depend on the clock. It is
    // written day first: 5 June 2024 gives 05/06/2024. The global name is in upper case although
    // the stored one is ravi.
    ApplyLogin(ok, QDateTime(QDate(2024, 6, 5), QTime(9, 30, 0)));
    EXPECT_EQ(gUserName, "RAVI");
    EXPECT_EQ(gUserType, "T");
    EXPECT_EQ(gLoginTime, "05/06/2024 09:30:00");
    // meena was saved without the super user flag, and after ravi, so the type is F.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "meena", "Meena#22").userType, "F");
    EXPECT_EQ(kLoginDeniedTitle, "Access Denied");
    EXPECT_EQ(kLoginDeniedText, "One or more error occured. Invalid User ID or Master Password.");
}

// The cost is a setting (tests run at the lowest): a hash keeps the cost it
// was made with, and verifies whatever the setting is now.
TEST(Login, HashesVerifyWhateverCostTheyWereMadeWith) {
    // The cost is one setting for the whole process. The guard puts it back when the test ends,
    // whichever way it ends, so later tests do not run at the cost set here.
    const PasswordHashCost saved = CurrentPasswordHashCost();
    const ScopeGuard restore([saved] { SetPasswordHashCost(saved); });
    const PasswordHashCost interactive = InteractivePasswordHashCost();
    const PasswordHashCost lowest = LowestPasswordHashCost();
    // The rest of the test proves something only if the two costs really differ, in passes and in
    // memory.
    EXPECT_GT(interactive.opsLimit, lowest.opsLimit);
    EXPECT_GT(interactive.memLimit, lowest.memLimit);

    SetPasswordHashCost(interactive);
    // HashPassword uses the cost that is set when it is called, so the setting must come before
    // it.
    const QString strong = HashPassword("Secret1");
    SetPasswordHashCost(lowest);
    const QString light = HashPassword("Secret1");
    // The cost is written into the hash itself (memory in KiB, then passes).
    EXPECT_TRUE(strong.contains(
        QString("m=%1,t=%2,").arg(interactive.memLimit / 1024).arg(interactive.opsLimit)))
        << strong.toStdString();
    // memLimit is in bytes and the hash text gives KiB, hence the division: a limit of 67108864
    // bytes would read m=65536.
    EXPECT_TRUE(
        light.contains(QString("m=%1,t=%2,").arg(lowest.memLimit / 1024).arg(lowest.opsLimit)))
        << light.toStdString();
    // Two settings by two hashes, with a right and a wrong password for each pair. A check that
    // used the current setting in place of the one inside the hash would fail where the two
    // differ.
    for (const PasswordHashCost& now : {lowest, interactive}) {
        SetPasswordHashCost(now);
        for (const QString& stored : {strong, light}) {
            EXPECT_TRUE(PasswordMatches(stored, "Secret1"));
            EXPECT_FALSE(PasswordMatches(stored, "secret1"));
        }
    }
}

TEST(Login, OlderPlainPasswordIsReplacedByItsHash) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    // Inserted directly, because SaveUser would hash the password and set a user type.
    gMainConn.exec(
        "INSERT INTO UserMaster (INSTDIR, UserName1, Password1, UserType) VALUES (?, ?, ?, ?)",
        {"SHOP1", "OLDUSER", "plain99", QVariant()});
    gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1, Password1) VALUES (?, ?, ?)",
                   {"SHOP1", "NOPASS", QVariant()});

    // A plain password is compared with its letter case too. The failed try must leave the stored
    // text alone; the replacement waits for a successful login.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "OLDUSER", "PLAIN99").check,
              LoginCheck::WrongPassword);
    EXPECT_EQ(storedPassword("SHOP1", "OLDUSER"), "plain99");
    // This one successful check both lets the user in and rewrites Password1 as a hash.
    const LoginResult r = CheckLogin(gMainConn, "SHOP1", "olduser", "plain99");
    EXPECT_EQ(r.check, LoginCheck::Ok);
    EXPECT_EQ(r.userType, "F");  // a Null USERTYPE
    EXPECT_TRUE(IsPasswordHash(storedPassword("SHOP1", "OLDUSER")));
    // The same password again, this time compared with the hash that the previous login stored.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "OLDUSER", "plain99").check, LoginCheck::Ok);
    // A Null password lets nobody in, not even with an empty one.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "NOPASS", "").check, LoginCheck::WrongPassword);
}

TEST(UserMaster, SaveChecksInOrder) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    // Gives the duplicate name row something to collide with. It also makes ravi the first user
    // here, so the flags of meena further down are as ticked and not forced.
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1"), "").has_value());

    // The three parts of a refusal: the title and text of the message, and the name of the entry
    // box it concerns.
    struct Case {
        const char* what;
        UserEntry e;
        const char* title;
        const char* message;
        const char* control;
    };
    UserEntry mismatch = entry("meena", "abcdef");
    mismatch.confirmation = "ABCDEF";
    UserEntry noQuestion = entry("meena", "abcdef");
    // Blanks alone must count as no question, so testing for an empty string without trimming
    // would let this through.
    noQuestion.question = "  ";
    UserEntry noAnswer = entry("meena", "abcdef");
    noAnswer.answer = "";
    // The password of blanks is also shorter than six characters, yet it gets the message for a
    // missing one, so that check comes before the length check. The length is taken after
    // trimming: " abcde " has seven characters as typed but counts as five. RAVI collides with
    // ravi, as names are compared without case.
    const Case cases[] = {
        {"no name", entry("  ", "abcdef"), "Invalid User ID", "Please choose a User ID.",
         "txtUserId"},
        {"existing name typed as new", entry("RAVI", "abcdef"), "Invalid User ID",
         "The User ID you've chossen already exists in our database. Please choose another.",
         "txtUserId"},
        {"no password", entry("meena", "   "), "Vav Verovud",
         "Please choose a Master Password to protect your data.", "txtMasterPassword1"},
        {"confirmation differs in case", mismatch, "Master Password NOT confirmed",
         "Please make sure that you've confirmed your Master Password correctly!",
         "txtMasterPassword2"},
        {"five characters", entry("meena", " abcde "), "Invalid Master Password",
         "Master Password should consist of 6 characters at least.", "txtMasterPassword1"},
        {"no question", noQuestion, "User ID settings", "Incomplete information.", "txtQuestion"},
        {"no answer", noAnswer, "User ID settings", "Incomplete information.", "txtAnswer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto refusal = SaveUser(gMainConn, "SHOP1", c.e, "");
        // Stops the test here if the save went through, since the refusal is dereferenced below.
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->title, c.title);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->control, c.control);
    }
    // None of the refused entries left a row behind, so meena is still free for the save below.
    EXPECT_EQ(UsersOfInstallation(gMainConn, "SHOP1"), QStringList({"ravi"}));

    // Six characters with blanks around them are accepted and stored trimmed.
    UserEntry six = entry(" meena ", " abcdef ", true);
    // entry() has no argument for this flag, so it is set by hand to see both flags stored and
    // read back.
    six.display = true;
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", six, "").has_value());
    // The lookup ignores letter case, but the entry comes back with the name as stored: meena
    // without its blanks.
    const auto meena = FindUser(gMainConn, "SHOP1", "MEENA");
    ASSERT_TRUE(meena.has_value());
    EXPECT_EQ(meena->userId, "meena");
    EXPECT_EQ(meena->superUser, 1);
    EXPECT_EQ(meena->display, 1);
    // A super user's type is stored as a blank followed by 1, and the login turns it into T. Code
    // that compares this column with "1" would miss it.
    EXPECT_EQ(gMainConn.scalar("SELECT UserType FROM UserMaster WHERE UserName1 = ?", {"meena"})
                  .toString(),
              " 1");
    // The user code is filled from the trimmed name as well.
    EXPECT_EQ(gMainConn.scalar("SELECT UserCode FROM UserMaster WHERE UserName1 = ?", {"meena"})
                  .toString(),
              "meena");
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "meena", "abcdef").check, LoginCheck::Ok);
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "meena", "abcdef").userType, "T");
}

TEST(UserMaster, EditKeepsOrReplacesThePassword) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1"), "").has_value());
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP2", entry("ravi", "Other22"), "").has_value());
    // Kept as text, so that the edit below can be shown to leave the very same hash in place, not
    // merely one that still verifies.
    const QString hash = storedPassword("SHOP1", "ravi");

    // Loaded for editing, password boxes left empty: hint and flags change, the hash stays.
    UserEntry edit = entry("ravi", "", true);
    edit.question = "CITY";
    // The loaded name in the last argument makes this an edit. That is what allows the empty
    // password, which is refused for a new user further down.
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", edit, "ravi").has_value());
    EXPECT_EQ(storedPassword("SHOP1", "ravi"), hash);
    EXPECT_EQ(FindUser(gMainConn, "SHOP1", "ravi")->question, "CITY");
    EXPECT_EQ(FindUser(gMainConn, "SHOP1", "ravi")->superUser, 1);
    // One row for each of the two installations: the edit updated its row and did not insert
    // another.
    EXPECT_EQ(rowsOf("ravi"), 2);

    // With a new password it is replaced; only this installation's user changes.
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("RAVI", "Newpass1"), "ravi").has_value());
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Newpass1").check, LoginCheck::Ok);
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP2", "ravi", "Other22").check, LoginCheck::Ok);
    // The second edit typed RAVI while ravi was loaded. This counts as the same user, so it is
    // neither refused as an existing name nor saved as a third row.
    EXPECT_EQ(rowsOf("ravi"), 2);

    // A new user (not loaded) with empty boxes still needs a password.
    EXPECT_EQ(SaveUser(gMainConn, "SHOP1", entry("meena", ""), "ravi")->control,
              "txtMasterPassword1");

    // Only the text is formed here, without a connection; the user stays until DeleteUser is
    // called. The name appears as passed, and the lines break with \r\n.
    EXPECT_EQ(DeleteUserQuestion("ravi"),
              "Warning: You are about to Delete the User ID ravi. \r\nDeleting the User ID will "
              "remove all the "
              "user's data.\r\nDo you wish to delete this User ID?");
    // The name is matched without case here too, and the ravi of SHOP2 must survive.
    DeleteUser(gMainConn, "SHOP1", "RAVI");
    EXPECT_FALSE(FindUser(gMainConn, "SHOP1", "ravi").has_value());
    EXPECT_TRUE(FindUser(gMainConn, "SHOP2", "ravi").has_value());
}

// Reads the raw hint answer. FindUser tells only whether there is one, so a test that needs the
// stored text has to fetch it this way.
QString storedAnswer(const QString& instDir, const QString& user) {
    return gMainConn
        .scalar("SELECT HintAnswer FROM UserMaster WHERE INSTDIR = ? AND UserName1 = ?",
                {instDir, user})
        .toString();
}

// The hint answer guards the password: it is kept as a hash, compared as a
// password is, and never loaded back for editing.
TEST(UserMaster, HintAnswersAreKeptAsHashes) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1", true), "").has_value());
    UserEntry other = entry("ravi", "Other22");
    // A different answer for the same name, so that a match across installations would show up.
    other.answer = "ROVER";
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP2", other, "").has_value());

    const QString stored = storedAnswer("SHOP1", "ravi");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains("TOMMY"));
    EXPECT_FALSE(FindUser(gMainConn, "SHOP1", "ravi")->question.contains("TOMMY"));
    // Tells the caller that an answer exists without handing it over, so an edit can leave the box
    // empty and keep it.
    EXPECT_TRUE(FindUser(gMainConn, "SHOP1", "ravi")->hasAnswer);

    // The answer is a QString, unlike the other texts, because one row holds the stored hash,
    // which is known only at run time.
    struct Case {
        const char* what;
        const char* user;
        QString answer;
        bool matches;
    };
    // Outer blanks are dropped from both the name and the answer, but case is ignored for the name
    // alone: " RAVI " passes where tommy does not. The stored hash typed as an answer is hashed
    // like other input and so does not match itself.
    const Case cases[] = {
        {"the answer", "ravi", "TOMMY", true},
        {"the answer with blanks, as it was saved", " RAVI ", "  TOMMY ", true},
        {"another letter case", "ravi", "tommy", false},
        {"a wrong answer", "ravi", "TOMMY2", false},
        {"no answer", "ravi", "", false},
        {"the stored hash itself", "ravi", stored, false},
        {"another installation's answer", "ravi", "ROVER", false},
        {"an unknown user", "nobody", "TOMMY", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HintAnswerMatches(gMainConn, "SHOP1", c.user, c.answer), c.matches);
    }
    // Comparing does not rewrite an answer that is already a hash, even after the two matches
    // above.
    EXPECT_EQ(storedAnswer("SHOP1", "ravi"), stored);

    // Editing with the answer left empty keeps the stored one; a new answer replaces it.
    UserEntry edit = entry("ravi", "");
    // entry() fills in TOMMY, so the answer must be cleared by hand to stand for an untouched box.
    edit.answer = "";
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", edit, "ravi").has_value());
    EXPECT_EQ(storedAnswer("SHOP1", "ravi"), stored);
    edit.answer = "BRUNO";
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", edit, "ravi").has_value());
    EXPECT_TRUE(IsPasswordHash(storedAnswer("SHOP1", "ravi")));
    EXPECT_TRUE(HintAnswerMatches(gMainConn, "SHOP1", "ravi", "BRUNO"));
    EXPECT_FALSE(HintAnswerMatches(gMainConn, "SHOP1", "ravi", "TOMMY"));
    // The new answer in SHOP1 has left the answer of the same name in SHOP2 alone.
    EXPECT_TRUE(HintAnswerMatches(gMainConn, "SHOP2", "ravi", "ROVER"));
    // A user without an answer must still give one when edited.
    gMainConn.exec("UPDATE UserMaster SET HintAnswer = NULL WHERE INSTDIR = ?", {"SHOP1"});
    // With the column now Null there is no stored answer to keep, so the empty box is refused even
    // though ravi is loaded for editing.
    edit.answer = "";
    EXPECT_EQ(SaveUser(gMainConn, "SHOP1", edit, "ravi")->control, "txtAnswer");
}

// An older database keeps answers as typed: each still matches, and is
// replaced by its hash at its first match or when the main database opens.
TEST(UserMaster, PlainHintAnswersOfAnOlderDatabaseAreHashed) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    // Direct inserts, since SaveUser would hash the answers. The rows cover mixed case, blanks
    // around the word, the same word in other case in another installation, blanks alone, and
    // Null.
    const QString insert =
        "INSERT INTO UserMaster (INSTDIR, UserName1, Password1, HintAnswer) VALUES (?, ?, ?, ?)";
    gMainConn.exec(insert, {"SHOP1", "OLDUSER", "plain99", "Rover"});
    gMainConn.exec(insert, {"SHOP1", "SECOND", "plain98", " Blue "});
    gMainConn.exec(insert, {"SHOP2", "THIRD", "plain97", "blue"});
    gMainConn.exec(insert, {"SHOP1", "BLANK", "plain96", "  "});
    gMainConn.exec(insert, {"SHOP1", "NOANSWER", "plain95", QVariant()});

    // The wrong case does not match and does not trigger the replacement.
    EXPECT_FALSE(HintAnswerMatches(gMainConn, "SHOP1", "OLDUSER", "rover"));
    EXPECT_EQ(storedAnswer("SHOP1", "OLDUSER"), "Rover");
    // The first match replaces the text by its hash; the repeat below then goes through that hash.
    EXPECT_TRUE(HintAnswerMatches(gMainConn, "SHOP1", "olduser", "Rover"));
    EXPECT_TRUE(IsPasswordHash(storedAnswer("SHOP1", "OLDUSER")));
    EXPECT_TRUE(HintAnswerMatches(gMainConn, "SHOP1", "OLDUSER", "Rover"));
    // Login goes on as before.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "OLDUSER", "plain99").check, LoginCheck::Ok);

    // Takes the plain answers that no match has replaced yet, in both installations. " Blue " is
    // hashed without its blanks, so the answer Blue matches afterwards.
    HashPlainHintAnswers(gMainConn);
    // Each keeps its own answer, letter case included.
    struct Hashed {
        const char* instDir;
        const char* user;
        const char* answer;
        const char* otherCase;
    };
    for (const Hashed& h :
         {Hashed{"SHOP1", "SECOND", "Blue", "blue"}, Hashed{"SHOP2", "THIRD", "blue", "Blue"}}) {
        SCOPED_TRACE(h.user);
        EXPECT_TRUE(IsPasswordHash(storedAnswer(h.instDir, h.user)));
        EXPECT_TRUE(HintAnswerMatches(gMainConn, h.instDir, h.user, h.answer));
        EXPECT_FALSE(HintAnswerMatches(gMainConn, h.instDir, h.user, h.otherCase));
    }
    const QString hashed = storedAnswer("SHOP1", "OLDUSER");
    // A second run must skip what is already hashed. Hashing the hash again would make the user's
    // real answer stop matching.
    HashPlainHintAnswers(gMainConn);
    EXPECT_EQ(storedAnswer("SHOP1", "OLDUSER"), hashed);
    // No answer stays none, and matches nothing.
    EXPECT_EQ(storedAnswer("SHOP1", "BLANK"), "  ");
    // Both sides are empty once trimmed, so a plain comparison would call them equal. An empty
    // answer has to be turned down before comparing.
    EXPECT_FALSE(HintAnswerMatches(gMainConn, "SHOP1", "BLANK", "  "));
    // Read without storedAnswer, whose toString() gives an empty string for Null and would hide
    // the difference.
    EXPECT_TRUE(
        gMainConn.scalar("SELECT HintAnswer FROM UserMaster WHERE UserName1 = ?", {"NOANSWER"})
            .isNull());
    EXPECT_FALSE(HintAnswerMatches(gMainConn, "SHOP1", "NOANSWER", ""));
}

TEST(ChangePassword, OnlyThatUserOfThatInstallation) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1"), "").has_value());
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP2", entry("ravi", "Secret1"), "").has_value());
    // Both installations start with the same name and password, so a change made in the wrong one
    // would show in this text.
    const QString other = storedPassword("SHOP2", "ravi");

    struct Case {
        const char* what;
        const char* user;
        const char* old;
        const char* fresh;
        const char* confirm;
        PasswordChange expected;
        const char* message;
        const char* control;
    };
    // In the last two rows just one thing is wrong, and the wrong old password comes with a
    // matching confirmation. The message and the box name are both derived from the result alone,
    // so a new result needs an entry in each of those two functions.
    const Case cases[] = {
        {"unknown user", "meena", "Secret1", "abcdef", "abcdef", PasswordChange::UnknownUser,
         "Selected User name is invalid Please select other one", "lstUserId"},
        {"wrong old password", "ravi", "secret1", "abcdef", "abcdef",
         PasswordChange::WrongOldPassword, "Invalid password Please  enter other one",
         "txtOldPassWord"},
        {"confirmation differs in case", "ravi", "Secret1", "abcdef", "ABCDEF",
         PasswordChange::ConfirmationDiffers, "Config Password not Match", "txtConfigPassword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PasswordChange r =
            ChangePassword(gMainConn, "SHOP1", c.user, c.old, c.fresh, c.confirm);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(PasswordChangeMessage(r), c.message);
        EXPECT_EQ(PasswordChangeControl(r), c.control);
    }
    // The refused changes left the old password working.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Secret1").check, LoginCheck::Ok);

    EXPECT_EQ(ChangePassword(gMainConn, "SHOP1", "RAVI", "Secret1", "Fresh#99", "Fresh#99"),
              PasswordChange::Changed);
    EXPECT_EQ(PasswordChangeMessage(PasswordChange::Changed), "your password Change Successfully");
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Fresh#99").check, LoginCheck::Ok);
    // The old password must stop working, not merely be joined by the new one.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Secret1").check, LoginCheck::WrongPassword);
    EXPECT_EQ(storedPassword("SHOP2", "ravi"), other);
    EXPECT_FALSE(storedPassword("SHOP1", "ravi").contains("Fresh#99"));
}

// Blanks around a password are dropped where it is saved and where it is
// compared alike: the master, the login, the password change and an older
// database's plain password.
TEST(Login, BlanksAroundAPasswordAreDroppedAlikeWhenSavedAndCompared) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "  padded99  "), "").has_value());
    // The password was saved with two blanks on each side. The three spellings all come down to
    // padded99, so all must log in.
    for (const char* typed : {"  padded99  ", "padded99", "padded99 "}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", typed).check, LoginCheck::Ok);
    }
    // A blank inside the password counts: only the outer ones are dropped.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "padded 99").check, LoginCheck::WrongPassword);

    // The new password and its confirmation differ as typed, " Fresh#99 " against "Fresh#99", and
    // still agree because both are trimmed before they are compared.
    EXPECT_EQ(ChangePassword(gMainConn, "SHOP1", "ravi", " padded99", " Fresh#99 ", "Fresh#99"),
              PasswordChange::Changed);
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Fresh#99").check, LoginCheck::Ok);
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", " Fresh#99 ").check, LoginCheck::Ok);

    // Here the blanks are in the stored plain text, so that side has to be trimmed as well or this
    // user could not log in.
    gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1, Password1) VALUES (?, ?, ?)",
                   {"SHOP1", "OLDUSER", " plain99 "});
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "OLDUSER", "plain99").check, LoginCheck::Ok);
    EXPECT_TRUE(IsPasswordHash(storedPassword("SHOP1", "OLDUSER")));
}

// Nobody can manage users or rights unless the first user can: the first
// user of an installation is a super user whatever the box said; later ones
// are as ticked, and each installation has its own first user.
TEST(UserMaster, FirstUserOfAnInstallationIsASuperUser) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    EXPECT_FALSE(InstallationHasUsers(gMainConn, "SHOP1"));
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1", false), "").has_value());
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("meena", "Meena#22", false), "").has_value());
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP2", entry("kiran", "Kiran#33", false), "").has_value());
    EXPECT_TRUE(InstallationHasUsers(gMainConn, "SHOP1"));
    EXPECT_FALSE(InstallationHasUsers(gMainConn, "SHOP3"));

    // ravi was saved with the flag off and is a super user all the same. meena, saved the same way
    // but second, is not, while kiran is the first of SHOP2.
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "ravi", "Secret1").userType, "T");
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP1", "meena", "Meena#22").userType, "F");
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP2", "kiran", "Kiran#33").userType, "T");

    // A refused first save leaves the next attempt still the first.
    EXPECT_TRUE(SaveUser(gMainConn, "SHOP3", entry("asha", "abc"), "").has_value());
    // The try before this had a password of three characters and stored no row, so asha is still
    // the first user of SHOP3.
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP3", entry("asha", "abcdef"), "").has_value());
    EXPECT_EQ(CheckLogin(gMainConn, "SHOP3", "asha", "abcdef").userType, "T");
}

// "Forgot your Master Password?" always says what to do, and never gives the
// answer away.
TEST(Login, ForgottenPasswordAdvice) {
    TestInstallation inst;
    MakeMainDatabase(inst);
    ASSERT_FALSE(SaveUser(gMainConn, "SHOP1", entry("ravi", "Secret1", true), "").has_value());
    // This row has no hint question, which leads to the general advice.
    gMainConn.exec("INSERT INTO UserMaster (INSTDIR, UserName1, Password1) VALUES (?, ?, ?)",
                   {"SHOP1", "OLDUSER", "plain99"});
    // The common end of three of the advices. "a super user" is 12 characters long, so mid(12)
    // starts at " can set" and the rows below can put a capital in front.
    const QString superUser =
        "a super user can set a new Master Password for you in Creation > Create User Master.";
    struct Case {
        const char* instDir;
        const char* user;
        QString advice;
    };
    // An installation without users comes first and needs no name. An unknown name gets the same
    // text as a user without a question.
    const Case cases[] = {
        {"SHOP2", "",
         "This company has no User ID yet. Press \"Create new User ID\" to make the first one; "
         "it gets every right."},
        {"SHOP1", "RAVI",
         "Your hint question: PET\n\nIf its answer does not bring your Master Password back, " +
             superUser},
        {"SHOP1", "OLDUSER", "A super user" + superUser.mid(12)},
        {"SHOP1", "nobody", "A super user" + superUser.mid(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const QString advice = ForgotPasswordAdvice(gMainConn, c.instDir, c.user);
        EXPECT_EQ(advice, c.advice);
        EXPECT_FALSE(advice.contains("TOMMY"));
    }
}
