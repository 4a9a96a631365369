/*
 * Fills the trading tables, posts each document once and leaves a ledger that tests can compare,
 * damage and post again. The document rows and then the parameters have to be in place before the
 * first posting, which is told only a status and a number. A test keeps what ledgerRows returns,
 * alters the rows with spoil, runs its re-posting and compares ledgerRows with what it kept.
 */
#pragma once
// Trading documents posted to the ledger for the re-posting tests: three sale
// bills on 12/04/2024 and two on 13/04, two purchases, twelve sale returns and
// a purchase return, each posted once as its save would.
#include <QSqlQuery>

#include "common/parameters.h"
#include "posting/ledger_posting.h"
#include "table_rows.h"
#include "voucher_fixture.h"

struct RepostFixture : VoucherFixture {
    Parameters params;

    void SetUp() override {
        VoucherFixture::SetUp();
        const char* sales[][2] = {{"S000000001", "2024-04-12"},
                                  {"S000000002", "2024-04-12"},
                                  {"S000000003", "2024-04-12"},
                                  {"S000000004", "2024-04-13"},
                                  {"S000000005", "2024-04-13"}};
        int n = 0;
        for (const auto& s : sales) {
            // Amounts run from 1000 to 1400 in steps of 100. The increment happens here, so n == 2
            // below picks the second bill: 1100, two taxes of 27.5, 1155 in all and 500 in
            // CASHAMT.
            const double samt = 1000 + 100 * n++;
            exec(
                "INSERT INTO Sale (Billno, Vdate, Acno, Acname, Samt, SGSTAMT, CGSTAMT, Bamt, "
                "CASHAMT) VALUES (?, ?, 'CUS1', 'CUSTOMER B', ?, ?, ?, ?, ?)",
                {s[0], s[1], samt, samt * 0.025, samt * 0.025, samt * 1.05, n == 2 ? 500 : 0});
        }
        exec(
            "INSERT INTO Pur (Billno, Vdate, Acno, Acname, PBillno, Samt, Bamt, Pamt_Type) VALUES "
            "('P1', '2024-04-02', 'SUP1', 'SUPPLIER A', 'INV-1', 800, 800, 'Credit'), "
            "('P2', '2024-04-18', 'SUP2', 'SUPPLIER C', 'INV-9', 450, 450, 'Cash')");
        // Figures differ from return to return, and odd numbers are Cash, even ones Credit. R0003
        // is 315: 300 and two taxes of 7.5.
        for (int i = 1; i <= 12; ++i)
            exec(
                "INSERT INTO SALR (Billno, Vdate, Acno, Acname, Bamt, SGSTAMT, CGSTAMT, Pamt_type) "
                "VALUES (?, '2024-04-15', 'CUS1', 'CUSTOMER B', ?, ?, ?, ?)",
                {returnNo(i), 105 * i, 2.5 * i, 2.5 * i, i % 2 ? "Cash" : "Credit"});
        exec(
            "INSERT INTO Purr (Billno, Vdate, Acno, Acname, Bamt, TaxAmt, Pamt_type) VALUES "
            "('U1', '2024-04-16', 'SUP1', 'SUPPLIER A', 118, 18, 'Credit')");
        params = LoadParameters(gMainConn, gInstDir);
        for (const auto& s : sales) post(kSaleStatus, QString::fromLatin1(s[0]));
        post(kPurchaseStatus, QStringLiteral("P1"));
        post(kPurchaseStatus, QStringLiteral("P2"));
        for (int i = 1; i <= 12; ++i) post(kSaleReturnStatus, returnNo(i));
        post(kPurReturnStatus, QStringLiteral("U1"));
    }

    static QString returnNo(int i) { return QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')); }

    void post(const QString& status, const QString& number) const {
        PostLedgerAlone(gCompanyConn, params, status, number);
    }

    // A document's rows as a posting leaves them, in the order written (the
    // serial number aside: every posting takes a new one).
    static QStringList ledgerRows(const QString& status, const QString& number) {
        QStringList out;
        // VNO is among the cells, so a re-posting that takes another voucher number shows up as a
        // difference.
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral(
                     "SELECT VNO, Vdate, Acno, Vmode, BCode, DrAmt, CrAmt, Narr1, Vtype, "
                     "Sacno FROM LedTbl WHERE Billno = ? AND Sts = ? ORDER BY id"),
                 {number, status})) {
            QStringList cells;
            // A dash keeps Null apart from an empty text and from 0 in the comparison.
            for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // A document's rows altered by hand: its first row's amount changed and
    // its last row gone.
    static void spoil(const QString& status, const QString& number) {
        // Both ids are read before either row changes. With a single row they are the same and
        // that row ends up deleted; with no rows both queries give Null, which becomes 0.
        const int first = gCompanyConn
                              .scalar(QStringLiteral("SELECT MIN(id) FROM LedTbl WHERE Billno = ? "
                                                     "AND Sts = ?"),
                                      {number, status})
                              .toInt();
        const int last = gCompanyConn
                             .scalar(QStringLiteral("SELECT MAX(id) FROM LedTbl WHERE Billno = ? "
                                                    "AND Sts = ?"),
                                     {number, status})
                             .toInt();
        // Raising both sides by 7 changes the texts ledgerRows returns, while the row's debit less
        // credit stays the same.
        gCompanyConn.exec(QStringLiteral("UPDATE LedTbl SET DrAmt = DrAmt + 7, CrAmt = CrAmt + 7 "
                                         "WHERE id = ?"),
                          {first});
        gCompanyConn.exec(QStringLiteral("DELETE FROM LedTbl WHERE id = ?"), {last});
    }
};
