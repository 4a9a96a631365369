#pragma once
// The GSTR-3B return's figures: the summary of a period (outward and inward
// supplies with their section totals) and the section grid of one calendar
// month. Every figure comes from the saved lines' stored GST; an outward row
// is net of the period's credit notes, an inward row of its debit notes.
#include <QDate>

#include "reports/report_grid.h"
#include "reports/report_reader.h"

namespace gst {

// Rows of the summary (10 columns, 25 rows).
inline constexpr int kGstr3bOutLocalRow = 5;
inline constexpr int kGstr3bOutInterRow = 7;
inline constexpr int kGstr3bOutOtherRow = 9;
inline constexpr int kGstr3bOutTotalRow = 10;
inline constexpr int kGstr3bInLocalRow = 16;
inline constexpr int kGstr3bInInterRow = 18;
inline constexpr int kGstr3bInOtherRow = 20;
inline constexpr int kGstr3bInTotalRow = 21;

// Sale lines by their own date, local or inter-state by their own IGST;
// purchase lines by their bill's supplier date (Pur.PDate), split by the
// bill's IGST. A line whose code has no rate above 0 (or no Tax row) is in
// the "(e)" row of its side. Both ends of the period count.
ReportGrid FillGstr3bSummary(ReportRead& read, const QDate& from, const QDate& upto);

// The sections 3.1 to TDS/TCS for the calendar month of the year (50 rows):
// row 4 the month's taxable outward supplies, row 6 the nil-rated ones, each
// with the sale bills' freight where Sale keeps it (FTAX, Fright, BILLTYPE).
// A year or month out of range (0: none chosen) gives 0.00.
ReportGrid FillGstr3bMonthGrid(ReportRead& read, int year, int month);

}  // namespace gst
