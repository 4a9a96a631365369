/*
 * Edits the company's stores through a set of boxes and a grid, both working on gCompanyConn. A
 * code typed into txtCode, or copied there from the selected row by cmdEdit_Click, makes LoadStore
 * look the store up and fill the boxes. cmdyes_Click gathers the boxes into a StoreRow, has it
 * checked and saves it. After a save or a delete the grid is read again from the database. The
 * constructor has to build the controls before it connects them or fills the grid.
 * RegisterTransferForms registers this window and the stock transfer windows with FormManager.
 */
#include "inventory/frmGnd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/store_master.h"
#include "ui/enter_as_tab_ui.h"

namespace {
// The parent owns the box, so nothing here deletes it.
QLineEdit* box(QWidget* parent, const char* name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
}  // namespace

frmGnd::frmGnd(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmGnd"));
    // Closing destroys the window, so it must be created with new and not used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Store / Branch master"));
    // Creates the widgets that the connects below take as senders; until it has run, those
    // pointers are null.
    layoutControls();
    connect(cmdyes, &QPushButton::clicked, this, &frmGnd::cmdyes_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmGnd::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmGnd::cmdDelete_Click);
    connect(cmdno, &QPushButton::clicked, this, &QWidget::close);
    // Runs on each change of the text, so a store appears as soon as the typed code matches one.
    connect(txtCode, &QLineEdit::textChanged, this, [this] { LoadStore(); });
    try {
        // Comes before the fill so that the first list is read after it. An exception from either
        // call is shown and the window still opens.
        EnsureMainStore(gCompanyConn);
        FillStoreGrid();
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
    }
}

void frmGnd::layoutControls() {
    txtCode = box(this, "txtCode");
    txtName = box(this, "txtName");
    Text1 = box(this, "Text1");
    txtAdd1 = box(this, "txtAdd1");
    txtAdd2 = box(this, "txtAdd2");
    txtAdd3 = box(this, "txtAdd3");
    txtPhone = box(this, "txtPhone");
    txtMobile = box(this, "txtMobile");
    txtCity = box(this, "txtCity");
    txtpin = box(this, "txtpin");
    // Phone and mobile are watched for refused keys, code and name for upper case on leaving, and
    // the pin for its city.
    for (QLineEdit* b : {txtCode, txtName, txtPhone, txtMobile, txtpin})
        b->installEventFilter(this);

    auto* g = new QGridLayout;
    int row = 0;
    // Puts one captioned box on the next grid row. The row counter is shared by reference, so the
    // two uncaptioned address lines below must advance it themselves.
    auto add = [&](const char* caption, QWidget* w) {
        g->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        g->addWidget(w, row++, 1);
    };
    add("Store ID", txtCode);
    add("Name", txtName);
    add("Contact Person", Text1);
    add("Address", txtAdd1);
    g->addWidget(txtAdd2, row++, 1);
    g->addWidget(txtAdd3, row++, 1);
    add("Phone", txtPhone);
    add("Mobile", txtMobile);
    add("City", txtCity);
    add("Pin Code", txtpin);

    MSGrid = new QTableWidget(2, 10, this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Code"), QStringLiteral("Name"),
         QStringLiteral("Address Line 1"), QStringLiteral("Address Line 2"),
         QStringLiteral("Address Line 3"), QStringLiteral("Pin Code"), QStringLiteral("City"),
         QStringLiteral("Phone"), QStringLiteral("Mobile")});
    // Column 0 is blank and hidden. Code stands in column 1 and name in column 2, and selectedCode
    // and cmdDelete_Click read them by those numbers.
    MSGrid->setColumnHidden(0, true);
    MSGrid->verticalHeader()->hide();
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Standing sorting would move rows while FillStoreGrid is still placing their cells. A click
    // on a heading sorts once instead, ascending and by text, so "10" comes before "9".
    MSGrid->setSortingEnabled(false);
    MSGrid->horizontalHeader()->setSectionsClickable(true);
    connect(MSGrid->horizontalHeader(), &QHeaderView::sectionClicked, MSGrid,
            [this](int c) { MSGrid->sortItems(c); });

