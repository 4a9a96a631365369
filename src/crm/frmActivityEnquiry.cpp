/*
 * Extends the activity entry screen with a product box and a floating pick list, and saves the
 * products with the activity. The constructor runs the base's build, puts its own controls into
 * the rows left free there, and only then calls finishLoad. Ticked items travel from ListofItem
 * through cmdAdd_Click into txtProductName, and cmdSave_Click reads just that text, so a tick that
 * was not added is not saved. Saving also differs from the base in asking before a second activity
 * for the party on the same day.
 */
#include "crm/frmActivityEnquiry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

frmActivityEnquiry::frmActivityEnquiry(QWidget* parent)
    : frmActivityEntry(parent, QStringLiteral("Enquiry / Lead Entry"), "frmActivityEnquiry") {
    // build returns the grid with its heading and product rows still empty; both are filled below.
    const Built b = build();
    // A label shows "&" as it stands; the heading "ENQUIRY && SET ACTIVITY" reads so.
    Label14 = NamedLabel(this, QStringLiteral("ENQUIRY & SET ACTIVITY"), "Label14");
    b.grid->addWidget(Label14, b.headingRow, 0, 1, 4, Qt::AlignHCenter);
    const int row = b.productRow;
    b.grid->addWidget(NamedLabel(this, QStringLiteral("Product:"), "lblProduct"), row, 0);
    txtProductName = NamedEdit(this, "txtProductName");
    b.grid->addWidget(txtProductName, row, 1, 1, 2);
    cmdSelectProduct = NamedButton(this, QStringLiteral("Select Product"), "cmdSelectProduct");
    b.grid->addWidget(cmdSelectProduct, row, 3);

    // Frame2 is left out of the grid so that it can lie over the other controls; placePanel gives
    // it its geometry.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(Frame2);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(NamedLabel(Frame2, QStringLiteral("Filter :"), "lblFilter"));
    txtfilter = NamedEdit(Frame2, "txtfilter");
    filterRow->addWidget(txtfilter, 1);
    cmdAdd = NamedButton(Frame2, QStringLiteral("Add"), "cmdAdd");
    filterRow->addWidget(cmdAdd);
    panel->addLayout(filterRow);
    ListofItem =
        NamedList(Frame2, "ListofItem",
                  {QStringLiteral("ICode"), QStringLiteral("IName"), QStringLiteral("Category"),
                   QStringLiteral("Company"), QStringLiteral("Tax"), QStringLiteral("Sale Rate"),
                   QStringLiteral("Packing")});
    const int widths[] = {1200, 4000, 2000, 2000, 1000, 1200, 1000};
    for (int c = 0; c < 7; ++c) ListofItem->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    panel->addWidget(ListofItem, 1);
    Frame2->hide();
    ListofItem->installEventFilter(this);
    txtfilter->installEventFilter(this);

    connect(cmdSelectProduct, &QPushButton::clicked, this,
            &frmActivityEnquiry::cmdSelectProduct_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmActivityEnquiry::cmdAdd_Click);
    // Each change of the filter text reads the list again, and a failed read is told instead of
    // leaving the slot as an exception.
    connect(txtfilter, &QLineEdit::textChanged, this,
            [this] { RunOrTellError([this] { LoadProductList(); }); });
    // Has to follow the controls above, because it styles the form, adds the button row under the
    // last used row and takes the size hint.
    finishLoad();
    Label14->setStyleSheet(QStringLiteral("font-size: 18pt;"));
    // Tab order follows creation, which would put the product controls after everything build
    // made; these calls move them in behind the email box.
    setTabOrder(txtEmail, txtProductName);
    setTabOrder(txtProductName, cmdSelectProduct);
    resize(640, sizeHint().height());
}

// Makes Enter in the mobile box go to the products, where the base goes to the subject.
QWidget* frmActivityEnquiry::afterMobile() const { return txtProductName; }

void frmActivityEnquiry::placePanel() {
    const QPoint at =
        txtProductName->mapTo(this, QPoint(0, txtProductName->height() + 50 / kTwipsPerPixel));
    // The panel takes the room to the right of the box's left edge, less a margin of 4, between
    // 200 and 760: a box at x 120 on a form 640 wide gives 516. The height is bounded in the same
    // way between 120 and 300.
    const int w = qMin(width() - at.x() - 4, 760);
    const int h = qMin(height() - at.y() - 4, 300);
    Frame2->setGeometry(at.x(), at.y(), qMax(w, 200), qMax(h, 120));
    Frame2->raise();
}

