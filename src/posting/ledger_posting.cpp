#include "posting/ledger_posting.h"

#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <QHash>
#include <QSet>
#include <initializer_list>
#include <limits>
#include <optional>

#include "common/dates.h"
#include "db/app_error.h"
#include "db/dialect.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "posting/document_gst.h"
#include "posting/posting_accounts.h"

int gLedgerSrNo = 0;

namespace {

// A date column read back from either engine (QDate on PostgreSQL, text on SQLite).
const char* const kInsertLedger =
    "INSERT INTO LedTbl (BCode, Vdate, Acno, Vmode, CrAmt, DrAmt, Narr1, Vtype, Name, Sacno, "
    "Billno, Sts, SAcName, Srno, VNO, SYN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";

// kInsertLedger's values of one row; a voucher without a number takes "01".
QVariantList ledgerLineValues(const QString& bookCode, const QDate& date, const QString& acno,
                              double crAmt, double drAmt, const QString& side,
                              const QString& narration, const QString& status, QString& vno,
                              const QString& contraAcno, const QString& acName,
                              const QString& contraName, const QString& vtype, int srno,
                              const QString& billNo) {
    if (vno.trimmed().isEmpty()) vno = QStringLiteral("01");
    return {bookCode, SqlDateParam(date), acno, side.left(1), crAmt, drAmt, narration, vtype,
            acName, contraAcno, billNo, status, contraName, srno, vno};
}

// kInsertLedger's rows, as many to a statement as the engine is best served
// by, in their order (so their ids keep it); each row holds kInsertLedger's
// values.
void insertLedgerRows(const Db& db, const QList<QVariantList>& lines) {
    const qsizetype perStatement = dialect::documentRowsPerInsert(db.engine());
    for (qsizetype at = 0; at < lines.size(); at += perStatement) {
        const qsizetype n = std::min(perStatement, lines.size() - at);
        QString sql = QString::fromLatin1(kInsertLedger);
        const QString one = sql.mid(sql.indexOf(QLatin1String("VALUES (")) + 7);
        QVariantList params;
        for (qsizetype i = 0; i < n; ++i) {
            if (i > 0) sql += QStringLiteral(", ") + one;
            params << lines[at + i];
        }
        db.execCount(sql, params);
    }
}

QString lookupOnly(const Db& db, const QString& code) {
    return PostingAccountName(db, code).value_or(QString());
}

// The accounts a posting may name, with their groups, read in one statement
// rather than one look-up each; an account found missing is made as before.
class AccountBook {
public:
    AccountBook(const Db& db, const QStringList& codes) : db_(db) {
        QVariantList params;
        const QString marks = ask(codes, params);
        if (params.isEmpty()) return;
        take(db.rows(QStringLiteral("SELECT Acno, AcName, GName FROM Head WHERE Acno IN (%1)")
                         .arg(marks),
                     params),
             0);
    }
    // The accounts of `codes` as a caller's own statement read them: Acno,
    // AcName and GName from column `at` of each row (its "Acno IN (...)" as
    // marksOf gave it); a row without an Acno found none.
    AccountBook(const Db& db, const QStringList& codes, const QList<QVariantList>& rows, int at)
        : db_(db) {
        QVariantList unused;
        ask(codes, unused);
        take(rows, at);
    }
    // The "?" marks of a read of these codes (for "Acno IN (...)") and their values.
    static QString marksOf(const QStringList& codes, QVariantList& params) {
        QStringList marks;
        for (const QString& c : codes) {
            if (c.trimmed().isEmpty()) continue;
            marks << QStringLiteral("?");
            params << c.trimmed();
        }
        return marks.join(QLatin1Char(','));
    }
    // EnsurePostingAccount: the stored name, or the account made now.
    QString ensure(UnitOfWork& uow, const FixedAccount& a) {
        const QString key = QString::fromLatin1(a.code).toUpper();
        if (auto it = found_.constFind(key); it != found_.cend()) return it->name;
        const QString name = EnsurePostingAccount(db_, uow, a);
        found_.insert(key, {name, QString::fromLatin1(a.group)});
        asked_.insert(key);
        return name;
    }
    // The stored name, empty when there is no such account.
    QString name(const QString& code) const {
        const QString key = code.trimmed().toUpper();
        if (!asked_.contains(key)) return lookupOnly(db_, code);
        return found_.value(key).name;
    }
    // IsBankAccount.
    bool isBank(const QString& acno) const {
        const QString key = acno.trimmed().toUpper();
        if (!asked_.contains(key)) return IsBankAccount(db_, acno);
        const auto it = found_.constFind(key);
        return IsBankAccountOf(key, it == found_.cend() ? std::nullopt
                                                        : std::optional(it->group));
    }

private:
    QString ask(const QStringList& codes, QVariantList& params) {
        for (const QString& c : codes)
            if (!c.trimmed().isEmpty()) asked_.insert(c.trimmed().toUpper());
        return marksOf(codes, params);
    }
    void take(const QList<QVariantList>& rows, int at) {
        for (const QVariantList& r : rows)
            if (!r.value(at).isNull())
                found_.insert(NullText(r[at]).trimmed().toUpper(),
                              {NullText(r.value(at + 1)), NullText(r.value(at + 2))});
    }
    struct Account {
        QString name, group;
    };
    Db db_;
    QSet<QString> asked_;
    QHash<QString, Account> found_;
};

// A posting inside the caller's action without a savepoint of its own: an
// exception leaving it still fails that action, as leaving a unit of work
// of its own would.
class FailsActionOnEscape {
public:
    explicit FailsActionOnEscape(bool active) : active_(active) {}
    ~FailsActionOnEscape() {
        if (active_ && std::uncaught_exceptions() > at_)
            NoteActionFailure(QStringLiteral("The action stopped part-way and was undone"));
    }
    FailsActionOnEscape(const FailsActionOnEscape&) = delete;
    FailsActionOnEscape& operator=(const FailsActionOnEscape&) = delete;

private:
    bool active_;
    int at_ = std::uncaught_exceptions();
};

// The codes of the accounts a sale or its return may post to.
QStringList saleAccountCodes(const QString& party) {
    QStringList codes{party};
    for (const FixedAccount* a : {&kSaleAc, &kCashAc, &kBankAc, &kVoucherAc, &kIgstAc, &kSgstAc,
                                  &kCgstAc, &kCessAc, &kRoundAc})
        codes << QString::fromLatin1(a->code);
    return codes;
}

// --- Rows of one document ------------------------------------------------------

// The most a document's figures may miss its amount by and still be rounding
// (the round-off account takes it): the rounding to the rupee and the paise
// its lines' figures were rounded by, less than a rupee. More is figures that
// disagree, and the goods row takes it.
constexpr qint64 kRoundingLimitPaise = 99;

// A row's texts; its side and amount are the signed paise it is held with.
struct Row {
    QString bookCode, acno, name, contraAcno, contraName, vtype, narration;
};

class DocumentRows {
public:
    // A row of the given side; a negative amount goes on the other side with
    // its size, a row of 0.00 is not written.
    void add(const QString& bookCode, const QString& acno, const QString& name, const QString& side,
             double amount, const QString& contraAcno, const QString& contraName,
             const QString& vtype, const QString& narration) {
        push(Kind::Plain, bookCode, acno, name, side, amount, contraAcno, contraName, vtype,
             narration);
    }
    // The goods row: its amount on its side, plus whatever keeps the
    // document balanced that no rounding row takes.
    void addGoods(const QString& bookCode, const QString& acno, const QString& name,
                  const QString& side, double amount, const QString& contraAcno,
                  const QString& contraName, const QString& vtype, const QString& narration) {
        push(Kind::Goods, bookCode, acno, name, side, amount, contraAcno, contraName, vtype,
             narration);
    }
    // A goods row that holds only what keeps the document balanced.
    void addClosing(const QString& bookCode, const QString& acno, const QString& name,
                    const QString& contraAcno, const QString& contraName, const QString& vtype,
                    const QString& narration) {
        addGoods(bookCode, acno, name, D(), 0, contraAcno, contraName, vtype, narration);
    }
    // The round-off row: its amount on its side, plus a difference of the
    // document's figures that is no more than rounding.
    void addRounding(const QString& bookCode, const QString& acno, const QString& name,
                     const QString& side, double amount, const QString& contraAcno,
                     const QString& contraName, const QString& vtype, const QString& narration) {
        push(Kind::Rounding, bookCode, acno, name, side, amount, contraAcno, contraName, vtype,
             narration);
    }
    // Whether the round-off row is written (its account is then needed).
    bool roundingWritten() const {
        const QList<Signed> rows = settled();
        return std::any_of(rows.cbegin(), rows.cend(),
                           [](const Signed& r) { return r.kind == Kind::Rounding && r.paise != 0; });
    }
    // The rows go in as few statements as the engines' limits allow: a
    // document's rows are one round trip, not one each.
    void write(const Db& db, const QDate& date, const QString& status, QString& vno, int srno,
               const QString& billNo) const {
        QList<QVariantList> lines;
        for (const Signed& s : settled()) {
            if (s.paise == 0) continue;
            const bool debit = s.paise > 0;
            const double amount = double(debit ? s.paise : -s.paise) / 100.0;
            const Row& r = s.row;
            lines << ledgerLineValues(r.bookCode, date, r.acno, debit ? 0.0 : amount,
                                      debit ? amount : 0.0, debit ? D() : C(), r.narration, status,
                                      vno, r.contraAcno, r.name, r.contraName, r.vtype, srno, billNo);
        }
        insertLedgerRows(db, lines);
    }

private:
    enum class Kind { Plain, Goods, Rounding };
    // A row with its amount signed: debits above 0, credits below.
    struct Signed {
        Row row;
        Kind kind;
        qint64 paise;
    };
    static QString D() { return QStringLiteral("D"); }
    static QString C() { return QStringLiteral("C"); }

