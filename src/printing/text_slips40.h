#pragma once
// What the 40-column slips (the sale return note and the order slip) share
// beyond the document frame: their heading block, the item heading, the
// total lines and the closing block.
#include <QString>

#include "common/text_format.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"

// A blank line, the installation's heading, the company lines and the slip's
// title, ruled off from each other, and a blank line.
inline void WriteSlipHeading40(const QString& heading, const CompanyLines& company,
                               const QString& title) {
    ReportStream& s = gReportStream;
    const QString rule = CondensedRule(40);
    s.writeLine();
    WriteCentredLine(kSI + heading + kDC2, 40);
    s.writeLine(rule);
    WriteCompanyLines(company, true);
    s.writeLine(rule);
    WriteCentredLine(kSI + title + kDC2, 40);
    s.writeLine(rule);
    s.writeLine();
}

// The item heading between two rules.
inline void WriteRuledItemHeading40() {
    ReportStream& s = gReportStream;
    s.writeLine(CondensedRule(40));
    s.writeLine(ItemHeading40());
    s.writeLine(CondensedRule(40));
}

// SI, "Items " and the count in 16, "Total    :" in 11, the amount "#0.00"
// right in 12, DC2.
inline QString ItemsTotalLine40(qsizetype items, double amount) {
    return kSI + LeftIn(QStringLiteral("Items ") + QString::number(items), 16) +
           LeftIn(QStringLiteral("Total    :"), 11) +
           RightIn(FormatNumber(amount, QStringLiteral("#0.00")), 12) + kDC2;
}

// An amount line under the total: label in 11 after 17 blanks, amount in 12.
inline QString AmountLine40(const QString& label, double amount) {
    return kSI + Blanks(17) + LeftIn(label, 11) +
           RightIn(FormatNumber(amount, QStringLiteral("#0.00")), 12) + kDC2;
}

// The bill message between star lines, the blank lines and the form feed.
inline void WriteSlipEnd40(const QString& billMessage, int blankLines) {
    WriteStarLine();
    WriteCentredLine(FirstOf(billMessage, 39), 40, kSI + kDC2);
    WriteStarLine();
    gReportStream.writeBlankLines(blankLines);
    gReportStream.writeLine(kFF);
}
