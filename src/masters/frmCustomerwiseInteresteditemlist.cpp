/*
 * Shows customers with their sale totals for a period in one grid and, after a click on a
 * customer, the items that customer bought in a second grid beside it. Filter runs
 * LoadCustomerSales, which fills the left grid from the two dates and the filter text. A cell
 * click there leads to ShowItemsOfRow, which queries again with the dates as they stand at that
 * moment. Clicks on the item headings go to SortItemGrid, which keeps its state in the heading
 * texts themselves. Both queries use the company connection and report failures as messages.
 */
#include "masters/frmCustomerwiseInteresteditemlist.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "db/app_error.h"
#include "common/clock.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "masters/customer_forms_ui.h"
#include "masters/customer_lists.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

namespace {

// Both markers are two characters long, a sign and a space, so "> ICODE" gives "ICODE". A heading
// without a marker comes back unchanged.
QString withoutMarker(const QString& heading) {
    if (heading.startsWith(QLatin1String("> ")) || heading.startsWith(QLatin1String("< ")))
        return heading.mid(2);
    return heading;
}

// Numbers as numbers, before texts; texts without regard to letter case.
bool genericLess(const QString& a, const QString& b) {
    // The parse flags decide which comparison applies. "9" comes before "10" because both parse,
    // whereas as texts "10" would come first. An empty cell does not parse and so counts as a
    // text.
    bool an = false, bn = false;
    const double x = a.trimmed().toDouble(&an);
    const double y = b.trimmed().toDouble(&bn);
    if (an && bn) return x < y;
    // Exactly one side is a number here, and a goes first just when that side is a.
    if (an != bn) return an;
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

}  // namespace

frmCustomerwiseInteresteditemlist::frmCustomerwiseInteresteditemlist(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCustomerwiseInteresteditemlist"));
    setWindowTitle(QStringLiteral("Customer wise interested items list"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    for (QLabel* l : {lblCustomers, lblItems}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(16);
        l->setFont(f);
    }
    // Both dates start at today, so a first Filter without changes covers a single day.
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    connect(cmdFilter, &QPushButton::clicked, this,
            &frmCustomerwiseInteresteditemlist::LoadCustomerSales);
    connect(cmdExport, &QPushButton::clicked, this,
            &frmCustomerwiseInteresteditemlist::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    // The column is dropped: a click anywhere in a row picks its customer.
    connect(MSGrid, &QTableWidget::cellClicked, this,
            [this](int row, int) { ShowItemsOfRow(row); });
    connect(MSGridITEM->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmCustomerwiseInteresteditemlist::SortItemGrid);
}

void frmCustomerwiseInteresteditemlist::layoutControls() {
    auto dateBox = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    auto grid = [this](const char* name) {
        auto* g = new QTableWidget(this);
        g->setObjectName(QLatin1String(name));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        return g;
    };
    txtFrom = dateBox("txtFrom");
    txtUpto = dateBox("txtUpto");
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    cmdFilter = NamedButton(this, "Filter", "cmdFilter");
    cmdExport = NamedButton(this, "Export", "cmdExport");
    Command1 = NamedButton(this, "Close", "Command1");
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);
    lblCustomers = new QLabel(QStringLiteral("List of Customer"), this);
    lblCustomers->setObjectName(QStringLiteral("lblCustomers"));
    lblItems = new QLabel(QStringLiteral("List of Item"), this);
    lblItems->setObjectName(QStringLiteral("lblItems"));
    MSGrid = grid("MSGrid");
    MSGridITEM = grid("MSGridITEM");
    // The header sends sectionClicked, on which the sorting depends, only while its sections are
    // clickable.
    MSGridITEM->horizontalHeader()->setSectionsClickable(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("From:"), this));
    top->addWidget(txtFrom);
    top->addWidget(new QLabel(QStringLiteral("Upto:"), this));
    top->addWidget(txtUpto);
    top->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    top->addWidget(txtFilter, 1);
    for (QPushButton* b : {cmdFilter, cmdExport, Command1}) top->addWidget(b);

    auto* grids = new QGridLayout;
    grids->addWidget(lblCustomers, 0, 0);
    grids->addWidget(lblItems, 0, 1);
    grids->addWidget(MSGrid, 1, 0);
    grids->addWidget(MSGridITEM, 1, 1);
    grids->setColumnStretch(0, 1);
    grids->setColumnStretch(1, 1);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(PB1);
    v->addLayout(grids, 1);
}

void frmCustomerwiseInteresteditemlist::LoadCustomerSales() {
    try {
        ShowCustomerSalesGrid(
            MSGrid, PB1,
            {QStringLiteral("Mobile"), QStringLiteral("Customer Name"), QStringLiteral("Address1"),
             QStringLiteral("Address2"), QStringLiteral("Address3"), QStringLiteral("Total Sale"),
             QStringLiteral("Total Bill")},
            {1500, 2500, 2500, 2500, 2500, 2000, 2000},
            CustomerSales(gCompanyConn, txtFrom->date(), txtUpto->date(), txtFilter->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Rebuilds the item grid from nothing on each call, so items of the customer clicked before cannot
// remain, even when the query fails or finds no rows.
void frmCustomerwiseInteresteditemlist::ShowItemsOfRow(int row) {
    static const QStringList headings = {
        QString(), QStringLiteral("ICODE"), QStringLiteral("ITEM Name"),
        QStringLiteral("Total Sale Qty"), QStringLiteral("Total Order no.")};
    static const int widths[] = {1, 1500, 6000, 2000, 2000};
    MSGridITEM->clearContents();
    MSGridITEM->setRowCount(0);
    MSGridITEM->setColumnCount(5);
    // Setting the labels again also removes any sort marker, so the first heading click after a
    // new customer sorts ascending.
    MSGridITEM->setHorizontalHeaderLabels(headings);
    // Widths are given in twips and converted to pixels by an integer division.
    for (int c = 0; c < 5; ++c) MSGridITEM->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    MSGridITEM->setColumnHidden(0, true);
    PB1->setMinimum(0);
    // The loop below adds to the current value, so the bar has to start at zero for each customer.
    PB1->setValue(0);
    const QTableWidgetItem* cell = MSGrid->item(row, 1);
    const QString mobile = cell ? cell->text() : QString();
    try {
        const QList<BoughtItem> items =
            ItemsBoughtByCustomer(gCompanyConn, mobile, txtFrom->date(), txtUpto->date());
        // Without items the grid keeps its headings and has no rows.
        if (items.isEmpty()) return;
        PB1->setMaximum(int(items.size()) + 1);
        MSGridITEM->setRowCount(int(items.size()));
        int r = 0;
        for (const BoughtItem& it : items) {
            const QStringList cells{QString(), it.icode, it.iname, PlainNumber(it.qty),
                                    QString::number(it.lines)};
            // Starts at 1, so the hidden column 0 never gets an item; SortItemGrid has to cope
            // with that null cell.
            for (int c = 1; c < 5; ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                if (c == 2) item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                // The grid owns the item from here on.
                MSGridITEM->setItem(r, c, item);
            }
            ++r;
            PB1->setValue(PB1->value() + 1);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Sorts by lifting the cells out of the grid, ordering them as whole rows and putting them back,
// so each row stays together and cell alignment survives.
void frmCustomerwiseInteresteditemlist::SortItemGrid(int column) {
    QTableWidgetItem* head = MSGridITEM->horizontalHeaderItem(column);
    // There is no heading until ShowItemsOfRow has set the columns for the first time.
    if (!head) return;
    // Hidden while the rows are taken apart, so the half-empty grid is not painted.
    MSGridITEM->setVisible(false);
    // The marker names the order last taken: no marker or "< " leads to ascending, "> " to
    // descending. Each column keeps its own marker, whatever is sorted in between.
    const bool descending = head->text().startsWith(QLatin1Char('>'));
    const int cols = MSGridITEM->columnCount();
    QList<QList<QTableWidgetItem*>> rows;
    for (int r = 0; r < MSGridITEM->rowCount(); ++r) {
        QList<QTableWidgetItem*> cells;
        // takeItem passes ownership to this method, so each non-null item must go back through
        // setItem below or it would leak.
        for (int c = 0; c < cols; ++c) cells << MSGridITEM->takeItem(r, c);
        rows << cells;
    }
    auto text = [column](const QList<QTableWidgetItem*>& row) {
        return row[column] ? row[column]->text() : QString();
    };
    // Descending swaps the arguments instead of negating the result. Negation would make equal
    // rows each less than the other, which the sort does not allow; with the swap they keep their
    // former order.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return descending ? genericLess(text(b), text(a)) : genericLess(text(a), text(b));
    });
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c)
            if (rows[r][c]) MSGridITEM->setItem(r, c, rows[r][c]);
    // The old marker goes before the new one is added, so "ITEM Name" becomes "> ITEM Name", then
    // "< ITEM Name", then "> ITEM Name" again.
    head->setText((descending ? QStringLiteral("< ") : QStringLiteral("> ")) +
                  withoutMarker(head->text()));
    MSGridITEM->setVisible(true);
}

void frmCustomerwiseInteresteditemlist::cmdExport_Click() {
    // Exports the customer grid, not the items beside it.
    ExportGridToExcel(MSGrid);
}

void frmCustomerwiseInteresteditemlist::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