    void push(Kind kind, const QString& bookCode, const QString& acno, const QString& name,
              const QString& side, double amount, const QString& contraAcno,
              const QString& contraName, const QString& vtype, const QString& narration) {
        const qint64 p = Paise(amount);
        // A plain row of 0.00 is not written; the goods and round-off rows
        // may still take a difference.
        if (p == 0 && kind == Kind::Plain) return;
        rows_.push_back({{bookCode, acno, name, contraAcno, contraName, vtype, narration}, kind,
                         side == QLatin1String("D") ? p : -p});
    }
    // The rows with the difference placed: on the round-off row when there is
    // one and the difference is rounding, else on the goods row.
    QList<Signed> settled() const {
        QList<Signed> out = rows_;
        qint64 balance = 0;  // debits - credits
        for (const Signed& s : out) balance += s.paise;
        if (balance == 0) return out;
        const auto first = [&](Kind k) {
            return std::find_if(out.begin(), out.end(), [k](const Signed& s) { return s.kind == k; });
        };
        auto target = first(Kind::Rounding);
        if (target == out.end() || std::llabs(balance) > kRoundingLimitPaise)
            target = first(Kind::Goods);
        if (target != out.end()) target->paise -= balance;
        return out;
    }

    QList<Signed> rows_;
};

const QString D = QStringLiteral("D");
const QString C = QStringLiteral("C");
const QString kToBill = QStringLiteral("To Bill No  ");
const QString kByBill = QStringLiteral("By Bill No  ");

QString serialTypeOf(const QString& status) {
    return status == kPurchaseStatus || status == kPurReturnStatus ? kPurchaseSerialType
                                                                   : kSaleSerialType;
}

// Steps 1 and 2 of every posting: the document's voucher number (empty when
// it has none yet) and the removal of its rows.
QString takeRowsAway(const Db& db, UnitOfWork& uow, const QString& status, const QString& billNo) {
    uow.lock(LedgerPostingLocks(status));
    // The rows go in the statement that reads their voucher number: the
    // first row's that has one.
    qint64 firstId = 0;
    QString vno;
    for (const QVariantList& r :
         db.rows(QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = ? RETURNING id, VNO"),
                 {billNo, status})) {
        const QString v = NullText(r[1]);
        const qint64 id = r[0].toLongLong();
        if (v.isEmpty() || (!vno.isNull() && id >= firstId)) continue;
        firstId = id;
        vno = v;
    }
    return vno.trimmed();
}

int serialAfter(const QVariant& top) {
    gLedgerSrNo = top.isValid() && !top.isNull() ? top.toInt() + 1 : 1;
    return gLedgerSrNo;
}

struct VoucherAndSerial {
    QString vno;
    int srno = 0;
};

// The kept voucher number, else a new one (NewVno), and the type's next
// serial number (NextLedgerSrNo): two new ones in one read.
VoucherAndSerial voucherAndSerial(const Db& db, UnitOfWork& uow, const QString& kept,
                                  const QString& vtype) {
    if (!kept.isEmpty()) return {kept, NextLedgerSrNo(db, uow, vtype)};
    uow.lockSeries(kVoucherSeries);
    uow.lock({locks::ledgerSerial(vtype)});
    const QVariantList top =
        db.rows(QStringLiteral("SELECT (SELECT MAX(VNO) FROM LedTbl), (SELECT MAX(Srno) FROM "
                               "LedTbl WHERE Vtype = ?)"),
                {vtype.trimmed()})
            .value(0);
    return {VnoAfter(top.value(0)), serialAfter(top.value(1))};
}

bool isCash(const QString& settlement) {
    return settlement.trimmed().compare(QLatin1String("Cash"), Qt::CaseInsensitive) == 0;
}
bool isCredit(const QString& settlement) {
    return settlement.trimmed().compare(QLatin1String("Credit"), Qt::CaseInsensitive) == 0;
}

// A column of a header row read by name as a number or a text. The row is
// held apart from its query: the posting runs other statements before it has
// read every column (PostgreSQL drops a query's unread rows when the
// connection runs another).
struct Header {
    QSqlRecord r;
    double num(const char* column) const { return NullVal(r.value(QString::fromLatin1(column))); }
    QString text(const char* column) const {
        return NullText(r.value(QString::fromLatin1(column))).trimmed();
    }
    QDate date() const { return StoredDate(r.value(QStringLiteral("Vdate"))); }
    // The party's name as the document stores it.
    QString partyName() const { return NullText(r.value(QStringLiteral("Acname"))); }
};

// A header as its save handed it, by column.
Header headerOf(const QVariantMap& columns) {
    QSqlRecord r;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QSqlField f(it.key(), it.value().metaType());
        f.setValue(it.value());
        r.append(f);
    }
    return Header{r};
}

