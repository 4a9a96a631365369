#include "masters/customer_forms_ui.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/dates.h"
#include "ui/form_style_ui.h"
#include "common/text_format.h"
#include "masters/frmCustomerList.h"
#include "masters/frmCustomerMaster.h"
#include "masters/frmCustomertopmostvaluable.h"
#include "masters/frmCustomerwiseInteresteditemlist.h"
#include "ui/form_manager_ui.h"

void RegisterCustomerForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmCustomerMaster"), [] { return new frmCustomerMaster; });
    forms.registerForm(QStringLiteral("frmCustomerList"), [] { return new frmCustomerList; });
    forms.registerForm(QStringLiteral("frmCustomerwiseInteresteditemlist"),
                       [] { return new frmCustomerwiseInteresteditemlist; });
    forms.registerForm(QStringLiteral("frmCustomertopmostvaluable"),
                       [] { return new frmCustomertopmostvaluable; });
}

QStringList CustomerListHeadings(bool withLeadBy) {
    QStringList h{
        QStringLiteral("Mobile"),   QStringLiteral("Customer"), QStringLiteral("Email"),
        QStringLiteral("Address1"), QStringLiteral("Address2"), QStringLiteral("Address3"),
        QStringLiteral("Phone"),    QStringLiteral("Area"),     QStringLiteral("City"),
        QStringLiteral("Pin"),      QStringLiteral("DOB"),      QStringLiteral("DOM")};
    if (withLeadBy) h << QStringLiteral("Lead By");
    return h;
}

namespace {
// Stored dates show as the program writes dates; older free text as it stands.
QString shownDate(const QString& stored) {
    const QDate d = DateFromText(stored.trimmed());
    return d.isValid() ? DateDMY(d) : stored;
}
}  // namespace

QStringList CustomerListRow(const CustomerEntry& e, bool withLeadBy) {
    QStringList r{e.mobile, e.name, e.email, e.add1, e.add2, e.add3,
                  e.phone,  e.area, e.city,  e.pin,  shownDate(e.dob),  shownDate(e.doa)};
    if (withLeadBy) r << e.leadBy;
    return r;
}

void ShowCustomerList(QTreeWidget* list, const QList<CustomerEntry>& rows, bool withLeadBy,
                      bool checkable) {
    list->clear();
    const QStringList headings = CustomerListHeadings(withLeadBy);
    list->setColumnCount(int(headings.size()));
    list->setHeaderLabels(headings);
    for (int c = 0; c < headings.size(); ++c) {
        const int twips = c == 0 || c >= 10 ? 1500 : 2500;
        list->setColumnWidth(c, twips / kTwipsPerPixel);
    }
    const bool sorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    for (const CustomerEntry& e : rows) {
        auto* item = new QTreeWidgetItem(list, CustomerListRow(e, withLeadBy));
        if (checkable) item->setCheckState(0, Qt::Unchecked);
    }
    list->setSortingEnabled(sorted);
}

void ShowCustomerSalesGrid(QTableWidget* grid, QProgressBar* bar, const QStringList& headings,
                           const QList<int>& widthsTwips, const CustomerSalesTable& table) {
    grid->clearContents();
    grid->setColumnCount(int(headings.size()) + 1);
    QStringList labels{QString()};
    labels << headings;
    grid->setHorizontalHeaderLabels(labels);
    grid->setColumnWidth(0, 1);
    grid->setColumnHidden(0, true);
    for (int c = 0; c < widthsTwips.size(); ++c)
        grid->setColumnWidth(c + 1, widthsTwips[c] / kTwipsPerPixel);
    grid->setRowCount(int(table.rows.size()) + 1);
    bar->setMinimum(0);
    bar->setMaximum(int(table.rows.size()) + 1);
    bar->setValue(0);
    int row = 0;
    for (const CustomerSalesRow& r : table.rows) {
        const QStringList cells{r.mobile,
                                r.name,
                                r.add1,
                                r.add2,
                                r.add3,
                                PlainNumber(r.saleValue),
                                QString::number(r.bills)};
        for (int c = 0; c < cells.size(); ++c)
            grid->setItem(row, c + 1, new QTableWidgetItem(cells[c]));
        ++row;
        bar->setValue(bar->value() + 1);
    }
    const int last = int(headings.size());
    QStringList total(last + 1);
    total[last - 2] = QStringLiteral("Total :");
    if (!table.rows.isEmpty()) {
        total[last - 1] = PlainNumber(table.totalValue);
        total[last] = QString::number(table.totalBills);
    }
    for (int c = 0; c <= last; ++c) {
        auto* cell = new QTableWidgetItem(total[c]);
        QFont f = grid->font();
        f.setBold(true);
        f.setPointSize(9);
        cell->setFont(f);
        cell->setBackground(QColor(255, 200, 100));
        grid->setItem(row, c, cell);
    }
}
