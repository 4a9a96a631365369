/*
 * Checks and stores accounts in the Head table, and lists, regroups, deletes and prints them. A
 * save brings the entry into its kept form and validates it, GSTIN and state included, then takes
 * the account code series, tests name and code against Head, claims a loaded account's stamp and
 * inserts or updates the row. State texts are brought to one entry of the state list before they
 * are compared. The functions that take a UnitOfWork work inside the caller's action; their
 * namesakes without one open an action around the same work. The report goes through the shared
 * gReportStream, so two reports cannot be written at once.
 */
#include "masters/account_heads.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/document_guard.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/like.h"
#include "masters/customers.h"
#include "masters/master_checks.h"
#include "masters/master_code.h"
#include "printing/report_stream.h"

// Each entry is two digits, a hyphen and a name, and the lookups below depend on that:
// listedStateOfCode matches the code with its hyphen, and GstStateEntry cuts three characters to
// reach the name. An entry in another form would not be found by its code or its name.
const QStringList& GstStateList() {
    static const QStringList states = {
        QStringLiteral("01-Jammu & Kashmir"),
        QStringLiteral("02-Himachal Pradesh"),
        QStringLiteral("03-Punjab"),
        QStringLiteral("04-Chandigarh"),
        QStringLiteral("05-Uttarakhand"),
        QStringLiteral("06-Haryana"),
        QStringLiteral("07-Delhi"),
        QStringLiteral("08-Rajasthan"),
        QStringLiteral("09-Uttar Pradesh"),
        QStringLiteral("10-Bihar"),
        QStringLiteral("11-Sikkim"),
        QStringLiteral("12-Arunachal Pradesh"),
        QStringLiteral("13-Nagaland"),
        QStringLiteral("14-Manipur"),
        QStringLiteral("15-Mizoram"),
        QStringLiteral("16-Tripura"),
        QStringLiteral("17-Meghalaya"),
        QStringLiteral("18-Assam"),
        QStringLiteral("19-West Bengal"),
        QStringLiteral("20-Jharkhand"),
        QStringLiteral("21-Odisha"),
        QStringLiteral("22-Chhattisgarh"),
        QStringLiteral("23-Madhya Pradesh"),
        QStringLiteral("24-Gujarat"),
        QStringLiteral("25-Daman & Diu"),
        QStringLiteral("26-Dadra & Nagar Haveli"),
        QStringLiteral("27-Maharashtra"),
        QStringLiteral("29-Karnataka"),
        QStringLiteral("30-Goa"),
        QStringLiteral("31-Lakshdweep"),
        QStringLiteral("32-Kerala"),
        QStringLiteral("33-Tamil Nadu"),
        QStringLiteral("34-Pondicherry"),
        QStringLiteral("35-Andaman & Nicobar Islands"),
        QStringLiteral("36-Telangana"),
        QStringLiteral("37-Andhra Pradesh"),
        QStringLiteral("38-Ladakh"),
        QStringLiteral("96-Foreign Country"),
        QStringLiteral("97-Other Territory"),
    };
    return states;
}

const QStringList& AccountTypeList() {
    static const QStringList l = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("S")};
    return l;
}

// The order matters beyond the screen: CustomerTypeForState picks entries 0 and 1 by position, so
// a new type belongs at the end.
const QStringList& CustomerTypeList() {
    static const QStringList l = {QStringLiteral("Local"), QStringLiteral("Out of State"),
                                  QStringLiteral("Out of Country")};
    return l;
}

namespace {
// The two-digit code of a GSTIN; empty when it has none.
QString gstStateCode(const QString& text) {
    // Takes the leading two digits without asking whether the list has them; "27ABCDE" gives "27",
    // "A7" gives "".
    const QString t = text.trimmed();
    if (t.size() < 2 || !t[0].isDigit() || !t[1].isDigit()) return {};
    return t.left(2);
}

// The list's entry of a two-digit code, or "".
QString listedStateOfCode(const QString& code) {
    // The hyphen makes the match cover the whole code: "2" finds nothing, though many entries
    // begin with 2. An empty code looks for "-", which starts no entry, so it gives "" as well.
    for (const QString& s : GstStateList())
        if (s.startsWith(code + QLatin1Char('-'))) return s;
    return {};
}
}  // namespace