// Every row of a header query, read before anything else runs.
QList<Header> headersOf(const Db& db, const QString& select, const QString& number) {
    QList<Header> out;
    QStringList columns;
    // A prepared statement kept for the next document (PostgreSQL: one round
    // trip instead of three).
    const QList<QVariantList> rows = db.rowsUpTo(select, {number},
                                                 std::numeric_limits<int>::max(), &columns, nullptr);
    for (const QVariantList& values : rows) {
        QSqlRecord r;
        for (int i = 0; i < columns.size(); ++i) {
            QSqlField f(columns[i], values.value(i).metaType());
            f.setValue(values.value(i));
            r.append(f);
        }
        out << Header{r};
    }
    return out;
}

// A settlement between the party and a cash or bank account: the party on
// `side`, the account on the other side, the same amount.
void addSettlement(DocumentRows& rows, const QString& book, const QString& party,
                   const QString& partyName, const QString& side, double amount,
                   const QString& acno, const QString& acName, const QString& vtype,
                   const QString& narration) {
    // The cash or bank account as the party is settled by its own row: a
    // pair with itself would show the amount twice in its book.
    if (party.trimmed().compare(acno.trimmed(), Qt::CaseInsensitive) == 0) return;
    rows.add(book, party, partyName, side, amount, acno, acName, vtype, narration);
    rows.add(book, acno, acName, side == D ? C : D, amount, party, partyName, vtype, narration);
}

// One GST or cess account and its amount.
struct SaleTaxFigure {
    const FixedAccount& ac;
    double amount;
};

// Sale-side GST and cess rows, on `side`; each account is made when its
// amount is not 0.00.
void addSaleTaxFigures(AccountBook& book, UnitOfWork& uow, DocumentRows& rows,
                       std::initializer_list<SaleTaxFigure> figures, const QString& side,
                       const QString& party, const QString& partyName, const QString& vtype,
                       const QString& narration) {
    for (const SaleTaxFigure& t : figures) {
        if (Paise(t.amount) == 0) continue;
        book.ensure(uow, t.ac);
        rows.add(QStringLiteral("SALE"), QString::fromLatin1(t.ac.code),
                 QString::fromLatin1(t.ac.name), side, t.amount, party, partyName, vtype,
                 narration);
    }
}

// The document's own GST and cess (its header's), on `side` (credit on a
// sale, debit on its return).
void addSaleTaxRows(AccountBook& book, UnitOfWork& uow, DocumentRows& rows, const Header& h,
                    const QString& side, const QString& party, const QString& partyName,
                    const QString& vtype, const QString& narration) {
    addSaleTaxFigures(book, uow, rows,
                      {{kIgstAc, h.num("IGSTAMT")},
                       {kSgstAc, h.num("SGSTAMT")},
                       {kCgstAc, h.num("CGSTAMT")},
                       {kCessAc, h.num("SCHARGE")}},
                      side, party, partyName, vtype, narration);
}

// The sale round-off row, on `side`, of the amount given (0 when the document
// has none of its own).
void addSaleRounding(DocumentRows& rows, const QString& side, double amount, const QString& party,
                     const QString& partyName, const QString& narration) {
    rows.addRounding(QStringLiteral("SALE"), QString::fromLatin1(kRoundAc.code),
                     QString::fromLatin1(kRoundAc.name), side, amount, party, partyName,
                     QStringLiteral("Sale"), narration);
}