    lblCounts = new QLabel(QStringLiteral("000"), this);
    lblCounts->setObjectName(QStringLiteral("lblCounts"));
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdNew = button("&New", "cmdNew");
    cmdyes = button("&Save", "cmdyes");
    cmdEdit = button("&Edit", "cmdEdit");
    cmdDelete = button("&Delete", "cmdDelete");
    cmdno = button("&Close", "cmdno");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Total Records :"), this));
    buttons->addWidget(lblCounts);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdNew, cmdyes, cmdEdit, cmdDelete, cmdno}) buttons->addWidget(b);

    auto* top = new QHBoxLayout;
    top->addLayout(g, 1);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(MSGrid, 1);
    v->addLayout(buttons);
    const QList<QWidget*> order{txtCode,  txtName,   Text1,   txtAdd1, txtAdd2, txtAdd3,
                                txtPhone, txtMobile, txtCity, txtpin,  cmdNew,  cmdyes,
                                cmdEdit,  cmdDelete, cmdno,   MSGrid};
    // Links neighbours pair by pair: the 16 widgets need 15 links, and i + 1 stops the loop before
    // it runs past the end.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    resize(1000, 600);
}

void frmGnd::FillStoreGrid() {
    const QList<StoreRow> stores = ListStores(gCompanyConn);
    MSGrid->clearContents();
    // One row more than there are stores. The last row gets no items, which selectedCode reads as
    // no store chosen.
    MSGrid->setRowCount(int(stores.size()) + 1);
    int r = 0;
    for (const StoreRow& s : stores) {
        // The order must match the headings set in layoutControls; the leading empty string fills
        // the hidden column.
        const QStringList cells{QString(), s.code, s.name, s.add1,  s.add2,
                                s.add3,    s.pin,  s.city, s.phone, s.mobile};
        for (int c = 0; c < cells.size(); ++c)
            MSGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
        ++r;
    }
    ShowStoreCount();
}

void frmGnd::ShowStoreCount() { lblCounts->setText(QString::number(StoreCount(gCompanyConn))); }

void frmGnd::ClearStore() {
    for (QLineEdit* b :
         {txtCode, txtName, txtAdd1, txtAdd2, txtAdd3, txtPhone, txtMobile, txtCity, txtpin}) {
        // Without the block, clearing txtCode would emit textChanged and start a LoadStore for an
        // empty code.
        const QSignalBlocker block(b);
        b->clear();
    }
    ShowStoreCount();
}

// Fills the boxes from the store that matches txtCode. When none matches, the other boxes keep
// what they hold, so details already typed are not lost while a new code is entered.
void frmGnd::LoadStore() {
    const auto s = FindStore(gCompanyConn, txtCode->text());
    if (!s) return;
    {
        // Writing the stored form of the code back would otherwise emit textChanged and call this
        // method again.
        const QSignalBlocker block(txtCode);
        const int pos = txtCode->cursorPosition();
        txtCode->setText(s->code);
        // setText moves the cursor to the end, so its place is put back for typing to go on. It is
        // capped at the new length: position 3 in a stored code of 2 characters becomes 2.
        txtCode->setCursorPosition(std::min<int>(pos, int(s->code.size())));
    }
    txtName->setText(s->name);
    txtAdd1->setText(s->add1);
    txtAdd2->setText(s->add2);
    txtAdd3->setText(s->add3);
    txtPhone->setText(s->phone);
    txtMobile->setText(s->mobile);
    txtCity->setText(s->city);
    txtpin->setText(s->pin);
}

void frmGnd::cmdyes_Click() {
    // StoreRow is filled by position, so this order has to follow the order of its fields: phone,
    // mobile, city and then pin come after the address lines.
    StoreRow s{txtCode->text(),   txtName->text(), txtAdd1->text(),
               txtAdd2->text(),   txtAdd3->text(), txtPhone->text(),
               txtMobile->text(), txtCity->text(), txtpin->text()};
    // An empty answer means the row may be saved. Otherwise the cursor goes to the name if that is
    // blank, and to the code in the other cases.
    const QString problem = StoreSaveProblem(s);
    if (!problem.isEmpty()) {
        prompts().tell(kAppTitle, problem, Icon::Critical);
        (s.name.trimmed().isEmpty() ? txtName : txtCode)->setFocus();
        return;
    }
    try {
        SaveStore(gCompanyConn, s);
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
        // A failed save leaves the boxes filled, so the user can correct them and try again.
        return;
    }
    ClearStore();
    FillStoreGrid();
    txtName->setFocus();
}

