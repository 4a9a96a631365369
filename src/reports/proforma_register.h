#pragma once
// The proforma sale or purchase register (PerForma "S" or "P", lines "M" or "K").
#include <QString>

#include "reports/grid_text_report.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The option that lists each document's lines under it ("Item wise Details").
inline const QString kProformaItemDetail = QStringLiteral("ItemDetail");

// criteria.filter: the start of the account name.
ReportGrid LoadDateWiseDateSale(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadPerformaPurRegister(const ReportCriteria& criteria, ReportRead& read);

// The bill-list text of columns 1 to 6, width 77, titled as the screen.
GridTextLayout ProformaTextLayout(const QString& caption);