// The taxable value of a saved bill's own lines (sale lines stamped "B"), and
// of a saved sale return's lines (not a workstation's working lines or its
// working copy of them under the return's number).
double saleLinesTaxable(const Db& db, const Header& h) {
    return DocumentGstOf(db, kSavedSaleLines, {h.text("Billno"), h.text("SR")}).taxable;
}
// The taxable value and GST of the goods a saved bill took back.
DocumentGst billReturnLinesGst(const Db& db, const Header& h) {
    return DocumentGstOf(db, kSavedBillReturnLines, {h.text("Billno"), h.text("SR")});
}
double returnLinesTaxable(const Db& db, const Header& h) {
    return DocumentGstOf(
               db, QStringLiteral("Billno = ? AND SR = ? AND Rec_Type = 'L' AND ") + SavedLineSql(),
               {h.text("Billno"), h.text("SR")})
        .taxable;
}

// Steps 1 and 2, then the rows of each header row of the document (a return
// or purchase table may hold several under one number), written under one
// voucher and serial number; `rowsOf(uow, h, rows)` adds a header's rows.
template <typename RowsOf>
void postDocument(const Db& db, UnitOfWork& outer, const QString& status, const QString& documentNo,
                  const QString& select, RowsOf rowsOf) {
    // Within the caller's action a failure undoes the whole action, the
    // document's previous rows with it: a savepoint of its own would only
    // cost two more statements.
    std::optional<UnitOfWork> own;
    if (!UnitOfWork::openOn(db.connectionName())) own.emplace(db);
    const FailsActionOnEscape guard(!own);
    UnitOfWork& uow = own ? *own : outer;
    const QString number = documentNo.trimmed();
    const QString kept = takeRowsAway(db, outer, status, number);
    const QList<Header> heads = headersOf(db, select, number);
    if (!heads.isEmpty()) {
        const VoucherAndSerial taken = voucherAndSerial(db, outer, kept, serialTypeOf(status));
        QString vno = taken.vno;
        const int srno = taken.srno;
        for (const Header& h : heads) {
            DocumentRows rows;
            rowsOf(uow, h, rows);
            rows.write(db, h.date(), status, vno, srno, h.text("Billno"));
        }
    }
    if (own) own->commit();
}

}  // namespace

// --- Insert and serial number -------------------------------------------------------

QString EnsureCashAccount(const Db& db, UnitOfWork& uow) {
    return EnsurePostingAccount(db, uow, kCashAc);
}

void InsertLedgerLine(const Db& db, const QString& bookCode, const QDate& date, const QString& acno,
                      double crAmt, double drAmt, const QString& side, const QString& narration,
                      const QString& status, QString& vno, int, const QString& contraAcno,
                      const QString& acName, const QString& contraName, const QString& vtype,
                      int srno, const QString& billNo) {
    db.execCount(QString::fromLatin1(kInsertLedger),
                 ledgerLineValues(bookCode, date, acno, crAmt, drAmt, side, narration, status, vno,
                                  contraAcno, acName, contraName, vtype, srno, billNo));
}

void InsertLedgerQtyLine(const Db& db, const QString& bookCode, const QDate& date,
                         const QString& acno, double crAmt, double drAmt, const QString& side,
                         const QString& narration, const QString& status, int qty,
                         const QString& contraAcno, const QString& acName,
                         const QString& contraName, const QString& vtype, const QString& billNo) {
    const QString tail = billNo.right(6);
    db.exec(
        QStringLiteral(
            "INSERT INTO LedTbl (BCode, Vdate, Acno, Vmode, CrAmt, DrAmt, Narr1, Vtype, Name, "
            "Sacno, Billno, Sts, SAcName, Srno, VNO, Qnty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?)"),
        {bookCode, SqlDateParam(date), acno, side.left(1), crAmt, drAmt, narration, vtype, acName,
         contraAcno, billNo, status, contraName, qint64(LeadingNumber(tail)), tail, qty});
}

int NextLedgerSrNo(const Db& db, UnitOfWork& uow, const QString& vtype) {
    uow.lock({locks::ledgerSerial(vtype)});
    const QVariant top = db.scalar(QStringLiteral("SELECT MAX(Srno) FROM LedTbl WHERE Vtype = ?"),
                                   {vtype.trimmed()});
    return serialAfter(top);
}

QList<LockKey> LedgerPostingLocks(const QString& status) {
    // An account the posting has to make takes the master code lock itself,
    // last in the order.
    return {locks::voucherNumber(), locks::ledgerSerial(serialTypeOf(status))};
}

// --- The routines nothing calls ----------------------------------------------------

void DeleteLedgerByBill(const Db& db, const QString& status, const QString& bookCode,
                        const QString& billNo) {
    // Stored keys are trimmed; the columns compare without letter case.
    db.exec(QStringLiteral("DELETE FROM LedTbl WHERE BCode = ? AND Sts = ? AND Billno = ?"),
            {bookCode.trimmed(), status.trimmed(), billNo.trimmed()});
}

void DeleteLedgerByPeriod(const Db& db, const QDate& from, const QDate& upto, const QString& status,
                          const QString& bookCode) {
    db.exec(QStringLiteral("DELETE FROM LedTbl WHERE BCode = ? AND Sts = ? AND Vdate >= ? AND "
                           "Vdate <= ?"),
            {bookCode.trimmed(), status.trimmed(), SqlDateParam(from), SqlDateParam(upto)});
}

void DeleteLedgerForPeriod(const Db& db, const QDate& from, const QDate& upto,
                           const QString& status, const QString& bookCode) {
    DeleteLedgerByPeriod(db, from, upto, status, bookCode);
}

void RefreshAccountBalance(const Db& db, const QString& acno) {
    const QString code = acno.trimmed();
    const std::optional<double> balance = LedgerBalance(db, QStringLiteral("Head.Acno = ?"), code, nullptr);
    if (!balance) return;
    db.exec(QStringLiteral("UPDATE Head SET CurBal = ? WHERE Acno = ?"), {PlainNumber(*balance), code});
}

// --- Sale bill ----------------------------------------------------------------

void PostSaleLedger(const Db& db, UnitOfWork& uow, const Parameters& params, const QString& billNo,
                    Warnings& warnings) {
    PostSaleLedger(db, uow, params, billNo, warnings, nullptr);
}