void frmActivityEnquiry::resizeEvent(QResizeEvent* event) {
    frmActivityEntry::resizeEvent(event);
    // Frame2 is null until the constructor reaches it; a hidden panel needs no move, since
    // cmdSelectProduct_Click places it before showing it.
    if (Frame2 && Frame2->isVisible()) placePanel();
}

void frmActivityEnquiry::cmdSelectProduct_Click() {
    if (Frame2->isVisible()) {
        Frame2->hide();
        return;
    }
    placePanel();
    RunOrTellError([this] { LoadProductList(); });
    Frame2->show();
    txtfilter->setFocus();
}

void frmActivityEnquiry::LoadProductList() {
    const QList<QStringList> rows = ActivityProducts(gCompanyConn, txtfilter->text());
    FillTreeRows(ListofItem, rows);
    for (int i = 0; i < ListofItem->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListofItem->topLevelItem(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a check state is what makes the box appear. Each refill starts unticked, so
        // ticks do not outlive a change of the filter text; Add has to be pressed first.
        item->setCheckState(0, Qt::Unchecked);
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void frmActivityEnquiry::cmdAdd_Click() {
    QStringList ticked;
    for (int i = 0; i < ListofItem->topLevelItemCount(); ++i)
        if (ListofItem->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked << ListofItem->topLevelItem(i)->text(1);
    // The text already in the box is passed along with the ticked names, so earlier picks and
    // typed products take part in the result.
    txtProductName->setText(JoinProductNames(txtProductName->text(), ticked));
    txtProductName->setFocus();
    Frame2->hide();
}

// Sees the keys of the list and its filter box before those widgets do. Returning true ends the
// key there, so Escape closes just the panel; whatever is not handled goes on to the base, which
// serves the mobile box and the Enter order.
bool frmActivityEnquiry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ListofItem || watched == txtfilter)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Frame2->hide();
            cmdSelectProduct->setFocus();
            return true;
        }
        if (watched == ListofItem && key->key() == Qt::Key_Space) {
            // Space ticks the current row, as a click on its box.
            if (QTreeWidgetItem* item = ListofItem->currentItem())
                item->setCheckState(
                    0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            // Ends the key even without a current row; the tree's own handling of Space could
            // otherwise toggle the box a second time.
            return true;
        }
        if (watched == txtfilter && key->key() == Qt::Key_Down) {
            ListofItem->setFocus();
            return true;
        }
    }
    return frmActivityEntry::eventFilter(watched, event);
}

void frmActivityEnquiry::cmdSave_Click() {
    ActivityInsert a = entered();
    a.products = txtProductName->text().trimmed();
    std::optional<QString> party;
    // A false return means the read failed and was told; an empty party means the read worked but
    // found nobody. The first leaves quietly, the second is refused as an invalid party.
    if (!RunOrTellError([&] { party = ActivityPartyMobile(gCompanyConn, a.mobile); })) return;
    if (!party) {
        refuse(kActInvalidParty);
        return;
    }
    bool sameDay = false;
    // The day is checked with the mobile the look-up returned, not with the typed text.
    if (!RunOrTellError([&] { sameDay = ActivityExistsOnDay(gCompanyConn, *party, a.date); }))
        return;
    // Anything but Yes stops the save and leaves the entries in place for editing.
    if (sameDay && prompts().ask(kAppTitle, kActSameDay, Icon::Critical) != Answer::Yes) return;
    QString refusal;
    if (!RunOrTellError([&] { refusal = ActivityRefusal(gCompanyConn, a); })) return;
    if (!refusal.isEmpty()) {
        refuse(refusal);
        // refuse has no focus rule for the product message, so the product box gets the focus
        // here.
        if (refusal == kActInvalidProducts) txtProductName->setFocus();
        return;
    }
    if (!RunOrTellError([&] { InsertActivity(gCompanyConn, a); })) return;
    prompts().tell(kAppTitle, kEnqSaved, Icon::Information);
    clearAfterSave();
}
