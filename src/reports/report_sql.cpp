#include "reports/report_sql.h"

#include "common/document_number.h"

SqlPart PeriodSql(const QString& column, const QDate& from, const QDate& upto) {
    return {QStringLiteral("%1 >= ? AND %1 <= ?").arg(column),
            {SqlDateParam(from), SqlDateParam(upto)}};
}

SqlPart MonthOfYearSql(const QString& column, int year, int month) {
    // A range, not month and year of the column: the date index serves it.
    const QDate first(year, month, 1);
    return PeriodSql(column, first, first.addMonths(1).addDays(-1));
}

QString NetLineValueSql(const QString& line, const QString& header, NetNulls nulls) {
    const bool zero = nulls == NetNulls::AsZero;
    auto pct = [&](const QString& column) {
        return zero ? QStringLiteral("COALESCE(%1, 0)").arg(column) : column;
    };
    const QString total = line + QStringLiteral(".Total");
    const QString disc = pct(line + QStringLiteral(".Disc"));
    const QString rate = pct(header + QStringLiteral(".DiscRate"));
    const QString idisc = pct(line + QStringLiteral(".IDISC"));
    // Each discount takes its percent of what the one before left.
    const QString g = QStringLiteral("(%1 - %1 * %2 * 0.01)").arg(total, disc);
    const QString h = QStringLiteral("(%1 - %1 * %2 * 0.01)").arg(g, rate);
    return QStringLiteral("(%1 - %1 * %2 * 0.01)").arg(h, idisc);
}

QString DocumentMobileSql(const QString& doc, const QString& head) {
    return QStringLiteral(
               "CASE WHEN TRIM(COALESCE(%1.MOBILE, '')) <> '' THEN %1.MOBILE "
               "ELSE COALESCE(%2.MNO, '') END")
        .arg(doc, head);
}

QString DocumentCustomerSql(const QString& doc) {
    return QStringLiteral(
               "CASE WHEN TRIM(COALESCE(%1.CUSTNAME, '')) <> '' THEN %1.CUSTNAME "
               "ELSE %1.ACNAME END")
        .arg(doc);
}

namespace {

// The document header of the line's number and series exists.
QString countedHeaderSql(const QString& table, const QString& line) {
    // table comes from the program's own list below, never from input.
    return QStringLiteral(
               "EXISTS (SELECT 1 FROM %1 cl_h WHERE cl_h.Billno = %2.Billno AND "
               "cl_h.SR = %2.SR)")
        .arg(table, line);
}

}  // namespace

SqlPart CountedLinesSql(LineKind kind, const QString& line, const QString& joinedHeader) {
    const QString recType = QStringLiteral("%1.Rec_Type = ?").arg(line);
    // Sale-side lines of a saved bill are stamped counter "B"; the billing
    // screens' working lines and their copies carry a counter number.
    const QString billLine = QStringLiteral("%1.COUNTERNO = ?").arg(line);
    const QString bill = QStringLiteral("B");
    // Working lines of the purchase side and of sale returns carry their
    // workstation until the save clears it.
    const QString savedLine = SavedLineSql(line.toLatin1().constData());
    if (!joinedHeader.isEmpty()) {
        // The join already holds the saved header: only the line marks remain.
        switch (kind) {
            case LineKind::Sale:
                return {QStringLiteral("%1 AND %2").arg(recType, billLine), {QStringLiteral("S"), bill}};
            case LineKind::SaleReturn:
                return {QStringLiteral("%1 AND %2").arg(recType, savedLine), {QStringLiteral("L")}};
            case LineKind::Purchase:
                return {QStringLiteral("%1 AND %2").arg(recType, savedLine), {QStringLiteral("P")}};
            case LineKind::PurchaseReturn:
                return {QStringLiteral("%1 AND %2").arg(recType, savedLine), {QStringLiteral("R")}};
        }
    }
    switch (kind) {
        case LineKind::Sale:
            return {QStringLiteral("%1 AND %2 AND %3")
                        .arg(recType, billLine, countedHeaderSql(QStringLiteral("Sale"), line)),
                    {QStringLiteral("S"), bill}};
        case LineKind::SaleReturn:
            // A saved return's saved lines (another workstation's unsaved lines
            // under its number are not); goods taken back on a bill are the
            // bill's "B" lines.
            return {QStringLiteral("%1 AND ((%5 AND %2) OR (%3 AND %4))")
                        .arg(recType, countedHeaderSql(QStringLiteral("SalR"), line), billLine,
                             countedHeaderSql(QStringLiteral("Sale"), line), savedLine),
                    {QStringLiteral("L"), bill}};
        case LineKind::Purchase:
            return {QStringLiteral("%1 AND %2 AND %3")
                        .arg(recType, savedLine, countedHeaderSql(QStringLiteral("Pur"), line)),
                    {QStringLiteral("P")}};
        case LineKind::PurchaseReturn:
            // A debit note's lines, and goods sent back on a purchase bill.
            return {QStringLiteral("%1 AND %2 AND (%3 OR %4)")
                        .arg(recType, savedLine, countedHeaderSql(QStringLiteral("Purr"), line),
                             countedHeaderSql(QStringLiteral("Pur"), line)),
                    {QStringLiteral("R")}};
    }
    return {};
}