void PostSaleLedger(const Db& db, UnitOfWork& outer, const Parameters&, const QString& billNo,
                    Warnings&, const SettledSaleGst* settled) {
    // As postDocument: no savepoint of its own inside the caller's action.
    std::optional<UnitOfWork> own;
    if (!UnitOfWork::openOn(db.connectionName())) own.emplace(db);
    const FailsActionOnEscape guard(!own);
    UnitOfWork& uow = own ? *own : outer;
    const QString bill = billNo.trimmed();
    const bool handedHeader = settled && !settled->header.isEmpty();
    // Where the engine writes in WITH, the rows go in the read below.
    const bool rowsGoInRead = handedHeader && dialect::writesInWith(db.engine());
    QString kept = rowsGoInRead ? QString() : takeRowsAway(db, outer, kSaleStatus, bill);
    QList<Header> heads;
    VoucherAndSerial taken;
    std::optional<AccountBook> accounts;
    if (handedHeader) {
        // The header the save handed over; the voucher and serial numbers
        // and the accounts in one read. The handed header stands for the row
        // read back (the first under the number) when that row is of the
        // bill's series, as the unique number and series make it.
        const Header handed = headerOf(settled->header);
        const QStringList codes = saleAccountCodes(handed.text("Acno"));
        if (rowsGoInRead) outer.lock(LedgerPostingLocks(kSaleStatus));
        if (kept.isEmpty()) outer.lockSeries(kVoucherSeries);
        outer.lock({locks::ledgerSerial(kSaleSerialType)});
        QVariantList params;
        QString gone, tops, keptVno;
        if (rowsGoInRead) {
            // takeRowsAway's delete: the largest numbers are those of the
            // rows left, its kept number the first row's that has one.
            gone = QStringLiteral(
                "WITH gone AS (DELETE FROM LedTbl WHERE Billno = ? AND Sts = ? RETURNING id, "
                "VNO) ");
            params << bill << kSaleStatus;
            tops = QStringLiteral(
                "(SELECT MAX(VNO) FROM LedTbl WHERE id NOT IN (SELECT id FROM gone)), (SELECT "
                "MAX(Srno) FROM LedTbl WHERE Vtype = ? AND id NOT IN (SELECT id FROM gone))");
            keptVno =
                QStringLiteral(", (SELECT VNO FROM gone WHERE VNO <> '' ORDER BY id LIMIT 1)");
        } else {
            tops = (kept.isEmpty() ? QStringLiteral("(SELECT MAX(VNO) FROM LedTbl)")
                                   : QStringLiteral("NULL")) +
                   QStringLiteral(", (SELECT MAX(Srno) FROM LedTbl WHERE Vtype = ?)");
        }
        params << kSaleSerialType << bill;
        const QString marks = AccountBook::marksOf(codes, params);
        const QList<QVariantList> read = db.rows(
            gone + QStringLiteral("SELECT ") + tops +
                QStringLiteral(", (SELECT SR FROM Sale WHERE Billno = ? ORDER BY id LIMIT 1), "
                               "h.Acno, h.AcName, h.GName") +
                keptVno +
                QStringLiteral(" FROM (SELECT 1 AS one) d LEFT JOIN Head h ON h.Acno IN (%1)")
                    .arg(marks),
            params);
        const QVariantList top = read.value(0);
        if (rowsGoInRead) kept = NullText(top.value(6)).trimmed();
        if (NullText(top.value(2)).trimmed() == settled->series &&
            settled->billNo == handed.text("Billno") && settled->series == handed.text("SR")) {
            heads = {handed};
            taken = {kept.isEmpty() ? VnoAfter(top.value(0)) : kept, serialAfter(top.value(1))};
            accounts.emplace(db, codes, read, 3);
        }
    }
    if (heads.isEmpty()) {
        heads = headersOf(
            db,
            QStringLiteral(
                "SELECT Billno, SR, Vdate, Acno, Acname, Bamt, Samt, Discount, IDISCAMT, "
                "IGSTAMT, SGSTAMT, CGSTAMT, SCHARGE, RoundOff, CASHAMT, CARDAMT, CHQAMT, "
                "VDISC, AddAmt, DrCr, DRCRNO FROM Sale WHERE Billno = ? ORDER BY id LIMIT 1"),
            bill);
        if (heads.isEmpty()) {
            if (own) own->commit();
            return;
        }
        const Header& h = heads.front();
        // The save's own figures only for the very bill it settled.
        if (settled && (settled->billNo != h.text("Billno") || settled->series != h.text("SR")))
            settled = nullptr;
        taken = voucherAndSerial(db, outer, kept, kSaleSerialType);
        accounts.emplace(db, saleAccountCodes(h.text("Acno")));
    }
    const Header& h = heads.front();
    QString vno = taken.vno;
    const int srno = taken.srno;
    const QString party = h.text("Acno");
    AccountBook& book = *accounts;
    const QString saleName = book.ensure(uow, kSaleAc);
    const QString cashName = book.ensure(uow, kCashAc);
    const QString bankName = book.ensure(uow, kBankAc);
    const QString vidName = book.ensure(uow, kVoucherAc);

    const QString partyName = h.partyName();
    const QString sale = QString::fromLatin1(kSaleAc.code);
    const QString narr = kToBill + h.text("Billno");
    const QString V = QStringLiteral("Sale");
    DocumentRows rows;
    rows.add(QStringLiteral("SALE"), party, partyName, D, h.num("Bamt"), sale, saleName, V, narr);
    // Sales take the taxable value of the bill's lines, as the GST returns
    // count it.
    rows.addGoods(QStringLiteral("SALE"), sale, saleName, C,
                  settled ? settled->sale.taxable : saleLinesTaxable(db, h), party, partyName, V,
                  narr);
    // The additional charge is sales income of its own.
    rows.add(QStringLiteral("SALE"), sale, saleName, C, h.num("AddAmt"), party, partyName, V, narr);
    // A credit note set off is used up on the party; goods taken back on the
    // bill give back their taxable value to sales and their GST to the tax
    // accounts, as the GST returns net them. What the return amount (DrCr)
    // differs from its lines by is rounding, and the round-off row takes it.
    if (!h.text("DRCRNO").isEmpty()) {
        rows.add(QStringLiteral("SALE"), party, partyName, D, h.num("DrCr"), sale, saleName, V,
                 narr);
    } else {
        const DocumentGst back = settled ? settled->returned : billReturnLinesGst(db, h);
        rows.add(QStringLiteral("SALE"), sale, saleName, D, back.taxable, party, partyName, V,
                 narr);
        addSaleTaxFigures(book, uow, rows,
                          {{kIgstAc, back.igst}, {kSgstAc, back.sgst}, {kCgstAc, back.cgst}}, D,
                          party, partyName, V, narr);
    }
    addSaleTaxRows(book, uow, rows, h, C, party, partyName, V, narr);
    // RoundOff is a text column: the amount that brought the bill to the
    // rupee; what the rounding of the bill's figures left joins it.
    addSaleRounding(rows, C, NullVal(h.r.value(QStringLiteral("RoundOff"))), party, partyName,
                    narr);
    // A card taken with a bank account as the party is that account's: the
    // party's own row holds it.
    const bool bankParty = book.isBank(party);
    // Receipt pairs; a negative amount (a refund) posts the other way round.
    const struct {
        const char* column;
        const char* book;
        QString acno, name, vtype;
    } receipts[] = {
        {"CASHAMT", "CASH", QString::fromLatin1(kCashAc.code), cashName,
         QStringLiteral("Received")},
        {"CARDAMT", "BANK", bankParty ? party : QString::fromLatin1(kBankAc.code),
         bankParty ? partyName : bankName, QStringLiteral("Deposit")},
        {"CHQAMT", "BANK", QString::fromLatin1(kBankAc.code), bankName, QStringLiteral("Deposit")},
        {"VDISC", "BANK", QString::fromLatin1(kVoucherAc.code), vidName, QStringLiteral("Deposit")},
    };
    for (const auto& r : receipts) {
        addSettlement(rows, QString::fromLatin1(r.book), party, partyName, C, h.num(r.column),
                      r.acno, r.name, r.vtype, narr);
    }
    if (rows.roundingWritten()) book.ensure(uow, kRoundAc);
    rows.write(db, h.date(), kSaleStatus, vno, srno, h.text("Billno"));
    if (own) own->commit();
}

