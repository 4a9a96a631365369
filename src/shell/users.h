#pragma once
// Users of an installation (UserMaster of the main database): login, the user
// master's save and delete, and the password change. Passwords and hint
// answers are kept as salted hashes only; a plain one left by an older
// database is accepted once and replaced by its hash.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "db/database.h"

// --- Password hashing ---------------------------------------------------------

// The work a new password hash costs. The program keeps the interactive
// cost; tests lower it. A stored hash carries its own cost, so hashes made
// under any setting keep verifying.
struct PasswordHashCost {
    unsigned long long opsLimit;
    size_t memLimit;
};
PasswordHashCost InteractivePasswordHashCost();
PasswordHashCost LowestPasswordHashCost();
PasswordHashCost CurrentPasswordHashCost();
void SetPasswordHashCost(const PasswordHashCost& cost);

// A salted hash of the password (libsodium's argon2 string) at the current cost.
QString HashPassword(const QString& password);
// Does the stored value (hash, or a plain password of an older database)
// accept the typed password? Letter case counts; blanks around either do not
// (see PasswordAsSaved). A Null or empty stored value never matches a hash.
bool PasswordMatches(const QString& stored, const QString& typed);
// A password as it is saved and as it is compared: without blanks around it
// (the user master saves it so, and every check reads the typed one so).
QString PasswordAsSaved(const QString& typed);
bool IsPasswordHash(const QString& stored);

// --- Login ----------------------------------------------------------------------

// The installation's user names, for the login and password lists.
QStringList UsersOfInstallation(const Db& main, const QString& instDir);
// Has the installation any user? Without one nobody can log in, so the login
// offers to make the first.
bool InstallationHasUsers(const Db& main, const QString& instDir);

enum class LoginCheck { Ok, UnknownUser, WrongPassword };

struct LoginResult {
    LoginCheck check = LoginCheck::UnknownUser;
    QString userName;  // upper case, for gUserName
    QString userType;  // "T" for a super user, else "F"
};

// Checks a login against the installation's users; the name compares without
// letter case. A matching plain password is replaced by its hash.
LoginResult CheckLogin(const Db& main, const QString& instDir, const QString& userName,
                       const QString& password);
// Hint answers guard the password and are kept as its hashes are. Does the
// typed answer match the user's stored one (compared as passwords are)? An
// older database's plain answer that matches is replaced by its hash. No
// answer stored matches nothing.
bool HintAnswerMatches(const Db& main, const QString& instDir, const QString& userName,
                       const QString& typedAnswer);
// Replaces every hint answer an older main database keeps as typed by its
// hash; run when the main database opens.
void HashPlainHintAnswers(const Db& main);

// Sets gUserName, gUserType and gLoginTime after a successful check.
void ApplyLogin(const LoginResult& r, const QDateTime& now);

inline const QString kLoginDeniedTitle = QStringLiteral("Access Denied");
inline const QString kLoginDeniedText =
    QStringLiteral("One or more error occured. Invalid User ID or Master Password.");

// What the login tells a user who forgot the password: how to make the first
// user when there is none, else the user's hint question (never the answer)
// and who can set a new password.
inline const QString kForgotPasswordTitle = QStringLiteral("Forgot your Master Password?");
QString ForgotPasswordAdvice(const Db& main, const QString& instDir, const QString& userName);

// --- User master -----------------------------------------------------------------

struct UserEntry {
    QString userId;
    QString password;
    QString confirmation;
    QString question;
    QString answer;
    bool superUser = false;
    bool display = false;
};

// A user as the master loads it for editing (the password and the hint
// answer are never read back).
struct StoredUser {
    QString userId;
    QString question;  // Null reads as empty
    bool questionNull = true;
    bool hasAnswer = false;
    int superUser = 0;
    int display = 0;
};

struct UserRefusal {
    QString title;
    QString message;
    QString control;  // the box that gets the focus
};

inline const QString kUserFormCaption = QStringLiteral("User ID settings");

// The user of the installation, or nothing.
std::optional<StoredUser> FindUser(const Db& main, const QString& instDir, const QString& userId);

// Saves a user of the installation: a new row, or the existing row of that
// name when editingUser names it (the user loaded for editing). Both password
// boxes empty while editing keeps the stored password, an empty answer the
// stored answer. The name, password,
// question and answer are trimmed before they are checked and stored. The
// installation's first user is always a super user, so that someone can
// manage the users and their rights.
std::optional<UserRefusal> SaveUser(const Db& main, const QString& instDir, const UserEntry& entry,
                                    const QString& editingUser);
// Removes the user from the installation only.
void DeleteUser(const Db& main, const QString& instDir, const QString& userId);
QString DeleteUserQuestion(const QString& userId);

// --- Password change --------------------------------------------------------------

enum class PasswordChange { Changed, UnknownUser, WrongOldPassword, ConfirmationDiffers };

inline const QString kChangePasswordCaption = QStringLiteral("Change Password");
// The message and the box that gets the focus for an outcome.
QString PasswordChangeMessage(PasswordChange outcome);
QString PasswordChangeControl(PasswordChange outcome);

// Changes the password of that user of the installation only.
PasswordChange ChangePassword(const Db& main, const QString& instDir, const QString& userName,
                              const QString& oldPassword, const QString& newPassword,
                              const QString& confirmation);
