#include "shell/users.h"

#include <sodium.h>

#include <QSqlQuery>

#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"

namespace {

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw AppError(QStringLiteral("The password library cannot start"));
}

// The check boxes are stored as their value with a leading blank (" 1").
QString flagText(bool on) { return on ? QStringLiteral(" 1") : QStringLiteral(" 0"); }

const QString kUserRowsSql = QStringLiteral(
    "SELECT Password1, UserType FROM UserMaster WHERE UserName1 = ? AND INSTDIR = ?");

}  // namespace

// --- Password hashing ---------------------------------------------------------

PasswordHashCost InteractivePasswordHashCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost LowestPasswordHashCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

namespace {
PasswordHashCost gHashCost = InteractivePasswordHashCost();
}

PasswordHashCost CurrentPasswordHashCost() { return gHashCost; }

void SetPasswordHashCost(const PasswordHashCost& cost) { gHashCost = cost; }

QString HashPassword(const QString& password) {
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          gHashCost.opsLimit, gHashCost.memLimit) != 0)
        throw AppError(QStringLiteral("Not enough memory to protect the password"));
    return QString::fromLatin1(out);
}

bool IsPasswordHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

QString PasswordAsSaved(const QString& typed) { return typed.trimmed(); }

bool PasswordMatches(const QString& stored, const QString& typed) {
    // An older database's plain password may carry blanks around it too.
    if (!IsPasswordHash(stored)) return PasswordAsSaved(stored) == PasswordAsSaved(typed);
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = PasswordAsSaved(typed).toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

// --- Login ----------------------------------------------------------------------

QStringList UsersOfInstallation(const Db& main, const QString& instDir) {
    QStringList out;
    QSqlQuery q = main.exec(
        QStringLiteral("SELECT UserName1 FROM UserMaster WHERE INSTDIR = ? ORDER BY UserName1"),
        {instDir});
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}

bool InstallationHasUsers(const Db& main, const QString& instDir) {
    return main.scalar(QStringLiteral("SELECT COUNT(*) FROM UserMaster WHERE INSTDIR = ?"),
                       {instDir})
               .toLongLong() > 0;
}

QString ForgotPasswordAdvice(const Db& main, const QString& instDir, const QString& userName) {
    if (!InstallationHasUsers(main, instDir))
        return QStringLiteral(
            "This company has no User ID yet. Press \"Create new User ID\" to make the first "
            "one; it gets every right.");
    const QString ask = QStringLiteral(
        "a super user can set a new Master Password for you in Creation > Create User Master.");
    const auto user = FindUser(main, instDir, userName);
    if (!user || user->question.trimmed().isEmpty()) return ask.left(1).toUpper() + ask.mid(1);
    return QStringLiteral(
               "Your hint question: %1\n\nIf its answer does not bring your Master "
               "Password back, ")
               .arg(user->question) +
           ask;
}

LoginResult CheckLogin(const Db& main, const QString& instDir, const QString& userName,
                       const QString& typedPassword) {
    LoginResult r;
    const QString name = userName.trimmed();
    const QString password = PasswordAsSaved(typedPassword);
    QSqlQuery q = main.exec(kUserRowsSql, {name, instDir});
    bool found = false;
    std::optional<QString> matchedPlain;
    while (NextRow(q)) {
        found = true;
        if (q.value(0).isNull()) continue;
        const QString stored = q.value(0).toString();
        if (!PasswordMatches(stored, password)) continue;
        r.check = LoginCheck::Ok;
        r.userType = NullVal(q.value(1)) == 1 ? QStringLiteral("T") : QStringLiteral("F");
        if (!IsPasswordHash(stored)) matchedPlain = stored;
        break;
    }
    q = QSqlQuery();
    if (!found) return r;
    if (r.check != LoginCheck::Ok) {
        r.check = LoginCheck::WrongPassword;
        return r;
    }
    r.userName = name.toUpper();
    if (matchedPlain) {
        // An older database's plain password is accepted once, then only its hash is kept.
        main.exec(QStringLiteral(
                      "UPDATE UserMaster SET Password1 = ? WHERE UserName1 = ? AND INSTDIR = ? "
                      "AND Password1 = ?"),
                  {HashPassword(password), name, instDir, *matchedPlain});
    }
    return r;
}

bool HintAnswerMatches(const Db& main, const QString& instDir, const QString& userName,
                       const QString& typedAnswer) {
    const QString name = userName.trimmed();
    const QString answer = PasswordAsSaved(typedAnswer);
    if (answer.isEmpty()) return false;
    QSqlQuery q = main.exec(QStringLiteral("SELECT HintAnswer FROM UserMaster WHERE UserName1 = ? "
                                           "AND INSTDIR = ?"),
                            {name, instDir});
    std::optional<QString> matched;
    while (NextRow(q)) {
        const QString stored = NullText(q.value(0));
        if (PasswordAsSaved(stored).isEmpty() || !PasswordMatches(stored, answer)) continue;
        matched = stored;
        break;
    }
    q = QSqlQuery();
    if (!matched) return false;
    if (!IsPasswordHash(*matched))
        main.exec(QStringLiteral("UPDATE UserMaster SET HintAnswer = ? WHERE UserName1 = ? AND "
                                 "INSTDIR = ? AND HintAnswer = ?"),
                  {HashPassword(answer), name, instDir, *matched});
    return true;
}

void HashPlainHintAnswers(const Db& main) {
    QSqlQuery q = main.exec(QStringLiteral(
        "SELECT INSTDIR, UserName1, HintAnswer FROM UserMaster WHERE HintAnswer IS NOT NULL"
        " AND trim(HintAnswer) <> '' AND substr(HintAnswer, 1, 7) <> '$argon2'"));
    QList<QVariantList> plain;
    while (NextRow(q)) plain << QVariantList{q.value(0), q.value(1), q.value(2)};
    q = QSqlQuery();
    // Each user's own (answers compare without letter case in the database);
    // another workstation may hash it first: only the plain text is replaced.
    for (const QVariantList& row : plain)
        main.exec(QStringLiteral("UPDATE UserMaster SET HintAnswer = ? WHERE INSTDIR = ? AND "
                                 "UserName1 = ? AND HintAnswer = ?"),
                  {HashPassword(PasswordAsSaved(row.value(2).toString())), row.value(0),
                   row.value(1), row.value(2)});
}

void ApplyLogin(const LoginResult& r, const QDateTime& now) {
    gUserType = r.userType;
    gUserName = r.userName;
    gLoginTime = now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// --- User master -----------------------------------------------------------------

std::optional<StoredUser> FindUser(const Db& main, const QString& instDir, const QString& userId) {
    QSqlQuery q =
        main.exec(QStringLiteral("SELECT UserName1, HintQuestion, HintAnswer, UserType, ComboList "
                                 "FROM UserMaster WHERE UserName1 = ? AND INSTDIR = ?"),
                  {userId.trimmed(), instDir});
    if (!NextRow(q)) return std::nullopt;
    StoredUser u;
    u.userId = NullText(q.value(0));
    u.questionNull = q.value(1).isNull();
    u.question = NullText(q.value(1));
    u.hasAnswer = !NullText(q.value(2)).trimmed().isEmpty();
    u.superUser = static_cast<int>(NullVal(q.value(3)));
    u.display = static_cast<int>(NullVal(q.value(4)));
    return u;
}

std::optional<UserRefusal> SaveUser(const Db& main, const QString& instDir, const UserEntry& entry,
                                    const QString& editingUser) {
    const QString name = entry.userId.trimmed();
    const QString password = PasswordAsSaved(entry.password);
    const QString confirmation = PasswordAsSaved(entry.confirmation);
    const QString question = entry.question.trimmed();
    const QString answer = entry.answer.trimmed();
    const QString invalidId = QStringLiteral("Invalid User ID");

    if (name.isEmpty())
        return UserRefusal{invalidId, QStringLiteral("Please choose a User ID."),
                           QStringLiteral("txtUserId")};

    UnitOfWork uow(main);
    uow.lockSeries(QStringLiteral("UserMaster:") + instDir);
    const std::optional<StoredUser> stored = FindUser(main, instDir, name);
    const bool exists = stored.has_value();
    const bool firstUser = !exists && !InstallationHasUsers(main, instDir);
    const bool editing = exists && name.compare(editingUser.trimmed(), Qt::CaseInsensitive) == 0;
    if (exists && !editing)
        return UserRefusal{
            invalidId,
            QStringLiteral("The User ID you've chossen already exists in our database. "
                           "Please choose another."),
            QStringLiteral("txtUserId")};

    // Editing with both password boxes left empty keeps the stored password.
    const bool keepPassword = editing && password.isEmpty() && confirmation.isEmpty();
    if (!keepPassword) {
        if (password.isEmpty())
            return UserRefusal{
                kAppTitle, QStringLiteral("Please choose a Master Password to protect your data."),
                QStringLiteral("txtMasterPassword1")};
        if (confirmation != password)
            return UserRefusal{
                QStringLiteral("Master Password NOT confirmed"),
                QStringLiteral(
                    "Please make sure that you've confirmed your Master Password correctly!"),
                QStringLiteral("txtMasterPassword2")};
        if (password.size() < 6)
            return UserRefusal{
                QStringLiteral("Invalid Master Password"),
                QStringLiteral("Master Password should consist of 6 characters at least."),
                QStringLiteral("txtMasterPassword1")};
    }
    if (question.isEmpty())
        return UserRefusal{kUserFormCaption, QStringLiteral("Incomplete information."),
                           QStringLiteral("txtQuestion")};
    // Editing with the answer box left empty keeps the stored answer.
    const bool keepAnswer = editing && answer.isEmpty() && stored->hasAnswer;
    if (answer.isEmpty() && !keepAnswer)
        return UserRefusal{kUserFormCaption, QStringLiteral("Incomplete information."),
                           QStringLiteral("txtAnswer")};

    if (!editing) {
        main.exec(
            QStringLiteral(
                "INSERT INTO UserMaster (UserCode, UserName1, Password1, UserType, HintQuestion, "
                "HintAnswer, ComboList, INSTDIR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {name, name, HashPassword(password), flagText(entry.superUser || firstUser), question,
             HashPassword(answer), flagText(entry.display), instDir});
    } else {
        QStringList sets{QStringLiteral("UserType = ?"), QStringLiteral("HintQuestion = ?"),
                         QStringLiteral("ComboList = ?")};
        QVariantList values{flagText(entry.superUser), question, flagText(entry.display)};
        if (!keepPassword) {
            sets << QStringLiteral("Password1 = ?");
            values << HashPassword(password);
        }
        if (!keepAnswer) {
            sets << QStringLiteral("HintAnswer = ?");
            values << HashPassword(answer);
        }
        values << name << instDir;
        main.exec(QStringLiteral("UPDATE UserMaster SET %1 WHERE UserName1 = ? AND INSTDIR = ?")
                      .arg(sets.join(QStringLiteral(", "))),
                  values);
    }
    uow.commit();
    return std::nullopt;
}

void DeleteUser(const Db& main, const QString& instDir, const QString& userId) {
    main.exec(QStringLiteral("DELETE FROM UserMaster WHERE UserName1 = ? AND INSTDIR = ?"),
              {userId.trimmed(), instDir});
}

QString DeleteUserQuestion(const QString& userId) {
    return QStringLiteral("Warning: You are about to Delete the User ID ") + userId +
           QStringLiteral(
               ". \r\nDeleting the User ID will remove all the user's data.\r\n"
               "Do you wish to delete this User ID?");
}

// --- Password change --------------------------------------------------------------

QString PasswordChangeMessage(PasswordChange outcome) {
    switch (outcome) {
        case PasswordChange::Changed:
            return QStringLiteral("your password Change Successfully");
        case PasswordChange::UnknownUser:
            return QStringLiteral("Selected User name is invalid Please select other one");
        case PasswordChange::WrongOldPassword:
            return QStringLiteral("Invalid password Please  enter other one");
        case PasswordChange::ConfirmationDiffers:
            return QStringLiteral("Config Password not Match");
    }
    return QString();
}

QString PasswordChangeControl(PasswordChange outcome) {
    switch (outcome) {
        case PasswordChange::Changed:
            return QString();
        case PasswordChange::UnknownUser:
            return QStringLiteral("lstUserId");
        case PasswordChange::WrongOldPassword:
            return QStringLiteral("txtOldPassWord");
        case PasswordChange::ConfirmationDiffers:
            return QStringLiteral("txtConfigPassword");
    }
    return QString();
}

PasswordChange ChangePassword(const Db& main, const QString& instDir, const QString& userName,
                              const QString& typedOld, const QString& typedNew,
                              const QString& typedConfirmation) {
    const QString name = userName.trimmed();
    // Saved and compared as the user master and the login do.
    const QString oldPassword = PasswordAsSaved(typedOld);
    const QString newPassword = PasswordAsSaved(typedNew);
    const QString confirmation = PasswordAsSaved(typedConfirmation);
    UnitOfWork uow(main);
    QSqlQuery q = main.exec(kUserRowsSql, {name, instDir});
    bool found = false, matched = false;
    while (NextRow(q) && !matched) {
        found = true;
        matched = !q.value(0).isNull() && PasswordMatches(q.value(0).toString(), oldPassword);
    }
    q = QSqlQuery();
    if (!found) return PasswordChange::UnknownUser;
    if (!matched) return PasswordChange::WrongOldPassword;
    if (confirmation != newPassword) return PasswordChange::ConfirmationDiffers;
    main.exec(
        QStringLiteral("UPDATE UserMaster SET Password1 = ? WHERE UserName1 = ? AND INSTDIR = ?"),
        {HashPassword(newPassword), name, instDir});
    uow.commit();
    return PasswordChange::Changed;
}