// Gives the code in the current grid row, or an empty string when no row is current or the row is
// the blank last one.
QString frmGnd::selectedCode() const {
    const int r = MSGrid->currentRow();
    if (r < 0 || !MSGrid->item(r, 1)) return {};
    return MSGrid->item(r, 1)->text();
}

void frmGnd::cmdEdit_Click() {
    txtCode->setText(selectedCode());
    txtCode->setFocus();
    // setText emits nothing when the code is already in the box. This direct call brings the
    // stored values back in that case too, replacing edits not yet saved.
    LoadStore();
}

void frmGnd::cmdDelete_Click() {
    const int r = MSGrid->currentRow();
    const QString code = selectedCode();
    // The blank last row or no selection skips the question and the delete; the grid is still read
    // again below.
    if (!code.trimmed().isEmpty()) {
        const QString name = MSGrid->item(r, 2) ? MSGrid->item(r, 2)->text() : QString();
        // Asked before the delete's action opens.
        const QString problem = StoreDeleteProblem(gCompanyConn, code);
        if (!problem.isEmpty()) {
            prompts().tell(kAppTitle, problem, Icon::Critical);
        } else if (prompts().ask(
                       kAppTitle,
                       QStringLiteral("Do you want to Delete This Records ?\nGND Code  :") + code +
                           QStringLiteral("\nGND Name  :") + name,
                       Icon::Critical) == Answer::Yes) {
            try {
                DeleteStore(gCompanyConn, code);
            } catch (const AppError& e) {
                prompts().tell(kAppTitle, e.text(), Icon::Critical);
            } catch (const std::exception& e) {
                TellError(QString::fromUtf8(e.what()));
            }
        }
    }
    FillStoreGrid();
}

bool frmGnd::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == txtPhone || watched == txtMobile)) {
        auto* k = static_cast<QKeyEvent*>(event);
        const QString t = k->text();
        // Swallows a printable key that StorePhoneText would alter or drop. Keys such as Backspace
        // carry no printable text and pass through.
        if (!t.isEmpty() && t.at(0).isPrint() && StorePhoneText(t) != t) return true;
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtCode || watched == txtName) {
            auto* b = static_cast<QLineEdit*>(watched);
            // Changing "ab1" to "AB1" would otherwise emit textChanged from txtCode, and LoadStore
            // would overwrite edits in the other boxes just as the user leaves the code.
            const QSignalBlocker block(b);
            b->setText(b->text().toUpper());
        } else if (watched == txtpin) {
            // An unknown pin keeps the city typed.
            if (const auto city = PinCity(gCompanyConn, txtpin->text())) txtCity->setText(*city);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmGnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter is offered to the tab handling first; the base class gets the key only if that did not
    // take it.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

#include "inventory/frmDailystockoutwordlist.h"
#include "inventory/frmstockoutwordtoBranch.h"
#include "ui/form_manager_ui.h"

// Has to run before these windows are asked for by name. The factories return a new object on each
// call, and the transfer kind passed in is what tells the outward window from the inward one of
// the same class.
void RegisterTransferForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmGnd"), [] { return new frmGnd; });
    forms.registerForm(QStringLiteral("frmstockoutwordtoBranch"),
                       [] { return new frmstockoutwordtoBranch(TransferKind::Out); });
    forms.registerForm(QStringLiteral("frmStockInwordfromBranch"),
                       [] { return new frmstockoutwordtoBranch(TransferKind::In); });
    forms.registerForm(QStringLiteral("frmDailystockoutwordlist"),
                       [] { return new frmDailystockoutwordlist(TransferKind::Out); });
    forms.registerForm(QStringLiteral("frmDailyStockinwordlist"),
                       [] { return new frmDailystockoutwordlist(TransferKind::In); });
}
