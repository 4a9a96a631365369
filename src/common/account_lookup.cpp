/*
 * Looks the name up trimmed; among accounts sharing it the lowest id wins.
 */
#include "common/account_lookup.h"

#include "common/nulls.h"

QString GetAcNo(const Db& companyDb, const QString& acName) {
    return NullText(companyDb.scalar(
        QStringLiteral("SELECT Acno FROM Head WHERE AcName = ? ORDER BY id LIMIT 1"),
        {acName.trimmed()}));
}
