#pragma once
// A company's first month of books for the ledger reports: ANAND STORES,
// year 01/04/2024 - 31/03/2025, the standard groups, 14 accounts with their
// openings and 11 documents posted in April and May 2024 (sales, a sale
// return, a purchase and its return, payments, a withdrawal, a receipt and
// two journals).
//
// Balances on 31/03/2025: CASH 11490 Dr, BANK 38500 Dr, C001 8720 Dr,
// C002 1100 Cr, S001 8350 Cr, CAP 60000 Cr, SALE 4300 Cr, PUR 1700 Dr,
// SGSTS and CGSTS 405 Cr, RENT 1500 Dr, ELEC 400 Dr, COMM 100 Cr, FRT 150 Dr.
#include <gtest/gtest.h>

#include <QMap>

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "test_env.h"

struct LedgerFixture : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2025, 3, 31), QTime(18, 0))};

    struct Account {
        const char *acno, *name, *group;
        double dr, cr;
    };
    static const QList<Account>& accounts() {
        static const QList<Account> a{
            {"CASH", "CASH IN HAND", "Cash-in-Hand", 12000, 0},
            {"BANK", "BANK ACCOUNT", "Bank Accounts", 40000, 0},
            {"C001", "RAVI TRADERS", "Sundry Debtors", 5000, 0},
            {"C002", "MEHTA & SONS", "Sundry Debtors", 0, 1200},
            {"S001", "KISAN AGENCIES", "Sundry Creditors", 0, 8000},
            {"CAP", "PROPRIETOR CAPITAL", "Capital Account", 0, 60000},
            {"SALE", "SALE ACCOUNT", "Sales Accounts", 0, 0},
            {"PUR", "PURCHASE A/C", "Purchase Accounts", 0, 0},
            {"SGSTS", "SGST SALE  A/C", "Current Liabilities", 0, 0},
            {"CGSTS", "CGST SALE  A/C", "Current Liabilities", 0, 0},
            {"RENT", "SHOP RENT", "Indirect Expenses", 0, 0},
            {"ELEC", "ELECTRICITY", "Indirect Expenses", 0, 0},
            {"COMM", "COMMISSION RECEIVED", "InDirect Incomes", 0, 0},
            {"FRT", "FREIGHT INWARD", "Direct Expenses", 0, 0}};
        return a;
    }
    static QString nameOf(const QString& acno) {
        for (const Account& a : accounts())
            if (acno == QLatin1String(a.acno)) return QString::fromLatin1(a.name);
        return {};
    }

    void SetUp() override {
        OpenScratchCompany(inst);
        gInstDir = QStringLiteral("A24001");
        gCompanyName = QStringLiteral("ANAND STORES");
        gCompanyAdd1 = QStringLiteral("12 STATION ROAD");
        gCompanyAdd2 = QString();
        gFinYearFrom = QDate(2024, 4, 1);
        gFinYearUpto = QDate(2025, 3, 31);
        exec("DELETE FROM Head");
        exec("DELETE FROM LedTbl");
        for (const Account& a : accounts())
            exec("INSERT INTO Head (Acno, AcName, GName, Dr, Cr) VALUES (?, ?, ?, ?, ?)",
                 {QString::fromLatin1(a.acno), QString::fromLatin1(a.name),
                  QString::fromLatin1(a.group), a.dr == 0 ? QVariant() : QVariant(a.dr),
                  a.cr == 0 ? QVariant() : QVariant(a.cr)});
        postDocuments();
    }

    // One posted row: side 'D' or 'C', the other account's code (empty: none).
    static void post(QDate day, const char* vno, const char* billno, const char* sts,
                     const char* vtype, const char* acno, char side, double amount,
                     const char* sacno = "") {
        const QString other = QString::fromLatin1(sacno);
        exec(
            "INSERT INTO LedTbl (VNO, Vdate, Acno, Name, Vmode, DrAmt, CrAmt, Sacno, SAcName, "
            "Vtype, Billno, Sts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {QString::fromLatin1(vno), SqlDateParam(day), QString::fromLatin1(acno),
             nameOf(QString::fromLatin1(acno)), QString(QChar::fromLatin1(side)),
             side == 'D' ? amount : 0.0, side == 'C' ? amount : 0.0,
             other.isEmpty() ? QVariant() : QVariant(other),
             other.isEmpty() ? QVariant() : QVariant(nameOf(other)), QString::fromLatin1(vtype),
             QString::fromLatin1(billno), QString::fromLatin1(sts)});
    }

    static void postDocuments() {
        const QDate d5(2024, 4, 5), d10(2024, 4, 10), d12(2024, 4, 12), d15(2024, 4, 15),
            d18(2024, 4, 18), d20(2024, 4, 20), d22(2024, 4, 22), d25(2024, 4, 25),
            d28(2024, 4, 28), d30(2024, 4, 30), m3(2024, 5, 3);
        post(d5, "V0000001", "S1", "S", "Sale", "C001", 'D', 4720, "SALE");
        post(d5, "V0000001", "S1", "S", "Sale", "SALE", 'C', 4000, "C001");
        post(d5, "V0000001", "S1", "S", "Sale", "SGSTS", 'C', 360, "C001");
        post(d5, "V0000001", "S1", "S", "Sale", "CGSTS", 'C', 360, "C001");
        post(d10, "V0000002", "S2", "S", "Sale", "C002", 'D', 590, "SALE");
        post(d10, "V0000002", "S2", "S", "Sale", "SALE", 'C', 500, "C002");
        post(d10, "V0000002", "S2", "S", "Sale", "SGSTS", 'C', 45, "C002");
        post(d10, "V0000002", "S2", "S", "Sale", "CGSTS", 'C', 45, "C002");
        post(d10, "V0000002", "S2", "S", "Received", "C002", 'C', 590, "CASH");
        post(d10, "V0000002", "S2", "S", "Received", "CASH", 'D', 590, "C002");
        post(d12, "V0000003", "P1", "P", "Purchase", "PUR", 'D', 2000, "S001");
        post(d12, "V0000003", "P1", "P", "Purchase", "S001", 'C', 2000, "PUR");
        post(d15, "V0000004", "X1", "X", "Sale", "SALE", 'D', 200, "C001");
        post(d15, "V0000004", "X1", "X", "Sale", "C001", 'C', 200, "SALE");
        post(d18, "V0000005", "U1", "U", "PurReturn", "S001", 'D', 300, "PUR");
        post(d18, "V0000005", "U1", "U", "PurReturn", "PUR", 'C', 300, "S001");
        post(d20, "V0000006", "AAP0000001", "A", "Payment", "CASH", 'C', 1500, "S001");
        post(d20, "V0000006", "AAP0000001", "A", "Payment", "S001", 'D', 1500, "CASH");
        post(d22, "V0000007", "AAD0000001", "A", "Withdrawal", "RENT", 'D', 1500, "BANK");
        post(d22, "V0000007", "AAD0000001", "A", "Withdrawal", "BANK", 'C', 1500, "RENT");
        post(d25, "V0000008", "AAR0000001", "A", "Received", "CASH", 'D', 800, "C001");
        post(d25, "V0000008", "AAR0000001", "A", "Received", "C001", 'C', 800, "CASH");
        post(d28, "V0000009", "AAJ0000001", "A", "Jounral", "FRT", 'D', 150);
        post(d28, "V0000009", "AAJ0000001", "A", "Jounral", "S001", 'C', 150);
        post(d30, "V0000010", "AAJ0000002", "A", "Jounral", "C002", 'D', 100);
        post(d30, "V0000010", "AAJ0000002", "A", "Jounral", "COMM", 'C', 100);
        post(m3, "V0000011", "AAP0000002", "A", "Payment", "CASH", 'C', 400, "ELEC");
        post(m3, "V0000011", "AAP0000002", "A", "Payment", "ELEC", 'D', 400, "CASH");
    }

    // A workstation's balanced two-row vouchers W<w>-<n> in July 2024, each
    // in its own transaction on its connection (the concurrency checks).
    static void postBalancedVouchers(const Db& c, int w, int vouchers) {
        const char* accounts[] = {"CASH", "SALE", "RENT", "BANK", "C001", "S001"};
        for (int v = 0; v < vouchers; ++v) {
            const double amount = 10.01 * (v + 1) + w * 0.37;
            UnitOfWork uow(c);
            for (int side = 0; side < 2; ++side)
                c.exec(QStringLiteral(
                           "INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, DrAmt, CrAmt, Sts) VALUES "
                           "(?, ?, ?, ?, ?, ?, 'A')"),
                       {QStringLiteral("W%1-%2").arg(w).arg(v),
                        SqlDateParam(QDate(2024, 7, 1 + v % 28)),
                        QString::fromLatin1(accounts[(w + v + side * 3) % 6]),
                        QString::fromLatin1(side == 0 ? "D" : "C"), side == 0 ? amount : 0.0,
                        side == 1 ? amount : 0.0});
            uow.commit();
        }
    }

    static void exec(const char* sql, const QVariantList& v = {}) {
        gCompanyConn.exec(QString::fromUtf8(sql), v);
    }
    static QVariant value(const char* sql, const QVariantList& v = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), v);
    }
};
