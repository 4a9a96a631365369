/*
 * Checks a bank line before it goes to the shared voucher writing, and reads the working rows back
 * in two shapes. Adding and updating both pass through the same checks and write only when these
 * return no refusal. For the list both rows of each line are read; for editing, the party row
 * alone is enough, since it also names the bank. PartySide decides which amount column and which
 * box belong to the party. Nothing is kept between calls: the rows live in LedWork, selected by
 * computer name, voucher number and type.
 */
#include "accounts/bank_voucher.h"

#include "accounts/account_balance.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"

namespace acc {

namespace {

VoucherRefusal bankRefusal(const char* text, const QString& focus) {
    return VoucherRefusal{QString::fromLatin1(text), kAppTitle, focus};
}

}  // namespace

// These names must match the object names given in the screen, where amountBox() makes the same
// choice by PartySide.
QString BankAmountBox(const VoucherKind& k) {
    return PartySide(k) == 'D' ? QStringLiteral("txtDrAmt") : QStringLiteral("txtCrAmt");
}

QString BankAllocationBook(const VoucherKind& k) {
    return k.billSide == BillSide::Sale ? QStringLiteral("BANK-RECEIPT") : QString();
}

std::optional<VoucherRefusal> BankLineRefusal(const Db& db, const VoucherKind& k,
                                              const VoucherLineEntry& e) {
    const QString bank = e.bookCode.trimmed();
    const QString party = e.partyCode.trimmed();
    // A code no account has would stand in no statement.
    if (!AccountNameOf(db, bank))
        return bankRefusal("Invalid Bank Code !!", QStringLiteral("txtBankName"));
    if (!AccountNameOf(db, party))
        return bankRefusal("Invalid Account Code !!", QStringLiteral("txtAccountName"));
    // Compared without regard to case, so ab1 and AB1 are one account. This comes after both
    // look-ups, so an unknown code entered twice is reported as an invalid bank code.
    if (party.compare(bank, Qt::CaseInsensitive) == 0)
        return bankRefusal("Invalid Account !!", QStringLiteral("txtAccountName"));
    if (!ValidLineAmount(e.amount)) return bankRefusal("Invalid Amount !!", BankAmountBox(k));
    if (e.refNo.trimmed().isEmpty())
        return VoucherRefusal{QStringLiteral("Invalid Cheque No !!"), CompanyTitle(),
                              QStringLiteral("txtRefno")};
    // The date check comes last and its answer is passed on as it is; no value means the line may
    // be written.
    return VoucherDateRefusal(e.vdate);
}

std::variant<AddedLine, VoucherRefusal> AddBankLine(const Db& db, const VoucherKind& k,
                                                    const VoucherLineEntry& e,
                                                    const QString& computer) {
    if (auto r = BankLineRefusal(db, k, e)) return *r;
    return WriteVoucherLine(db, k, e, computer);
}

std::optional<VoucherRefusal> UpdateBankLine(const Db& db, const VoucherKind& k,
                                             const VoucherLineEntry& e, const QString& computer) {
    if (auto r = BankLineRefusal(db, k, e)) return r;
    RewriteVoucherLine(db, k, e, computer);
    return std::nullopt;
}

BankVoucher LoadBankVoucher(const Db& db, const VoucherKind& k, const QString& voucherNo,
                            const QString& computer) {
    BankVoucher out;
    // Summed in whole paise, so that adding many amounts gathers no rounding error. Debits of 1000
    // and 500 make 150000 paise, shown as "1500 Cr".
    qint64 debits = 0;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT Acno, Name, CrAmt, DrAmt, Narr1, VNO, VID, Vdate FROM "
                                "LedWork WHERE ComputerName = ? AND Billno = ? AND Sts = 'A' AND "
                                "Vtype = ? ORDER BY id"),
                 {computer, voucherNo.trimmed(), QString::fromLatin1(k.vtype)})) {
        BankVoucherRow row;
        row.acno = NullText(r.at(0)).trimmed();
        row.name = NullText(r.at(1));
        row.crAmt = NullVal(r.at(2));
        row.drAmt = NullVal(r.at(3));
        row.narration = NullText(r.at(4));
        row.vno = NullText(r.at(5)).trimmed();
        row.vid = static_cast<int>(NullVal(r.at(6)));
        row.vdate = StoredDate(r.at(7));
        debits += Paise(row.drAmt);
        out.rows << row;
    }
    if (!out.rows.isEmpty())
        out.totalHeading = PlainNumber(static_cast<double>(debits) / 100.0) + QStringLiteral(" Cr");
    return out;
}

std::optional<VoucherLineEntry> LoadBankLine(const Db& db, const VoucherKind& k,
                                             const QString& voucherNo, const QString& vno,
                                             const QString& computer) {
    // Both rows of a line share its VNO. The Vmode condition picks the party's row, so opening the
    // line from the bank's row gives the same entry.
    const char party = PartySide(k);
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT Billno, VNO, Vdate, Name, Acno, DrAmt, CrAmt, SAcName, Sacno, "
                       "Refno, RefDate, Narr1 FROM LedWork WHERE ComputerName = ? AND Billno = ? "
                       "AND Vtype = ? AND VNO = ? AND Sts = 'A' AND Vmode = ? ORDER BY id LIMIT 1"),
        {computer, voucherNo.trimmed(), QString::fromLatin1(k.vtype), vno.trimmed(),
         QString(QChar::fromLatin1(party))});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    VoucherLineEntry e;
    e.voucherNo = NullText(r.at(0)).trimmed();
    e.vno = NullText(r.at(1)).trimmed();
    e.vdate = StoredDate(r.at(2));
    e.partyName = NullText(r.at(3));
    e.partyCode = NullText(r.at(4)).trimmed();
    // The amount is taken from the column of the party's own side, the same side the query
    // selected.
    e.amount = party == 'D' ? NullVal(r.at(5)) : NullVal(r.at(6));
    e.bookName = NullText(r.at(7));
    e.bookCode = NullText(r.at(8)).trimmed();
    e.refNo = NullText(r.at(9));
    e.refDate = StoredDate(r.at(10));
    e.narration = NullText(r.at(11));
    return e;
}

}  // namespace acc
