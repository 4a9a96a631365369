#pragma once
// The GST registers of sale or purchase bills over a period: by day (the
// taxable value and the GST of each tax head, a day's total) or by bill (the
// bill's amount, its heads and its adjustments). Figures are the lines'
// stored ones, read through the GST line rule.
//
// Head columns: the Tax rows of the register's type by rate, then code; a
// head above rate 0 has "Taxable  r %" and "GST of  r %", one at rate 0 or
// less only "Taxable  r %". Lines of a code that is no head of the type
// (another type's, or one without a Tax row) follow under "Taxable <code>"
// and "GST of <code>", so the columns add up to every counted line.
#include <QString>

#include "reports/report_reader.h"

namespace gst {

enum class RegisterKind { Sale, Purchase };

// The mode a screen was opened with: "Sale" in any letter case is the sale
// registers, any other text the purchase ones.
RegisterKind RegisterKindOf(const QString& mode);

// criteria.from / criteria.upto: the period, both days counted.
// Date-wise: "Date", an untitled column, the heads, "Total"; a row per day
// whose total is above 0, then "Total:" with the sums.
ReportGrid LoadDateWiseSaleGST(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadDateWisePurGST(const ReportCriteria& criteria, ReportRead& read);
// Bill-wise: a row per bill (number and series) dated in the period, then
// "Total" in column 3 with the sums of the amount columns.
ReportGrid LoadBillWiseSaleGST(const ReportCriteria& criteria, ReportRead& read);
// criteria.filter: the series (letter case aside); empty lists every series.
ReportGrid LoadBillWisePurGST(const ReportCriteria& criteria, ReportRead& read);

}  // namespace gst
