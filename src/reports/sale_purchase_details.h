#pragma once
// The sale and purchase details sheet: the period's sale and purchase
// registers or their item lines, and a sale bill's items beside the vendor
// purchase written from it (Pur.PBillno = the sale bill's number).
#include <QString>

#include "reports/report_grid.h"
#include "reports/report_reader.h"

// criteria.filter: the start of an account name, customer name or mobile.
ReportGrid LoadSaleInvoiceRegister(const ReportCriteria& criteria, ReportRead& read);
// criteria.filter: the start of a party name or supplier bill number.
ReportGrid LoadPurchaseInvoiceRegister(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadDateWiseItemSale(const ReportCriteria& criteria, ReportRead& read);
ReportGrid LoadDateWiseItemPurchase(const ReportCriteria& criteria, ReportRead& read);
// criteria.name: the sale bill's number, whatever its date.
ReportGrid LoadDateWiseItemSaleandPurchase(const ReportCriteria& criteria, ReportRead& read);