// Tries the code first, then the name, then the older spelling. Once two digits that are not
// followed by a third are found, the code alone decides: "27 Karnataka" gives "27-Maharashtra",
// and an unlisted code gives "" without the name being tried.
QString GstStateEntry(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // A code, alone or ahead of a name ("27", "27-Maharashtra", "27 Maharashtra").
    if (t.size() >= 2 && t[0].isDigit() && t[1].isDigit() && (t.size() == 2 || !t[2].isDigit()))
        return listedStateOfCode(t.left(2));
    // Skips the two digits and the hyphen, so "kerala" meets "32-Kerala". The whole name must
    // match; a part of it such as "Tamil" finds nothing.
    for (const QString& s : GstStateList())
        if (s.mid(3).compare(t, Qt::CaseInsensitive) == 0) return s;
    // A spelling the list once had, still stored on older accounts and sheets.
    if (t.compare(QLatin1String("Telengana"), Qt::CaseInsensitive) == 0)
        return listedStateOfCode(QStringLiteral("36"));
    return {};
}

std::optional<QString> GstStateRefusal(const QString& state) {
    const QString t = state.trimmed();
    // An empty state passes here; a caller that needs a state has to test for that itself.
    if (t.isEmpty() || !GstStateEntry(t).isEmpty()) return std::nullopt;
    return QStringLiteral(
               "Invalid State %1 !!\nGive a state of the GST list: its code, its name or both "
               "(27, Maharashtra or 27-Maharashtra).")
        .arg(t);
}

namespace {
constexpr char kGstinCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The check character the first 14 characters of a GSTIN call for: each
// character's value (0-9, A-Z as 10-35) times 1 or 2 by turns, the product's
// two base-36 digits added up; what brings the sum to a multiple of 36.
QChar gstinCheckCharacter(const QString& first14) {
    // Works from left to right with factors 1, 2, 1, 2 and so on. A Z in a doubled place has the
    // value 35 and the product 70, which is 1 * 36 + 34, so it adds 1 + 34 = 35.
    int sum = 0;
    for (int i = 0; i < 14; ++i) {
        // Expects digits and capitals only: another character would give -1 and spoil the sum.
        // GstinRefusal matches its pattern before it calls this.
        const int value = int(QByteArrayView(kGstinCharacters).indexOf(first14[i].toLatin1()));
        const int product = value * (i % 2 == 0 ? 1 : 2);
        sum += product / 36 + product % 36;
    }
    // A sum of 100 leaves 28, so 8 is missing and the character is "8". The outer % 36 is for a
    // sum that is already a multiple of 36: 36 - 0 would index past Z, and it becomes 0 instead.
    return QLatin1Char(kGstinCharacters[(36 - sum % 36) % 36]);
}

// The state list's entry of a two-digit code, else the code itself.
QString stateOfCode(const QString& code) {
    const QString listed = listedStateOfCode(code);
    return listed.isEmpty() ? QStringLiteral("state code ") + code : listed;
}

// A GSTIN is issued in a state or union territory of the list; "Foreign
// Country" is where a supply may go, never where a GSTIN is issued.
bool gstinStateCode(const QString& code) {
    return code != QLatin1String("96") && !listedStateOfCode(code).isEmpty();
}
}  // namespace

QString GstinForm(const QString& typed) { return typed.trimmed().toUpper(); }

