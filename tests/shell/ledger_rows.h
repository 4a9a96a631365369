#pragma once
// A document's ledger rows as "ACNO side amount", in the order written; of
// one book when it is named.
#include <QStringList>

#include "db/app_context.h"

inline QStringList LedgerRows(const QString& bill, const QString& status,
                              const QString& book = QString()) {
    QString sql = QStringLiteral(
        "SELECT Acno, Vmode, DrAmt, CrAmt FROM LedTbl WHERE Billno = ? AND Sts = ?");
    QVariantList params{bill, status};
    if (!book.isEmpty()) {
        sql += QStringLiteral(" AND BCode = ?");
        params << book;
    }
    QStringList out;
    for (const QVariantList& r : gCompanyConn.rows(sql + QStringLiteral(" ORDER BY id"), params)) {
        const bool debit = r[1].toString() == QLatin1String("D");
        out << QStringLiteral("%1 %2 %3")
                   .arg(r[0].toString().trimmed(), r[1].toString(),
                        QString::number(debit ? r[2].toDouble() : r[3].toDouble(), 'f', 2));
    }
    return out;
}
