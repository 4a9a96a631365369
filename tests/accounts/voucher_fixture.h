#pragma once
// A company in the year 01/04/2024 - 31/03/2025 on 20/04/2024 with its cash
// book, two suppliers and two customers.
#include <gtest/gtest.h>

#include "accounts/account_balance.h"
#include "accounts/bill_allocation.h"
#include "accounts/cash_voucher.h"
#include "accounts/voucher_rows.h"
#include "accounts/voucher_work.h"
#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "db/app_context.h"
#include "test_env.h"

struct VoucherFixture : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 20), QTime(11, 0))};
    const QString me = QStringLiteral("TILL-1");
    const QDate today{2024, 4, 20};

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A24001");
        gCompanyName = QStringLiteral("ARVIND STORES");
        gComputerName = me;
        gSqlTxtRead = QStringLiteral("YES");
        gFinYearFrom = QDate(2024, 4, 1);
        gFinYearUpto = QDate(2025, 3, 31);
        gMainConn.exec(
            QStringLiteral("INSERT INTO MComp (Company, Add1, INSTDIR) VALUES "
                           "('ARVIND STORES', 'MAIN ROAD', 'A24001')"));
        exec("DELETE FROM Head");
        exec(
            "INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType) VALUES "
            "('CASH', 'CASH IN HAND', 'Cash-in-Hand', 10000, NULL, NULL), "
            "('SUP1', 'SUPPLIER A', 'Sundry Creditors', NULL, 5000, 'S'), "
            "('SUP2', 'SUPPLIER C', 'Sundry Creditors', NULL, NULL, 'S'), "
            "('CUS1', 'CUSTOMER B', 'Sundry Debtors', 3000, NULL, 'C'), "
            "('CUS2', 'CUSTOMER D', 'Sundry Debtors', NULL, NULL, 'C')");
    }

    // Two bank books, an expense account and a discount account for the bank,
    // journal and note screens.
    static void addBanksAndExpenses() {
        exec(
            "INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType) VALUES "
            "('BANK1', 'STATE BANK', 'Bank Accounts', 50000, NULL, NULL), "
            "('HDFC', 'HDFC BANK', 'BANK', NULL, NULL, NULL), "
            "('RENT', 'RENT', 'InDirect Expenses', NULL, NULL, NULL), "
            "('DISC', 'DISCOUNT ALLOWED', 'InDirect Expenses', NULL, NULL, NULL)");
    }

    // Supplier A's credit purchase P1 of 700 and, waiting on this
    // workstation, the whole of the line's amount allocated to it.
    void allocateToPurchaseP1(const acc::VoucherLineEntry& e) const {
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
            "'2024-04-02', 'SUP1', 700, 'Credit')");
        const acc::AllocationLine line{
            e.voucherNo, e.vno, today, QStringLiteral("SUP1"), QStringLiteral("SUPPLIER A"),
            e.amount,    false};
        ASSERT_TRUE(std::holds_alternative<double>(
            acc::AddAllocation(gCompanyConn, acc::BillSide::Purchase, line, me, "P1", e.amount)));
    }

    // From now on a LedTbl row of the mode (VMode) fails as on a full disk;
    // name: the trigger's.
    static void failLedgerRowsOfMode(const QString& name, char vmode) {
        if (gCompanyConn.isPg()) {
            gCompanyConn.execDdl(
                QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.vmode = '%2' THEN RAISE EXCEPTION 'disk full'; END IF; "
                               "RETURN NEW; END $$")
                    .arg(name, QChar::fromLatin1(vmode)));
            gCompanyConn.execDdl(
                QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON ledtbl FOR EACH "
                               "ROW EXECUTE FUNCTION %1()")
                    .arg(name));
        } else {
            gCompanyConn.execDdl(
                QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON LedTbl WHEN NEW.Vmode = '%2' "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(name, QChar::fromLatin1(vmode)));
        }
    }

    static void exec(const char* sql, const QVariantList& v = {}) {
        gCompanyConn.exec(QString::fromUtf8(sql), v);
    }
    static QVariant value(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), v);
    }
    static int count(const char* sql, const QVariantList& v = {}) { return value(sql, v).toInt(); }
    static double num(const char* sql, const QVariantList& v = {}) {
        return NullVal(value(sql, v));
    }

    // A new line as the screen shows it: the proposed numbers, the cash book.
    acc::VoucherLineEntry entry(const acc::VoucherKind& k, const QString& party, double amount,
                                const QString& narration = QString()) const {
        acc::VoucherLineEntry e;
        e.voucherNo = acc::NextVoucherNumber(gCompanyConn, k);
        e.vno = ProposedVno(gCompanyConn);
        e.vdate = today;
        e.bookCode = QStringLiteral("CASH");
        e.bookName = QStringLiteral("CASH IN HAND");
        e.partyCode = party;
        e.amount = amount;
        e.narration = narration;
        return e;
    }
    // The voucher under that number as a screen holds it: a stored one
    // opened for change (its stamp first, then the workstation's copy), a
    // new one as it is.
    acc::DocumentHold openVoucher(const acc::VoucherKind& k, const QString& voucherNo,
                                  const QString& computer) const {
        acc::DocumentHold h = acc::VoucherHold(k);
        if (count("SELECT COUNT(*) FROM LedTbl WHERE Billno = ? AND Sts = 'A' AND Vtype = ?",
                  {voucherNo, QString::fromLatin1(k.vtype)}) > 0) {
            h.loaded = acc::ReadVoucherStamp(gCompanyConn, k, voucherNo);
            acc::OpenVoucherCopy(gCompanyConn, k, voucherNo, computer);
        }
        return h;
    }
    // A line added and saved, as a screen's Add then Save: the number saved
    // under, the line's number in the ledger and the number shown when
    // another workstation had taken it.
    struct SavedLine {
        QString voucherNo, vno, shownVoucherNo;
    };
    SavedLine add(const acc::VoucherKind& k, const acc::VoucherLineEntry& e,
                  const QString& computer = QString()) const {
        const QString who = computer.isEmpty() ? me : computer;
        acc::DocumentHold hold = openVoucher(k, e.voucherNo, who);
        const auto r = acc::AddVoucherLine(gCompanyConn, k, e, who);
        if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) {
            ADD_FAILURE() << "refused: " << no->text.toStdString();
            return {};
        }
        return save(k, e.voucherNo, who, hold);
    }
    SavedLine save(const acc::VoucherKind& k, const QString& shown, const QString& computer,
                   acc::DocumentHold& hold) const {
        const acc::SavedVoucher s =
            acc::SaveWorkingVoucher(gCompanyConn, k, shown, computer, &hold);
        const QString vno =
            value(
                "SELECT VNO FROM LedTbl WHERE Billno = ? AND Sts = 'A' AND Vtype = ? ORDER BY "
                "id DESC LIMIT 1",
                {s.voucherNo, QString::fromLatin1(k.vtype)})
                .toString();
        return {s.voucherNo, vno, s.shownVoucherNo};
    }
    static QString refusalText(const std::variant<acc::AddedLine, acc::VoucherRefusal>& r) {
        const auto* no = std::get_if<acc::VoucherRefusal>(&r);
        return no ? no->text : QStringLiteral("added");
    }
};
