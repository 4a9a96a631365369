#include "admin/query_window.h"

#include <QStringList>

#include "reports/guarded_query.h"

QueryWindowCheck CheckQueryWindowText(const QString& text, Engine engine) {
    QueryWindowCheck r;
    const TypedCheck c = CheckTypedQuery(text, engine);
    if (c.ok()) {
        r.ok = true;
        r.statement = c.statement;
        return r;
    }
    if (c.firstWord == QLatin1String("DELETE"))
        r.message = QStringLiteral("INVALID QUERY !! DELETE QUERY NOT ALLOWED");
    else if (c.firstWord == QLatin1String("TRUNCATE"))
        r.message = QStringLiteral("INVALID QUERY!! TRUNCATE QUERY NOT ALLOWED");
    else if (c.refusal == TypedCheck::Refusal::Empty)
        r.message = QStringLiteral("Error : ") + c.reason;
    else if (c.refusal == TypedCheck::Refusal::NotSelect)
        r.message = QStringLiteral("INVALID QUERY !! ONLY SELECT QUERY ALLOWED");
    else
        // A second statement, a forbidden name …: the text says which.
        r.message = QStringLiteral("INVALID QUERY !! ") + c.reason;
    return r;
}

QString QueryWindowMaintenanceScript() {
    struct Line {
        const char *table, *column, *type;
    };
    static const Line lines[] = {
        {"PUR", "VDATE", "DATE"},           {"PUR", "PDATE", "DATE"},
        {"SLD", "VDATE", "DATE"},           {"SALE", "VDATE", "DATE"},
        {"SALR", "VDATE", "DATE"},          {"LEDTBL", "VDATE", "DATE"},
        {"LEDTBL", "REFDATE", "DATE"},      {"PURR", "VDATE", "DATE"},
        {"PSLIP", "VDATE", "DATE"},         {"PORD", "VDATE", "DATE"},
        {"LBILL", "VDATE", "DATE"},         {"LBILL", "INVTIME", "NVARCHAR(100)"},
        {"PURA", "VDATE", "DATE"},          {"RECV", "VDATE", "DATE"},
        {"RORDER", "ORDERDATE", "DATE"},    {"RSLD", "VDATE", "DATE"},
        {"SALEA", "VDATE", "DATE"},         {"SCHEME", "SFROM", "DATE"},
        {"SCHEME", "SUPTO", "DATE"},        {"SORD", "VDATE", "DATE"},
        {"ATEND", "VDATE", "DATE"},         {"ORD", "VDATE", "DATE"},
        {"PAYM", "VDATE", "DATE"},          {"PERFORMA", "VDATE", "DATE"},
        {"PSLIP", "PONO", "NVARCHAR(100)"}, {"SLD", "ICOMM", "FLOAT"},
        {"SLD", "SCOMM", "FLOAT"},          {"SLD", "IGSTRATE", "FLOAT"},
        {"SLD", "SGSTRATE", "FLOAT"},       {"SLD", "CGSTRATE", "FLOAT"},
        {"SLD", "IGSTAMT", "FLOAT"},        {"SLD", "SGSTAMT", "FLOAT"},
        {"SLD", "CGSTAMT", "FLOAT"},        {"tempSLD", "VDATE", "DATE"},
    };
    QString s;
    int n = 0;
    for (const Line& l : lines) {
        ++n;
        s += QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 %3")
                 .arg(QLatin1String(l.table), QLatin1String(l.column), QLatin1String(l.type));
        // Lines 26 to 33 were written without the closing ";".
        if (n < 26 || n > 33) s += QLatin1Char(';');
        s += QStringLiteral("\r\n");
    }
    return s;
}