// --- Sale order advance -------------------------------------------------------

void PostSaleOrderAdvance(const Db& db, UnitOfWork& outer, const QString& orderNo) {
    const QString select = QStringLiteral(
        "SELECT Billno, Vdate, Acno, Acname, RecAmt FROM SORD WHERE Billno = ? "
        "ORDER BY id LIMIT 1");
    auto rowsOf = [&](UnitOfWork& uow, const Header& h, DocumentRows& rows) {
        // No advance: no rows, and no cash account made for them.
        if (Paise(h.num("RecAmt")) == 0) return;
        const QString cashName = EnsureCashAccount(db, uow);
        addSettlement(rows, QStringLiteral("CASH"), h.text("Acno"), h.partyName(), C,
                      h.num("RecAmt"), QString::fromLatin1(kCashAc.code), cashName,
                      QStringLiteral("Received"),
                      QStringLiteral("Advance, Order No  ") + h.text("Billno"));
    };
    postDocument(db, outer, kSaleOrderAdvanceStatus, orderNo, select, rowsOf);
}

// --- Sale return ----------------------------------------------------------------

void PostSaleReturnLedger(const Db& db, UnitOfWork& outer, const Parameters& params,
                          const QString& returnNo, Warnings&) {
    const QString select = QStringLiteral(
        "SELECT Billno, SR, Vdate, Acno, Acname, Bamt, IGSTAMT, SGSTAMT, CGSTAMT, SCHARGE, "
        "Pamt_type FROM SalR WHERE Billno = ? ORDER BY Vdate, id");
    auto rowsOf = [&](UnitOfWork& uow, const Header& h, DocumentRows& rows) {
        // Only looked up: a return does not make the sales and cash accounts.
        const QString sale = QString::fromLatin1(kSaleAc.code);
        const QString cash = QString::fromLatin1(kCashAc.code);
        const QString party = h.text("Acno");
        AccountBook book(db, saleAccountCodes(QString()));
        const QString saleName = book.name(sale);
        const QString cashName = book.name(cash);
        const QString partyName = h.partyName();
        const QString to = kToBill + h.text("Billno");
        const QString by = kByBill + h.text("Billno");
        const QString V = QStringLiteral("Sale");
        // The reverse of the sale: tax given back is a debit.
        if (params.rowFound) addSaleTaxRows(book, uow, rows, h, D, party, partyName, V, to);
        rows.add(QStringLiteral("SALE"), party, partyName, C, h.num("Bamt"), sale, saleName, V, by);
        // Sales give back the taxable value of the return's lines.
        rows.addGoods(QStringLiteral("SALE"), sale, saleName, D, returnLinesTaxable(db, h), party,
                      partyName, V, to);
        addSaleRounding(rows, D, 0, party, partyName, to);
        if (rows.roundingWritten()) book.ensure(uow, kRoundAc);
        if (isCash(h.text("Pamt_type")))
            addSettlement(rows, QStringLiteral("CASH"), party, partyName, D, h.num("Bamt"), cash,
                          cashName, QStringLiteral("PAYMENT"), to);
    };
    postDocument(db, outer, kSaleReturnStatus, returnNo, select, rowsOf);
}

// --- Purchase and purchase return -----------------------------------------------

QString PostingAccountMissingText(PurchasePostingAccount account) {
    const QString tab = QStringLiteral("Posting A/c");
    switch (account) {
        case PurchasePostingAccount::Discount:
            return QStringLiteral("Discount A/c not Define \n") +
                   ParameterPlace(tab, QStringLiteral("Discount"), QStringLiteral("Purchase"));
        case PurchasePostingAccount::RoundOff:
            return QStringLiteral("Round off A/c not Define \n") +
                   ParameterPlace(tab, QStringLiteral("Round off"), QStringLiteral("Purchase"));
        case PurchasePostingAccount::Other:
            return QStringLiteral("Other  A/c not Define \n") +
                   ParameterPlace(tab, QStringLiteral("Other"), QStringLiteral("Purchase"));
        case PurchasePostingAccount::Tax:
            break;
    }
    // The purchase tax account sits under the sale heading of the screen.
    return QStringLiteral("Tax  A/c not Define \n") +
           ParameterPlace(tab, QStringLiteral("Tax A/c"), QStringLiteral("Sale"));
}

