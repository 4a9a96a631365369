#pragma once
// The customer master, the customer list, the interested-items list and the
// top customers: registration and what their lists and grids share.
#include <QList>
#include <QStringList>

#include "masters/customer_lists.h"
#include "masters/customers.h"

class QProgressBar;
class QTableWidget;
class QTreeWidget;

// Registers frmCustomerMaster, frmCustomerList, frmCustomerwiseInteresteditemlist
// and frmCustomertopmostvaluable with the form manager.
void RegisterCustomerForms();

// The list columns of a customer: mobile, name, e-mail, the three address
// lines, phone, area, city, PIN, DOB, DOM (and lead source when asked).
QStringList CustomerListHeadings(bool withLeadBy);
QStringList CustomerListRow(const CustomerEntry& e, bool withLeadBy);
// Empties the list and fills it with the customers, one item per row whose
// text is the mobile. Checkable items carry an unticked box.
void ShowCustomerList(QTreeWidget* list, const QList<CustomerEntry>& rows, bool withLeadBy,
                      bool checkable);

// A sales grid of customers: column 0 out of sight, the headings from column 1,
// one row per customer and a bold "Total :" row with the sums in the last two
// columns (empty when nothing is listed). The bar counts the rows.
void ShowCustomerSalesGrid(QTableWidget* grid, QProgressBar* bar, const QStringList& headings,
                           const QList<int>& widthsTwips, const CustomerSalesTable& table);
