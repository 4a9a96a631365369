/*
 * Collects the settings of the unsold-items report and helps the user to name a company. Typing in
 * the company box drives a pop-up list: companyChanged opens it when no listed company has the
 * typed name, eventFilter handles the keys of both the box and the list, and takeCompany brings
 * the choice back into the box. The shared controls come from DumpFastScreen, so buildShared must
 * run before the layout that places them.
 */
#include "reports/frmDumpItem.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

frmDumpItem::frmDumpItem(QWidget* parent)
    : DumpFastScreen("frmDumpItem", QStringLiteral("Dump Item"), DumpFastKind::Dump, parent) {
    // The box must exist before buildShared, which receives it as an argument.
    txtCompany = NamedEdit(this, "txtCompany", this);
    buildShared(QStringLiteral("Not Sold  Since Last Days"), QStringLiteral("Select Compay"),
                txtCompany);
    chkNillStock = NamedCheck(this, QStringLiteral("Nill Stock Product"), "chkNillStock");
    // The list is a child of the form but in no layout, so it can lie over the other controls;
    // showCompanies places it when it is needed.
    ListofCompany = new QListWidget(this);
    ListofCompany->setObjectName(QStringLiteral("ListofCompany"));
    ListofCompany->hide();
    ListofCompany->installEventFilter(this);

    auto* boxes = new QGridLayout;
    boxes->addWidget(lblDays, 0, 0);
    boxes->addWidget(txtLDays, 0, 1, Qt::AlignLeft);
    boxes->addWidget(chkCompany, 1, 0);
    boxes->addWidget(txtCompany, 1, 1);
    boxes->addWidget(chkNillStock, 2, 0, 1, 2);
    boxes->addWidget(chkPrintDetail, 3, 0, 1, 2);
    boxes->setColumnStretch(1, 1);
    txtLDays->setFixedWidth(1000 / kTwipsPerPixel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PB1, 1);
    buttons->addStretch(0);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addWidget(Frame1);
    v->addStretch(1);
    v->addLayout(buttons);
    setTabOrder(txtLDays, chkCompany);
    setTabOrder(chkCompany, txtCompany);
    setTabOrder(txtCompany, chkNillStock);
    setTabOrder(chkNillStock, chkPrintDetail);
    setTabOrder(chkPrintDetail, Screen);
    setTabOrder(Screen, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    resize(5200 / kTwipsPerPixel, 4800 / kTwipsPerPixel);

    // A failed read is reported and the form still opens, with no companies to pick from; a name
    // can still be typed.
    try {
        for (const QVariantList& r : gCompanyConn.rows(
                 QStringLiteral("SELECT CompName FROM Company ORDER BY CompName, id")))
            ListofCompany->addItem(NullText(r[0]));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    connect(txtCompany, &QLineEdit::textChanged, this, &frmDumpItem::companyChanged);
    connect(ListofCompany, &QListWidget::itemDoubleClicked, this, [this] {
        takeCompany();
        txtCompany->setFocus();
    });
    txtLDays->setFocus();
}

void frmDumpItem::fillSettings(DumpFastSettings& s) const {
    s.nillStock = chkNillStock->isChecked();
}

void frmDumpItem::showCompanies() { ShowListUnder(ListofCompany, txtCompany, 360, 200); }

// With Alpha, Alpine and Beta listed, typing "al" opens the list at Alpha, while "alpine" equals a
// name apart from case and returns early. The same early return keeps the setText in takeCompany
// from opening the list again.
void frmDumpItem::companyChanged(const QString& text) {
    if (text.isEmpty()) return;
    for (int i = 0; i < ListofCompany->count(); ++i)
        if (ListofCompany->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return;
    // No company of that name: the list, at the first that begins with it.
    showCompanies();
    // An earlier choice is dropped first, so that when no name begins with the text, takeCompany
    // finds no selected row and leaves the typed text alone.
    ListofCompany->setCurrentRow(-1);
    ListofCompany->clearSelection();
    for (int i = 0; i < ListofCompany->count(); ++i)
        if (ListofCompany->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            ListofCompany->setCurrentRow(i);
            break;
        }
}

void frmDumpItem::takeCompany() {
    if (ListofCompany->isVisible() && ListofCompany->currentItem() &&
        ListofCompany->currentItem()->isSelected())
        txtCompany->setText(ListofCompany->currentItem()->text());
    ListofCompany->hide();
}

bool frmDumpItem::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return DumpFastScreen::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ListofCompany)
        return PickListKey(key, ListofCompany, txtCompany, [this] {
            takeCompany();
            txtCompany->setFocus();
        });
    if (watched != txtCompany) return DumpFastScreen::eventFilter(watched, event);
    // Enter here picks; it does not move on as Tab.
    if (IsEnterKey(key)) {
        if (txtCompany->text().isEmpty()) {
            showCompanies();
            if (!ListofCompany->currentItem() && ListofCompany->count() > 0)
                ListofCompany->setCurrentRow(0);
            return true;
        }
        // When the list is hidden or has no selected row, the text stays as typed, and focus still
        // moves on to OK.
        takeCompany();
        cmdOk->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Returning true consumes the key; false lets the box handle it itself. Down therefore enters
    // the list only while the list is visible.
    switch (key->key()) {
        case Qt::Key_Escape:
            ListofCompany->hide();
            return true;
        case Qt::Key_Down:
            if (!ListofCompany->isVisible()) return false;
            ListofCompany->setFocus();
            return true;
        default:
            return false;
    }
}