namespace {

// A row to a posting account of the parameters; acno empty when the
// parameters leave the account unnamed.
struct ParameterRow {
    QString acno, acName, side;
    double amount = 0;
    PurchasePostingAccount account;
};

// The purchase's rows to the parameters' accounts, in the posting's order:
// none without a parameter row (the purchase row takes those figures).
QList<ParameterRow> purchaseParameterRows(const Parameters& p, const PurchasePostingFigures& f) {
    QList<ParameterRow> out;
    if (!p.rowFound) return out;
    auto add = [&](PurchasePostingAccount which, const QString& acno, const QString& name,
                   const QString& side, double amount) {
        if (Paise(amount) != 0) out << ParameterRow{acno.trimmed(), name, side, amount, which};
    };
    add(PurchasePostingAccount::Discount, p.PDiscAcNo, p.PDiscAcName, C, f.discAmt);
    // The bill's own rounding: what the bill amount adds to its parts; and
    // what the value of the goods sent back adds to the return amount (that
    // is rounded to the rupee). A rupee or more is no rounding: the stored
    // figures disagree and the purchase row takes it.
    const bool sentBack = f.sentBack.lines > 0;
    const double billRounding =
        f.bamt - (f.samt + f.igst + f.sgst + f.cgst + f.cess + f.other + f.fright + f.packing -
                  f.discAmt - f.idiscAmt - f.drcr);
    const double returnRounding =
        sentBack ? f.sentBack.taxable + f.sentBack.tax() - f.drcr : 0.0;
    double roundOff = 0;
    for (double r : {billRounding, returnRounding})
        if (std::llabs(Paise(r)) <= kRoundingLimitPaise) roundOff += r;
    add(PurchasePostingAccount::RoundOff, p.PROffAcNo, p.PROffAcName, D, roundOff);
    for (double charge : {f.other, f.fright, f.packing})
        add(PurchasePostingAccount::Other, p.POtherAcNo, p.POtherAcName, D, charge);
    for (double tax : {f.igst, f.sgst, f.cgst, f.cess})
        add(PurchasePostingAccount::Tax, p.TaxAcNo, p.TaxAcName, D, tax);
    // The input tax of the goods sent back is given back.
    for (double tax : {f.sentBack.igst, f.sentBack.sgst, f.sentBack.cgst})
        add(PurchasePostingAccount::Tax, p.TaxAcNo, p.TaxAcName, C, tax);
    return out;
}

// A missing account is told once however many of its rows are due.
void tellGapOnce(Warnings& warnings, PurchasePostingAccount account) {
    const QString text = PostingAccountMissingText(account);
    if (!warnings.texts().contains(text)) warnings.add(text);
}

// The header's figures; the goods the bill sent back read from its saved
// return lines when no debit note is set off.
PurchasePostingFigures purchaseFiguresOf(const Db& db, const Header& h) {
    PurchasePostingFigures f;
    if (h.text("DRCRNO").isEmpty())
        f.sentBack = DocumentGstOf(db, kSavedPurchaseReturnLines, {h.text("Billno"), h.text("SR")});
    f.bamt = h.num("Bamt");
    f.samt = h.num("Samt");
    f.discAmt = h.num("DiscAmt");
    f.idiscAmt = h.num("IDISCAMT");
    f.other = h.num("Other");
    f.fright = h.num("Fright");
    f.packing = h.num("Packingcharge");
    f.igst = h.num("IGSTAMT");
    f.sgst = h.num("SGSTAMT");
    f.cgst = h.num("CGSTAMT");
    f.cess = h.num("CESSAMT");
    f.drcr = h.num("DRCR");
    return f;
}

}  // namespace

QStringList PurchasePostingGaps(const Parameters& params, const PurchasePostingFigures& f) {
    Warnings gaps;
    for (const ParameterRow& r : purchaseParameterRows(params, f))
        if (r.acno.isEmpty()) tellGapOnce(gaps, r.account);
    return gaps.texts();
}

void PostPurchaseLedger(const Db& db, UnitOfWork& outer, const Parameters& params,
                        const QString& billNo, Warnings& warnings) {
    const QString select = QStringLiteral(
        "SELECT Billno, SR, Vdate, Acno, Acname, PBillno, Bamt, Samt, DiscAmt, IDISCAMT, Other, "
        "Fright, Packingcharge, IGSTAMT, SGSTAMT, CGSTAMT, CESSAMT, DRCR, DRCRNO, Pamt_Type "
        "FROM Pur WHERE Billno = ? ORDER BY Vdate, id");
    auto rowsOf = [&](UnitOfWork& uow, const Header& h, DocumentRows& rows) {
        const QString pur = QString::fromLatin1(kPurAc.code);
        const QString cash = QString::fromLatin1(kPurCashAc.code);
        AccountBook book(db, {pur, cash});
        const QString purName = book.ensure(uow, kPurAc);
        const QString cashName = book.ensure(uow, kPurCashAc);
        const QString party = h.text("Acno");
        const QString partyName = h.partyName();
        const QString to = kToBill + h.text("PBillno");
        const QString by = kByBill + h.text("PBillno");
        const QString V = QStringLiteral("Purchase");
        const PurchasePostingFigures figures = purchaseFiguresOf(db, h);
        for (const ParameterRow& r : purchaseParameterRows(params, figures)) {
            if (r.acno.isEmpty()) {
                tellGapOnce(warnings, r.account);
                continue;
            }
            rows.add(QStringLiteral("PUR"), r.acno, r.acName, r.side, r.amount, party, partyName, V,
                     to);
        }
        rows.add(QStringLiteral("PUR"), party, partyName, C, h.num("Bamt"), pur, purName, V, by);
        // A debit note set off is used up on the party; goods sent back on
        // the bill give back their taxable value to purchases (their GST
        // went back to the tax account above), as the GST returns net them;
        // an amount set off without either goes against purchases.
        if (!h.text("DRCRNO").isEmpty())
            rows.add(QStringLiteral("PUR"), party, partyName, C, h.num("DRCR"), pur, purName, V,
                     by);
        else if (figures.sentBack.lines > 0)
            rows.add(QStringLiteral("PUR"), pur, purName, C, figures.sentBack.taxable, party,
                     partyName, V, to);
        else
            rows.add(QStringLiteral("PUR"), pur, purName, C, h.num("DRCR"), party, partyName, V,
                     to);
        rows.addClosing(QStringLiteral("PUR"), pur, purName, party, partyName, V, to);
        if (!isCredit(h.text("Pamt_Type")))
            addSettlement(rows, QStringLiteral("CASH"), party, partyName, D, h.num("Bamt"), cash,
                          cashName, QStringLiteral("PAYMENT"), to);
    };
    postDocument(db, outer, kPurchaseStatus, billNo, select, rowsOf);
}

