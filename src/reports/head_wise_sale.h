#pragma once
// The head-wise sale: the sale bills of one account head (or all), with
// their lines if asked, and the item totals of one head.
#include <QString>
#include <QStringList>

#include "db/database.h"

#include "reports/grid_staging.h"
#include "reports/report_grid.h"
#include "reports/report_reader.h"

// The option that lists each bill's lines under it ("Bill Wise delails").
inline const QString kHeadWiseBillLines = QStringLiteral("BillLines");

// criteria.name: the head's name (blank: every head); criteria.filter: the
// start of a customer name or mobile.
ReportGrid LoadHeadWiseSaleRegister(const ReportCriteria& criteria, ReportRead& read);
// The items sold to the head criteria.name over the period.
ReportGrid LoadDateWiseDateTotalSale(const ReportCriteria& criteria, ReportRead& read);

// Grid columns 1 to 7 of the register; "Customer :" and the head.
GridStageSpec HeadWiseBillStageSpec(const QString& fromText, const QString& uptoText,
                                    const QString& head);
// Grid columns 1 to 5 of the item totals, "", "Item wise Sale".
GridStageSpec HeadWiseItemStageSpec(const QString& fromText, const QString& uptoText,
                                    const QString& head);

// The names of the customer heads (AcType "C"), by name.
QStringList CustomerHeadNames(const Db& db);
