#pragma once
// A day of vouchers for the voucher lists: on 20/04/2024 lines V0000001 -
// V0000006 (12 rows): a cash payment of 1500 to SUP1 allocated to P1, a cash
// receipt of 800 from CUS1 allocated to S1, a withdrawal of 2000 to RENT and
// a deposit of 1000 from CUS1 (both AAD0000001), a journal DISC Dr 100 / CUS1
// Cr 100 and a credit note of 200 to CUS1 by DISC; and a sale of CUS2 posted
// on 19/04/2024 (V0000007, 2 rows).
#include "accounts/voucher_list.h"
#include "voucher_fixture.h"

struct VoucherListFixture : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        addBanksAndExpenses();
        const QDate day = today;
        const QDate before(2024, 4, 19);
        // One cash or bank line: its book row and party row in the kind's order.
        auto line = [&](const acc::VoucherKind& k, const char* voucher, const char* vno,
                        const char* book, const char* bookName, const char* party,
                        const char* partyName, double amount, const char* narration) {
            acc::VoucherLineValues v;
            v.voucherNo = QString::fromLatin1(voucher);
            v.vno = QString::fromLatin1(vno);
            v.vdate = day;
            v.bookCode = QString::fromLatin1(book);
            v.bookName = QString::fromLatin1(bookName);
            v.partyCode = QString::fromLatin1(party);
            v.partyName = QString::fromLatin1(partyName);
            v.amount = amount;
            v.narration = QString::fromLatin1(narration);
            for (const acc::VoucherRow& r : acc::LineRows(k, v))
                acc::InsertVoucherRow(gCompanyConn, r);
        };
        line(acc::kCashPayment, "AAP0000001", "V0000001", "CASH", "CASH IN HAND", "SUP1",
             "SUPPLIER A", 1500, "RENT PAID");
        line(acc::kCashReceipt, "AAR0000001", "V0000002", "CASH", "CASH IN HAND", "CUS1",
             "CUSTOMER B", 800, "");
        line(acc::kBankWithdrawal, "AAD0000001", "V0000003", "BANK1", "STATE BANK", "RENT", "RENT",
             2000, "APRIL RENT");
        line(acc::kBankDeposit, "AAD0000001", "V0000004", "BANK1", "STATE BANK", "CUS1",
             "CUSTOMER B", 1000, "");
        // Single rows: the journal's two lines under one VNo, the note, the sale.
        auto single = [&](const char* vno, const char* acno, const char* name, char side,
                          double amount, const char* bcode, const char* sts, const char* vtype,
                          const char* billNo, const QDate& d) {
            acc::VoucherRow r;
            r.vno = QString::fromLatin1(vno);
            r.acno = QString::fromLatin1(acno);
            r.name = QString::fromLatin1(name);
            r.vmode = QString(QChar::fromLatin1(side));
            r.drAmt = side == 'D' ? amount : 0;
            r.crAmt = side == 'C' ? amount : 0;
            r.bcode = QString::fromLatin1(bcode);
            r.sts = QString::fromLatin1(sts);
            r.vtype = QString::fromLatin1(vtype);
            r.billNo = QString::fromLatin1(billNo);
            r.vdate = d;
            r.refDate = d;
            acc::InsertVoucherRow(gCompanyConn, r);
        };
        single("V0000005", "DISC", "DISCOUNT ALLOWED", 'D', 100, "JOUR", "A", "Jounral",
               "AAJ0000001", day);
        single("V0000005", "CUS1", "CUSTOMER B", 'C', 100, "JOUR", "A", "Jounral", "AAJ0000001",
               day);
        single("V0000006", "DISC", "DISCOUNT ALLOWED", 'D', 200, "JOUR", "C", "Jounral", "CC000001",
               day);
        single("V0000006", "CUS1", "CUSTOMER B", 'C', 200, "JOUR", "C", "Jounral", "CC000001", day);
        single("V0000007", "CUS2", "CUSTOMER D", 'D', 500, "SALE", "S", "Sale", "A000001", before);
        single("V0000007", "SALE", "SALES", 'C', 500, "SALE", "S", "Sale", "A000001", before);
        // The lines' allocations, and a workstation's allocation still waiting
        // under the payment's numbers.
        exec(
            "INSERT INTO Paym (SRNo, Billno, RECAMT, ACNO, Refno, ComputerName) VALUES "
            "('AAP0000001', 'P1', 1000, 'SUP1', 'V0000001', NULL), "
            "('AAP0000001', 'P2', 500, 'SUP1', 'V0000001', ''), "
            "('AAP0000001', 'P3', 50, 'SUP1', 'V0000001', 'TILL-9')");
        exec(
            "INSERT INTO Recv (SrNo, Billno, RECAMT, ACNO, RefNo) VALUES "
            "('AAR0000001', 'S1', 800, 'CUS1', 'V0000002'), "
            "('AAD0000001', 'S2', 1000, 'CUS1', 'V0000004')");
    }

    static acc::VoucherListFilter byKind(const char* kind, bool accountsOnly = false,
                                         const QString& text = QString()) {
        acc::VoucherListFilter f;
        f.by = acc::VoucherListBy::Kind;
        f.value = QString::fromLatin1(kind);
        f.accountsOnly = accountsOnly;
        f.text = text;
        return f;
    }
    static int ledgerRows(const char* where = "1 = 1") {
        return count(QStringLiteral("SELECT COUNT(*) FROM LedTbl WHERE %1")
                         .arg(QString::fromLatin1(where))
                         .toUtf8()
                         .constData());
    }
};