void PostPurReturnLedger(const Db& db, UnitOfWork& outer, const Parameters& params,
                         const QString& returnNo, Warnings& warnings) {
    const QString select = QStringLiteral(
        "SELECT Billno, SR, Vdate, Acno, Acname, Bamt, TaxAmt, Other, Pamt_type FROM Purr WHERE "
        "Billno = ? ORDER BY Vdate, id");
    auto rowsOf = [&](UnitOfWork&, const Header& h, DocumentRows& rows) {
        const QString pur = QString::fromLatin1(kPurAc.code);
        const QString cash = QString::fromLatin1(kPurCashAc.code);
        const AccountBook book(db, {pur, cash});
        const QString purName = book.name(pur);
        const QString cashName = book.name(cash);
        const QString party = h.text("Acno");
        const QString partyName = h.partyName();
        const QString to = kToBill + h.text("Billno");
        const QString by = kByBill + h.text("Billno");
        const QString V = QStringLiteral("PurReturn");
        // Purchases give back the taxable value of the goods sent back, as
        // the GST returns net them.
        const double taxable =
            DocumentGstOf(db, kSavedPurchaseReturnLines, {h.text("Billno"), h.text("SR")}).taxable;
        double goods = taxable;
        // The input tax and the other charges go back to their accounts, as
        // the purchase takes them; an account the parameters leave empty is
        // told, and purchases take its figure (all of them without a
        // parameter row).
        const double tax = h.num("TaxAmt"), other = h.num("Other");
        const auto toAccount = [&](PurchasePostingAccount which, const QString& acno,
                                   const QString& acName, double amount, const QString& vtype) {
            if (Paise(amount) == 0) return;
            if (!params.rowFound || acno.trimmed().isEmpty()) {
                if (params.rowFound) tellGapOnce(warnings, which);
                goods += amount;
                return;
            }
            rows.add(QStringLiteral("PUR"), acno.trimmed(), acName, C, amount, party, partyName,
                     vtype, to);
        };
        toAccount(PurchasePostingAccount::Tax, params.TaxAcNo, params.TaxAcName, tax,
                  QStringLiteral("Purchase"));
        rows.add(QStringLiteral("PUR"), party, partyName, D, h.num("Bamt"), pur, purName, V, by);
        toAccount(PurchasePostingAccount::Other, params.POtherAcNo, params.POtherAcName, other, V);
        rows.addGoods(QStringLiteral("PUR"), pur, purName, C, goods, party, partyName, V, to);
        // What rounding the return to the rupee left goes to the round-off
        // account, as the purchase's does.
        if (params.rowFound) {
            const qint64 left = Paise(h.num("Bamt")) - Paise(tax) - Paise(taxable) - Paise(other);
            if (!params.PROffAcNo.trimmed().isEmpty())
                rows.addRounding(QStringLiteral("PUR"), params.PROffAcNo.trimmed(),
                                 params.PROffAcName, D, 0, party, partyName, V, to);
            else if (left != 0 && std::llabs(left) <= kRoundingLimitPaise)
                tellGapOnce(warnings, PurchasePostingAccount::RoundOff);
        }
        if (isCash(h.text("Pamt_type")))
            addSettlement(rows, QStringLiteral("CASH"), party, partyName, C, h.num("Bamt"), cash,
                          cashName, QStringLiteral("Received"), to);
    };
    postDocument(db, outer, kPurReturnStatus, returnNo, select, rowsOf);
}

// --- Renumbering ---------------------------------------------------------------

void RenumberLedgerRows(const Db& db, UnitOfWork& uow, const QString& status, const QString& oldNo,
                        const QString& newNo) {
    const QString from = oldNo.trimmed();
    const QString to = newNo.trimmed();
    if (from.compare(to, Qt::CaseInsensitive) == 0) return;
    uow.lock(LedgerPostingLocks(status));
    db.execCount(QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = ?"), {to, status});
    db.execCount(QStringLiteral("UPDATE LedTbl SET Billno = ? WHERE Billno = ? AND Sts = ?"),
                 {to, from, status});
}

// --- Actions of their own ---------------------------------------------------------

void TellPostingWarnings(Warnings& warnings) { warnings.show(kAppTitle, Icon::Critical); }

void PostLedgerAlone(const Db& db, const Parameters& params, const QString& status,
                     const QString& billNo) {
    Warnings warnings;
    RunAction(db, [&](UnitOfWork& uow) {
        warnings = Warnings();  // a run again after a deadlock says it once
        if (status == kSaleStatus)
            PostSaleLedger(db, uow, params, billNo, warnings);
        else if (status == kSaleReturnStatus)
            PostSaleReturnLedger(db, uow, params, billNo, warnings);
        else if (status == kPurchaseStatus)
            PostPurchaseLedger(db, uow, params, billNo, warnings);
        else if (status == kPurReturnStatus)
            PostPurReturnLedger(db, uow, params, billNo, warnings);
        else
            throw AppError(QStringLiteral("No posting for document kind ") + status);
    });
    TellPostingWarnings(warnings);
}