// The checks run from form to meaning: pattern, check character, issuing state, then agreement
// with the state given. Each relies on the one before, since the later ones index into the text
// and look its first two digits up. The number is normalised here too, so callers may pass it as
// typed.
std::optional<QString> GstinRefusal(const QString& gstin, const QString& state) {
    const QString g = GstinForm(gstin);
    if (g.isEmpty()) return std::nullopt;  // an unregistered party
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$"));
    if (!pattern.match(g).hasMatch())
        return QStringLiteral(
                   "Invalid GSTIN %1 !!\nA GSTIN has 15 characters: the state's 2 "
                   "digits, the PAN (AAAAA9999A), 1 entity character, Z and a check "
                   "character.")
            .arg(g);
    // The pattern has already fixed the length at 15, which makes index 14 and the 14 characters
    // before it valid.
    if (g[14] != gstinCheckCharacter(g.left(14)))
        return QStringLiteral(
                   "Invalid GSTIN %1 !!\nIts check character does not match the "
                   "rest: a character was mistyped.")
            .arg(g);
    if (!gstinStateCode(g.left(2)))
        return QStringLiteral(
                   "Invalid GSTIN %1 !!\nIts first two digits, %2, are the code of no state "
                   "or union territory.")
            .arg(g, g.left(2));
    if (auto r = GstStateRefusal(state)) return r;
    // Empty only when no state was given, because an unknown text was refused just above; the
    // GSTIN is then accepted for whichever listed state issued it.
    const QString chosen = GstStateEntry(state);
    if (!chosen.isEmpty() && !chosen.startsWith(g.left(2) + QLatin1Char('-')))
        return QStringLiteral("GSTIN %1 is of %2, but the state chosen is %3 !!")
            .arg(g, stateOfCode(g.left(2)), chosen);
    return std::nullopt;
}

// Reads the state from Head.Fax, the column SaveAccount keeps it in, and the customer type from
// CType. A stored state wins; without one, a type other than "Local" ends the search, while an
// empty type, "Local" or an unknown account falls through to the shop's state.
QString PartyStateForGstin(const Db& db, const QString& acno) {
    const QList<QVariantList> r =
        db.rows(QStringLiteral("SELECT Fax, CType FROM Head WHERE Acno = ? ORDER BY id LIMIT 1"),
                {acno.trimmed()});
    if (!r.isEmpty()) {
        const QString state = GstStateEntry(NullText(r[0][0]));
        if (!state.isEmpty()) return state;
        const QString type = NullText(r[0][1]).trimmed();
        // A party of another state whose state is not kept: none to hold to.
        if (!type.isEmpty() && type.compare(QLatin1String("Local"), Qt::CaseInsensitive) != 0)
            return {};
    }
    // The shop's own state, from its GSTIN.
    return listedStateOfCode(gstStateCode(gCompanyVatNo));
}

// Compares list entries, not the texts, so "27" and "maharashtra" count as one state and give
// "Local", while "29" against "27" gives "Out of State".
QString CustomerTypeForState(const QString& state, const QString& ownState) {
    const QString a = GstStateEntry(state), b = GstStateEntry(ownState);
    if (a.isEmpty() || b.isEmpty()) return {};
    return CustomerTypeList().at(a == b ? 0 : 1);
}

const QStringList& RegistrationTypeList() {
    static const QStringList l = {QStringLiteral("Regular"), QStringLiteral("Composition"),
                                  QStringLiteral("Consumer")};
    return l;
}

