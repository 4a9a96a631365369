/*
 * Validates cheque entries, stores them in CHPrint with a serial and the amount in words, and
 * lists or deletes them again. A check hands back a refusal that names the box to focus, so a
 * screen can ask before storing, while AddCheque runs the same checks itself and turns a refusal
 * into an AppError. The serial preview and the serial taken on storing share one numbering
 * description, so they follow the same series.
 */
#include "accounts/cheque_register.h"

#include "common/amount_words.h"
#include "common/figure_limits.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"

namespace acc {

namespace {
VoucherRefusal chequeRefusal(const char* text, const char* focus) {
    return {QString::fromLatin1(text), kAppTitle, QString::fromLatin1(focus)};
}
QString chequeDateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

DocumentNumbering ChequeNumbering() {
    DocumentNumbering n;
    n.table = QStringLiteral("CHPrint");
    n.prefix = QStringLiteral("C");
    n.width = 5;
    n.numberColumn = QStringLiteral("SrNo");
    n.seriesColumn.clear();  // the table holds one series
    return n;
}

QString NextChequeSerial(const Db& db) { return NextDocumentNumber(db, ChequeNumbering()); }

std::optional<VoucherRefusal> ChequeBankRefusal(const QString& bank) {
    if (bank.trimmed().isEmpty()) return chequeRefusal("Invalid Bank!!", "txtBank");
    return std::nullopt;
}

// Stops at the first failing check. AddCheque dereferences both dates and the amount without
// testing them again, so an entry that passes here must hold all three.
std::optional<VoucherRefusal> ChequeRefusal(const ChequeEntry& e) {
    if (auto no = ChequeBankRefusal(e.bank)) return no;
    if (e.payee.trimmed().isEmpty()) return chequeRefusal("Invalid Party !!", "txtAccount");
    if (!e.entryDate || !e.entryDate->isValid())
        return chequeRefusal("Invalid Date !!", "txtVdate");
    if (!e.chequeDate || !e.chequeDate->isValid())
        return chequeRefusal("Invalid Date !!", "txtChdate");
    // An amount no cheque carries (not a number, or beyond what a column holds)
    // is refused as one of 0 is.
    if (!e.amount || *e.amount <= 0 || !FiniteAmount(*e.amount))
        return chequeRefusal("Invalid Amount !!", "txtAmount");
    return std::nullopt;
}

QString ChequeWords(double amount) { return AmountInWordsToPaisa(amount); }

// The refusal is thrown before the action starts, so a bad entry uses up no serial. Taking the
// number and inserting the row share one unit of work.
AddedCheque AddCheque(const Db& db, const ChequeEntry& e) {
    if (const auto no = ChequeRefusal(e)) throw AppError(no->text);
    const DocumentNumbering n = ChequeNumbering();
    return RunAction(db, [&](UnitOfWork& uow) {
        AddedCheque out;
        out.serial = TakeDocumentNumber(db, uow, n, e.serial, QString(), {});
        // Compared with the trimmed text, so blanks typed around the shown serial do not count as
        // a change.
        out.renumbered = out.serial != e.serial.trimmed();
        // Dates go in as dd/MM/yyyy text, and the words are derived from the same amount as the
        // figure, so the two agree.
        db.exec(QStringLiteral("INSERT INTO CHPrint (SrNo, Vdate, AcName, ChDate, Amount, InWords, "
                               "CHNO, ACPAYEE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {out.serial, chequeDateText(*e.entryDate), e.payee.trimmed(),
                 chequeDateText(*e.chequeDate), PlainNumber(*e.amount), ChequeWords(*e.amount),
                 e.chequeNo.trimmed(), e.accountPayee ? kAccountPayee : QString()});
        return out;
    });
}

// Serials are sorted as text, which matches their numeric order because the digits are padded to a
// fixed width: C00010 comes before C00009 here. The id settles rows that share a serial.
QList<ChequeRow> ListCheques(const Db& db) {
    QList<ChequeRow> out;
    for (const auto& r :
         db.rows(QStringLiteral("SELECT SrNo, AcName, CHNO, ChDate, Amount, ACPAYEE "
                                "FROM CHPrint ORDER BY SrNo DESC, id DESC")))
        out << ChequeRow{NullText(r.value(0)), NullText(r.value(1)), NullText(r.value(2)),
                         NullText(r.value(3)), NullText(r.value(4)), NullText(r.value(5))};
    return out;
}

void DeleteCheque(const Db& db, const QString& serial) {
    RunAction(db, [&](UnitOfWork&) {
        db.exec(QStringLiteral("DELETE FROM CHPrint WHERE SrNo = ?"), {serial.trimmed()});
    });
}

// Compared as text after trimming, so " 2 " is known but "02" gives nothing.
std::optional<QString> ChequeTemplate(const QString& format) {
    const QString f = format.trimmed();
    if (f.isEmpty() || f == QLatin1String("1")) return QStringLiteral("Cheque.rpt");
    if (f == QLatin1String("2")) return QStringLiteral("Cheque1.rpt");
    if (f == QLatin1String("3")) return QStringLiteral("Cheque2.rpt");
    if (f == QLatin1String("4")) return QStringLiteral("Cheque3.rpt");
    return std::nullopt;
}

}  // namespace acc
