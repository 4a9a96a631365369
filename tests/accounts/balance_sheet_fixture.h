#pragma once
// The ledger reports' company with its stock, and the balance sheet and
// group detail read as the screens read them.
#include <QVariant>

#include "accounts/balance_sheet.h"
#include "final_accounts_fixture.h"

struct BalanceSheetFixture : FinalAccountsFixture {
    // The books as the fixture made them, after a case changed them.
    static void restoreBooks() {
        exec("DELETE FROM Head");
        exec("DELETE FROM LedTbl");
        for (const Account& a : accounts())
            addAccount(QString::fromLatin1(a.acno), QString::fromLatin1(a.name),
                       QString::fromLatin1(a.group), a.dr, a.cr);
        postDocuments();
        exec("UPDATE Grp SET AcSide = 'CR' WHERE GName = 'Sundry Creditors'");
    }

    static ReportGrid sheetOn(const QDate& day, double opening = 0, double closing = 0,
                              const Db& db = gCompanyConn) {
        ReportCriteria c;
        c.upto = day;
        return RunReportNow(acc::BalanceSheetLoader(opening, closing), c, db);
    }
    static ReportGrid detailOf(const QString& group, const QDate& day) {
        ReportCriteria c;
        c.name = group;
        c.upto = day;
        return RunReportNow(acc::LoadGroupDetail, c, gCompanyConn);
    }
    // The rows from 1 as "col1|col2|col3|col4" (the columns shown).
    static QStringList shownRows(const ReportGrid& g, int lastCol) {
        QStringList out;
        for (int r = 1; r < g.rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= lastCol; ++c) cells << g.text(r, c);
            out << cells.join('|');
        }
        return out;
    }
    // The sheet's row holding the label in column 1 or 3, or -1.
    static int rowOf(const ReportGrid& g, const QString& label) {
        for (int r = 1; r < g.rowCount(); ++r)
            if (g.text(r, 1) == label || g.text(r, 3) == label) return r;
        return -1;
    }
};