QString AccountTypeForGroup(const QString& group) {
    // Group names compare without letter case, as the database compares them.
    const QString g = group.trimmed();
    if (g.compare(QLatin1String("Sundry Creditors"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("S");
    if (g.compare(QLatin1String("Sundry Debtors"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("C");
    return {};
}

// Matches the type exactly, capital letter included, unlike AccountTypeForGroup, which ignores
// letter case. Type "A" has no group of its own and gives "".
QString GroupForAccountType(const QString& acType) {
    if (acType == QLatin1String("S")) return QStringLiteral("Sundry Creditors");
    if (acType == QLatin1String("C")) return QStringLiteral("Sundry Debtors");
    return {};
}

// Both the saved name and the name searched for in AccountWithName pass through here. Were only
// one of them changed, a taken name could be missed.
QString AccountNameForm(const QString& typed) { return KeyText(typed).toUpper(); }

std::optional<AccountRef> AccountWithName(const Db& db, const QString& name,
                                          const QString& exceptCode) {
    // COALESCE keeps an account whose Acno is NULL in the comparison with a given code; NULL <> ?
    // alone would drop it. When several accounts hold the name, the one with the lowest code is
    // returned.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Acno, AcName FROM Head WHERE AcName = ? AND "
                                         "COALESCE(Acno, '') <> ? ORDER BY Acno LIMIT 1"),
                          {AccountNameForm(name), KeyText(exceptCode)});
    if (!NextRow(q)) return std::nullopt;
    return AccountRef{NullText(q.value(0)), NullText(q.value(1))};
}

QString AccountNameTaken(const AccountRef& holder) {
    return QStringLiteral("Customer Name already exist !!\n") +
           HeldBy(QStringLiteral("Account"), holder.code, holder.name, QStringLiteral("name"));
}

namespace {
// Normalises code, name, group and GSTIN in place and returns the first refusal with the field it
// belongs to. It reads no other account, so it can run before the code series is locked; whether a
// name or code is free is tested later in SaveAccount.
std::optional<Refusal> checkAccount(AccountEntry& e) {
    e.code = KeyText(e.code);
    e.name = AccountNameForm(e.name);
    e.group = KeyText(e.group);
    if (e.code.isEmpty()) return Refusal{QStringLiteral("Invalid Code!!"), int(AccountField::Code)};
    if (e.name.isEmpty())
        return Refusal{QStringLiteral("Invalid Data Entered "), int(AccountField::Name)};
    if (e.group.isEmpty())
        return Refusal{QStringLiteral("Invalid Data Entered "), int(AccountField::Group)};
    // Runs on the normalised texts, so blanks around a code do not count against the length of the
    // column.
    if (auto r = TooLong(QStringLiteral("Code"), e.code, {{"Head", "Acno"}}))
        return Refusal{*r, int(AccountField::Code)};
    if (auto r = TooLong(QStringLiteral("Led Group"), e.group, {{"Head", "GName"}}))
        return Refusal{*r, int(AccountField::Group)};
    if (QString r = PastDateRefusal(e.dob, QStringLiteral("DOB")); !r.isEmpty())
        return Refusal{r, int(AccountField::Dob)};
    if (QString r = PastDateRefusal(e.doa, QStringLiteral("DOA")); !r.isEmpty())
        return Refusal{r, int(AccountField::Doa)};
    // Written back before the check, so the form that is checked is the form that gets stored.
    e.gstin = GstinForm(e.gstin);
    if (const auto r = GstinRefusal(e.gstin, e.state)) return Refusal{*r, int(AccountField::Gstin)};
    return std::nullopt;
}
}  // namespace

// The order is needed: validate, lock the code series, test the name, settle the code, claim the
// stamp, write. A free name or code found before the lock could be taken by another workstation
// before the row is written.
std::optional<Refusal> SaveAccount(const Db& db, UnitOfWork& uow, AccountEntry& e,
                                   bool codeProposed) {
    if (auto refusal = checkAccount(e)) return refusal;
    const bool isNew = e.loadedCode.trimmed().isEmpty();
    // A loaded account keeps its code: whatever the code field holds now is replaced, so an edit
    // cannot rename an account or write over another one.
    if (!isNew) e.code = KeyText(e.loadedCode);
    // Names and codes are checked and written under the code series, so two
    // workstations cannot both find one free.
    LockMasterCodeSeries(uow, MasterCode::Account);
    // A loaded account is left out of the search by its own code, or saving it with its name
    // unchanged would be refused.
    if (const auto holder = AccountWithName(db, e.name, isNew ? QString() : e.code))
        return Refusal{AccountNameTaken(*holder), int(AccountField::Name)};
    if (isNew) {
        // A proposed code is only a suggestion and may have been used since it was shown. A fresh
        // one is taken under the lock and written back to the entry, so no test for a holder
        // follows; a code typed by the user is kept and tested instead.
        if (codeProposed) {
            e.code = TakeMasterCode(db, uow, MasterCode::Account, e.name);
        } else {
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT Acno, AcName FROM Head WHERE Acno = ? LIMIT 1"), {e.code});
            if (NextRow(q))
                return Refusal{HeldBy(QStringLiteral("Account"), NullText(q.value(0)),
                                      NullText(q.value(1)), QStringLiteral("code")),
                               int(AccountField::Code)};
        }
    }
    const double dr = e.opDr;
    const double cr = e.opCr;
    const QString status = e.blocked ? QStringLiteral("1") : QStringLiteral("0");
    // LoadAccount reads "P" back as cash and any other value as not cash, so the two must change
    // together.
    const QString payment = e.cash ? QStringLiteral("P") : QStringLiteral("C");
    // An account loaded for editing and changed or deleted elsewhere since
    // is refused here; every change of a stored one moves its stamp.
    if (!isNew) ClaimDocument(db, guarded::account(), QString(), e.code, e.loadedStamp);
    // A new account skips the count, its code having been settled above. A loaded one is still
    // looked for, and goes to the INSERT if Head has no row for its code.
    const bool exists =
        !isNew &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Head WHERE Acno = ?"), {e.code}).toInt() > 0;
    if (!exists) {
        // The opening figures also start the current balance: 1500 debit and 200 credit give
        // CurBal 1300. The values follow the column list by position, so a column added to one
        // must be added at the same place in the other.
        db.exec(
            QStringLiteral(
                "INSERT INTO Head (Acno, AcName, Add1, Add2, Add3, GName, DR, CR, CurBal, AcType, "
                "PHNo, MNo, Email, DOB, DOA, VatNo, CSTNo, PANNo, PIN, AREA, CNAME, Status, "
                "PaymentType, CType, Registationtype, Fax) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?)"),
            {e.code,    e.name,    e.add1,
             e.add2,    e.add3,    e.group,
             dr,        cr,        PlainNumber(dr - cr),
             e.acType,  e.phone,   e.mobile,
             e.email,   e.dob,     e.doa,
             e.gstin,   e.aadhaar, e.pan,
             e.pin,     e.area,    e.contact,
             status,    payment,   e.custType,
             e.regType, e.state});
    } else {
        // CurBal is left out on purpose of the statement's rule that a stored balance stays;
        // changed opening figures reach DR and CR only.
        db.exec(
            QStringLiteral(
                "UPDATE Head SET AcName = ?, Add1 = ?, Add2 = ?, Add3 = ?, PIN = ?, AREA = ?, "
                "CNAME = ?, GName = ?, Dr = ?, Cr = ?, AcType = ?, PHNo = ?, MNo = ?, Email = ?, "
                "DOB = ?, DOA = ?, VATNo = ?, CSTNo = ?, PANNo = ?, Status = ?, PaymentType = ?, "
                "CTYPE = ?, Registationtype = ?, Fax = ? WHERE Acno = ?"),
            {e.name,     e.add1,    e.add2,  e.add3,    e.pin,   e.area,   e.contact,
             e.group,    dr,        cr,      e.acType,  e.phone, e.mobile, e.email,
             e.dob,      e.doa,     e.gstin, e.aadhaar, e.pan,   status,   payment,
             e.custType, e.regType, e.state, e.code});
    }
    return std::nullopt;
}

std::optional<Refusal> SaveAccount(const Db& db, AccountEntry& entry, bool codeProposed) {
    // Refused before the action starts: nothing to open a transaction for.
    AccountEntry checked = entry;
    // Works on a copy, so a refusal here leaves the caller's entry as it was typed. The save
    // inside the action checks again, this time on the entry itself, and its normalised texts and
    // final code reach the caller.
    if (auto refusal = checkAccount(checked)) return refusal;
    return SaveOrSayTaken(
        db, [&](UnitOfWork& uow) { return SaveAccount(db, uow, entry, codeProposed); },
        [&]() -> std::optional<Refusal> {
            // The entry is captured by reference, so the message names the code the save last
            // worked with, not the one first proposed.
            return Refusal{CodeTakenMeanwhile(entry.code), int(AccountField::Code)};
        });
}

// The lambda reads by position, so the SELECT and the indexes below must keep the same order. Text
// columns go through NullText and figures through NullVal. loadedStamp is not filled here; the
// caller has to set it before saving.
std::optional<AccountEntry> LoadAccount(const Db& db, const QString& acno) {
    QSqlQuery q =
        db.exec(QStringLiteral(
                    "SELECT AcName, Acno, Add1, Add2, GName, DR, CR, PHNo, MNo, Email, DOB, DOA, "
                    "VatNo, CSTNo, PANNo, CNAME, AREA, PIN, Add3, CType, Registationtype, Fax, "
                    "Status, PaymentType, AcType FROM Head WHERE Acno = ?"),
                {acno});
    if (!NextRow(q)) return std::nullopt;
    auto t = [&q](int i) { return NullText(q.value(i)); };
    AccountEntry e;
    e.name = t(0);
    e.code = t(1);
    e.add1 = t(2);
    e.add2 = t(3);
    e.group = t(4);
    e.opDr = NullVal(q.value(5));
    e.opCr = NullVal(q.value(6));
    e.phone = t(7);
    e.mobile = t(8);
    e.email = t(9);
    e.dob = t(10);
    e.doa = t(11);
    e.gstin = t(12);
    e.aadhaar = t(13);
    e.pan = t(14);
    e.contact = t(15);
    e.area = t(16);
    e.pin = t(17);
    e.add3 = t(18);
    e.custType = t(19);
    e.regType = t(20);
    e.state = t(21);
    e.blocked = NullVal(q.value(22)) != 0;
    e.cash = t(23) == QLatin1String("P");
    e.acType = t(24);
    // Marks the entry as loaded: a non-empty loadedCode is what makes SaveAccount update instead
    // of insert.
    e.loadedCode = e.code;
    return e;
}

void FillMissingRegistrationType(const Db& db, UnitOfWork&, const QString& regType) {
    // NULL and '' both count as missing. Accounts with a type are not touched, so a second run
    // finds nothing to do unless the given type is itself empty.
    db.exec(QStringLiteral("UPDATE Head SET Registationtype = ? WHERE Registationtype IS "
                           "NULL OR Registationtype = ''"),
            {regType});
}

void FillMissingRegistrationType(const Db& db, const QString& regType) {
    RunAction(db, [&](UnitOfWork& uow) { FillMissingRegistrationType(db, uow, regType); });
}

QStringList AccountListHeadings() {
    return {QStringLiteral("Code"),
            QStringLiteral("Name"),
            QStringLiteral("Add1"),
            QStringLiteral("Add2"),
            QStringLiteral("Phone"),
            QStringLiteral("Mobile"),
            QStringLiteral("Email"),
            QStringLiteral("GSTIN No."),
            QStringLiteral("Adhar No."),
            QStringLiteral("PAN No."),
            QStringLiteral("Led Group"),
            QStringLiteral("Dr"),
            QStringLiteral("Cr"),
            QStringLiteral("Payment Type"),
            QStringLiteral("Customer Type"),
            QStringLiteral("Registation Type"),
            QStringLiteral("State Code")};
}

// Group and name filter are added only when given, and both must hold when both are. The texts
// travel as parameters in the order their conditions are appended, so each condition and its value
// must be added together.
AccountListResult AccountList(const Db& db, const QString& group, const QString& filter,
                              const QString& acType) {
    QString sql = QStringLiteral(
        "SELECT Acno, AcName, Add1, Add2, PhNo, MNo, Email, VatNo, CstNo, PANNo, GName, "
        "DR, CR, PaymentType, CType, Registationtype, Fax, AcType FROM Head");
    QStringList where;
    QVariantList params;
    if (!group.isEmpty()) {
        where << QStringLiteral("GName = ?");
        params << group;
    }
    if (!filter.isEmpty()) {
        where << LikeSql(db.engine(), QStringLiteral("AcName"));
        params << LikePattern(filter, LikeMatch::StartsWith);
    }
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY AcName");
    QSqlQuery q = db.exec(sql, params);
    AccountListResult r;
    while (NextRow(q)) {
        QStringList row;
        // Columns 0 to 16 match AccountListHeadings one for one; 11 and 12 are DR and CR and are
        // shown as plain figures.
        for (int i = 0; i <= 16; ++i)
            row << ((i == 11 || i == 12) ? PlainNumber(NullVal(q.value(i))) : NullText(q.value(i)));
        r.rows.push_back(row);
        // AcType is read after the shown columns and serves the count only. It counts within the
        // listed rows: if 3 of 10 listed accounts have the type, typeCount is 3 whatever the rest
        // of Head holds.
        if (NullText(q.value(17)) == acType) ++r.typeCount;
    }
    return r;
}

int LedgerRowsOfAccount(const Db& db, const QString& acno) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Acno = ?"), {acno}).toInt();
}

std::optional<QString> DeleteAccount(const Db& db, UnitOfWork&, const QString& acno) {
    Users users;
    // The first statement words the vouchers by date, the second counts them. Without COALESCE a
    // NULL type or number would make the whole text NULL; with it, a NULL type and number 12 give
    // "voucher 12".
    AddUsers(users, db,
             QStringLiteral("SELECT 'voucher ' || COALESCE(Vtype || ' ', '') || COALESCE(VNO, '') "
                            "FROM LedTbl WHERE Acno = ? ORDER BY Vdate, id"),
             QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE Acno = ?"), {acno});
    if (users.total > 0) {
        const QString name =
            NullText(db.scalar(QStringLiteral("SELECT AcName FROM Head WHERE Acno = ?"), {acno}));
        // The name is added only when it tells more than the code, so an account without a name,
        // or one named like its code, is shown by its code alone.
        const bool named = !name.isEmpty() && name != acno;
        return InUseRefusal(QStringLiteral("Account %1")
                                .arg(named ? QStringLiteral("%1 (%2)").arg(acno, name) : acno),
                            users);
    }
    db.exec(QStringLiteral("DELETE FROM Head WHERE Acno = ?"), {acno});
    ClaimDocument(db, guarded::account(), QString(), acno, std::nullopt);
    return std::nullopt;
}

std::optional<QString> DeleteAccount(const Db& db, const QString& acno) {
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteAccount(db, uow, acno); });
}

QStringList HeadListHeadings() {
    return {QStringLiteral("Code"),   QStringLiteral("Name"),  QStringLiteral("Group"),
            QStringLiteral("Add1"),   QStringLiteral("Add2"),  QStringLiteral("Phone"),
            QStringLiteral("Mobile"), QStringLiteral("Op Dr"), QStringLiteral("Op Cr")};
}

// byGroup chooses the column the filter is matched with; the order stays by name either way. A
// filter of blanks lists every account.
QList<QStringList> HeadList(const Db& db, bool byGroup, const QString& filter) {
    const QString cols =
        QStringLiteral("SELECT Acno, AcName, GName, Add1, Add2, PhNo, MNo, DR, CR FROM Head");
    QSqlQuery q;
    if (filter.trimmed().isEmpty())
        q = db.exec(cols + QStringLiteral(" ORDER BY AcName"));
    else
        q = db.exec(
            cols + QStringLiteral(" WHERE ") +
                LikeSql(db.engine(), byGroup ? QStringLiteral("GName") : QStringLiteral("AcName")) +
                QStringLiteral(" ORDER BY AcName"),
            {LikePattern(filter, LikeMatch::StartsWith)});
    QList<QStringList> rows;
    while (NextRow(q)) {
        QStringList row;
        for (int i = 0; i < 9; ++i) row << NullText(q.value(i));
        rows.push_back(row);
    }
    return rows;
}

void MoveAccountsToGroup(const Db& db, UnitOfWork&, const QStringList& acnos,
                         const QString& group) {
    // An account screen holding one would save its old group back.
    QList<DocumentKey> keys;
    for (const QString& acno : acnos) keys.append({QString(), acno});
    // All accounts are claimed before the first one is moved, so the group changes start only once
    // the whole list has been claimed.
    ClaimForWriters(db, guarded::account(), keys);
    for (const QString& acno : acnos)
        db.exec(QStringLiteral("UPDATE Head SET GName = ? WHERE AcNo = ?"), {group, acno});
}

void MoveAccountsToGroup(const Db& db, const QStringList& acnos, const QString& group) {
    RunAction(db, [&](UnitOfWork& uow) { MoveAccountsToGroup(db, uow, acnos, group); });
}

namespace {
// Removes leading spaces only; tabs and trailing blanks stay.
QString leftTrimmed(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') ++i;
    return text.mid(i);
}
}  // namespace

HeadListPrint WriteHeadListReport(const Db& db, bool allGroups, const QString& group) {
    const QString cols = QStringLiteral("SELECT Acno, AcName, Add1, Add2 FROM Head");
    QSqlQuery q = allGroups
                      ? db.exec(cols + QStringLiteral(" ORDER BY AcName"))
                      : db.exec(cols + QStringLiteral(" WHERE GName = ? ORDER BY AcName"), {group});
    // Both early returns come before the stream is opened, so a report that cannot be made writes
    // nothing. NoLedgerType looks at the first row alone: its Acno is NULL.
    if (!NextRow(q)) return HeadListPrint::NoRows;
    if (q.value(0).isNull()) return HeadListPrint::NoLedgerType;

    OpenReportStream();
    ReportStream& s = gReportStream;
    int pageNo = 1;
    DoDraft10Cpi(s);
    s.writeBlankLines(2);
    CenterStr(QStringLiteral("List of Account Heads"), 70);
    s.writeLine();
    s.writeLine();
    const QString rule = QStringLiteral(" ") + QString(77, u'=');
    s.writeLine(rule);
    QString code = QStringLiteral("CODE"), name = QStringLiteral("NAME"),
            addr = QStringLiteral("ADDRESS & CITY");
    s.writeLine(QStringLiteral("  ") + PadRight(code, 10) + PadRight(name, 30) +
                PadRight(addr, 33));
    s.writeLine(rule);
    // The first row was already fetched by the test for an empty result, so the loop prints before
    // it moves on; a plain while would lose that account.
    do {
        QString acno = NullText(q.value(0));
        QString acName = NullText(q.value(1));
        QString address = leftTrimmed(NullText(q.value(2))) + QLatin1Char(' ') +
                          leftTrimmed(NullText(q.value(3)));
        s.writeLine(QStringLiteral("  ") + PadRight(acno, 10) + PadRight(acName, 25) +
                    PadRight(address, 40));
        // Runs after each printed account with the running page number and 54 as its limit, so a
        // line added inside the loop must come before it.
        StreamPageBreak(pageNo, 54, s);
    } while (NextRow(q));
    s.writeLine(rule);
    // Character 12 is the form feed, which sends the printer to a new page after the closing rule.
    s.writeLine(QString(QChar(12)));
    s.close();
    return HeadListPrint::Written;
}
