/*
 * Points the program's globals at a scratch company with a few bills, then restores backups of it
 * and compares them with the live databases. The constructor opens the company and sets the
 * globals before inserting rows, because the inserts run on gMainConn and gCompanyConn and use
 * gInstDir. The restore helpers build the backup's file name from the database name and Today(),
 * so a backup taken under a fixed clock must be restored under the same clock.
 */
#pragma once
// A company of the engine under test with a few sale lines, master rows and
// the context the backup call reads (Sql.txt lines, installation, company).
#include <QDir>
#include <QFile>

#include "backup_restore.h"
#include "common/clock.h"
#include "db/app_context.h"
#include "test_env.h"

struct BackupCompany {
    BackupCompany() {
        OpenScratchCompany(inst);
        gSqlTxt = inst.defaultSqlTxt();
        gSqlTxtRead = QStringLiteral("YES");
        gInstDir = QStringLiteral("A");
        gCompanyDb = inst.dbName(QStringLiteral("Co"));
        gMainConn.exec(QStringLiteral("INSERT INTO MComp (INSTDIR, Company, add1, Phone1, "
                                      "TBL_STAR) VALUES (?, ?, ?, ?, ?)"),
                       {gInstDir, QStringLiteral("Shree Stores"), QStringLiteral("Main Road"),
                        QStringLiteral("0221"), gCompanyDb});
        // Bills 1 to 3 get BAMT 100.5, 201 and 301.5, each with one line of quantity 1, 2 and 3.
        for (int i = 1; i <= 3; ++i) sale(i);
    }
    QString gCompanyDbName() const { return inst.dbName(QStringLiteral("Co")); }
    // Numbers 1 to 3 are taken by the constructor, so a test that adds a bill starts at 4.
    void sale(int n) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, BAMT) VALUES ('A', ?, ?, ?)"),
            {QString::number(n), SqlDateParam(QDate(2025, 4, 1)), 100.5 * n});
        gCompanyConn.exec(QStringLiteral("INSERT INTO Sld (Billno, Rec_Type, ICode, BHNO, Qnty, "
                                         "Free) VALUES (?, 'S', 'I1', 'B1', ?, 0)"),
                          {QString::number(n), n});
    }
    // The column goes into the SQL text because a placeholder can bind only a value, so pass a
    // plain PMeter column name. The row is inserted first when missing, as an UPDATE that matches
    // no row would leave the parameter unset without an error.
    void setParameter(const QString& column, const QVariant& value) {
        if (gMainConn
                .scalar(QStringLiteral("SELECT COUNT(*) FROM PMeter WHERE INSTDIR = ?"), {gInstDir})
                .toInt() == 0)
            gMainConn.exec(QStringLiteral("INSERT INTO PMeter (INSTDIR) VALUES (?)"), {gInstDir});
        gMainConn.exec(QStringLiteral("UPDATE PMeter SET %1 = ? WHERE INSTDIR = ?").arg(column),
                       {value, gInstDir});
    }
    // Every table of both sources in their restored copies, the rows of Sale,
    // Sld and MComp equal; empty when the backup is whole.
    QStringList restoreDifferences(const QString& folder, const QString& stem) {
        const QString day = Today().toString(QStringLiteral("yyyyMMdd"));
        // The stem keeps the two copies apart while both are open: "R1" gives R1M and R1m here,
        // R1C and R1c for the company.
        Db m = RestoreBackup(inst, QDir(folder).filePath(inst.mainDb() + "_" + day + ".BAK"),
                             stem + "M", stem + "m");
        Db c = RestoreBackup(inst, QDir(folder).filePath(gCompanyDb + "_" + day + ".BAK"),
                             stem + "C", stem + "c");
        QStringList out = TableCountDifferences(gMainConn, m) +
                          TableCountDifferences(gCompanyConn, c) +
                          RowDifferences(gMainConn, m, QStringLiteral("MComp")) +
                          RowDifferences(gCompanyConn, c, QStringLiteral("Sale")) +
                          RowDifferences(gCompanyConn, c, QStringLiteral("Sld"));
        m.close();
        c.close();
        return out;
    }
    // Shows whether a later backup replaced an earlier one: after sale(4) the count must be 4, and
    // a stale file would give 3.
    int restoredSales(const QString& folder, const QString& stem) {
        const QString day = Today().toString(QStringLiteral("yyyyMMdd"));
        Db c = RestoreBackup(inst, QDir(folder).filePath(gCompanyDb + "_" + day + ".BAK"), stem,
                             stem + "c");
        const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt();
        c.close();
        return n;
    }

    TestInstallation inst;
};

inline bool WriteFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(bytes);
    f.close();
    // This replaces the whole permission set, leaving group and others with no access.
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}
