/*
 * Lays out a complaint form above a list and takes over the keyboard for it: Enter moves to the
 * next control and Esc closes the form. The constructor keeps the controls in order_, which sets
 * the tab order and also decides which widgets get the event filter. Keys are thus seen by
 * eventFilter before the focused control, and keyPressEvent picks up those that reach the form
 * itself.
 */
#include "crm/frmActivityLogComplaint.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

frmActivityLogComplaint::frmActivityLogComplaint(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmActivityLogComplaint"));
    setWindowTitle(QStringLiteral("Complaint"));
    auto* outer = new QVBoxLayout(this);
    Pt1 = new QFrame(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    auto* box = new QVBoxLayout(Pt1);
    Picture2 = new QFrame(Pt1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setAutoFillBackground(true);
    auto* strip = new QHBoxLayout(Picture2);
    Label40 = NamedLabel(Picture2, QStringLiteral("Complaint Details"), "Label40");
    strip->addWidget(Label40);
    strip->addStretch();
    box->addWidget(Picture2);

    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a caption and its control in neighbouring columns and starts a new row only after a
    // pair in column 2. The calls must therefore alternate 0 and 2: Customer goes to row 0,
    // columns 0 and 1, Mobile to row 0, columns 2 and 3, and Address opens row 1. The twelve pairs
    // below fill six rows.
    auto addPair = [&](const QString& caption, const char* label, QWidget* w, int col) {
        grid->addWidget(NamedLabel(Pt1, caption, label), row, col);
        grid->addWidget(w, row, col + 1);
        if (col == 2) ++row;
    };
    txtCustomerName = NamedEdit(Pt1, "txtCustomerName");
    txtMobile = NamedEdit(Pt1, "txtMobile");
    txtAddress = NamedEdit(Pt1, "txtAddress");
    txtEmail = NamedEdit(Pt1, "txtEmail");
    txtAlternativePhone = NamedEdit(Pt1, "txtAlternativePhone");
    txtBillno = NamedEdit(Pt1, "txtBillno");
    txtIName = NamedEdit(Pt1, "txtIName");
    cmdSelect = NamedButton(Pt1, QStringLiteral("Select"), "cmdSelect");
    txtProductserial = NamedEdit(Pt1, "txtProductserial");
    txtproblemindetails = NamedEdit(Pt1, "txtproblemindetails");
    DTPicker1 = new QDateEdit(Pt1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDate(Today());
    Command5 = NamedButton(Pt1, QStringLiteral("+"), "Command5");
    txtQuerytype = NamedCombo(Pt1, "txtQuerytype", true);
    txtAssignto = NamedCombo(Pt1, "txtAssignto", true);
    txtfilter = NamedEdit(Pt1, "txtfilter");

    // A grid cell holds one widget per pair here, so the product box and its Select button share a
    // wrapper, as do the date and the + button. Zero margins keep them in line with the single
    // boxes.
    auto* product = new QWidget(Pt1);
    auto* productRow = new QHBoxLayout(product);
    productRow->setContentsMargins(0, 0, 0, 0);
    productRow->addWidget(txtIName, 1);
    productRow->addWidget(cmdSelect);
    auto* day = new QWidget(Pt1);
    auto* dayRow = new QHBoxLayout(day);
    dayRow->setContentsMargins(0, 0, 0, 0);
    dayRow->addWidget(DTPicker1, 1);
    dayRow->addWidget(Command5);

    addPair(QStringLiteral("Customer*"), "lblCustomer", txtCustomerName, 0);
    addPair(QStringLiteral("Mobile*"), "lblMobile", txtMobile, 2);
    addPair(QStringLiteral("Address"), "lblAddress", txtAddress, 0);
    addPair(QStringLiteral("Email*"), "lblEmail", txtEmail, 2);
    addPair(QStringLiteral("Alternative Phone"), "lblAltPhone", txtAlternativePhone, 0);
    addPair(QStringLiteral("Purchase Billno"), "lblBillno", txtBillno, 2);
    addPair(QStringLiteral("Product*"), "lblProduct", product, 0);
    addPair(QStringLiteral("Product serial"), "lblSerial", txtProductserial, 2);
    addPair(QStringLiteral("Problem In Details"), "lblProblem", txtproblemindetails, 0);
    addPair(QStringLiteral("Complaint Date*"), "lblDate", day, 2);
    addPair(QStringLiteral("Query Type"), "lblQuery", txtQuerytype, 0);
    addPair(QStringLiteral("Assign to"), "lblAssign", txtAssignto, 2);
    box->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(NamedLabel(Pt1, QStringLiteral("Filter:"), "lblFilter"));
    buttons->addWidget(txtfilter, 1);
    Command3 = NamedButton(Pt1, QStringLiteral("&New"), "Command3");
    cmdUpdate = NamedButton(Pt1, QStringLiteral("&Save"), "cmdUpdate");
    Command1 = NamedButton(Pt1, QStringLiteral("Edit"), "Command1");
    Command2 = NamedButton(Pt1, QStringLiteral("Delete"), "Command2");
    cmdPrint = NamedButton(Pt1, QStringLiteral("Print"), "cmdPrint");
    cmdExport = NamedButton(Pt1, QStringLiteral("Export"), "cmdExport");
    Command4 = NamedButton(Pt1, QStringLiteral("Close"), "Command4");
    for (QPushButton* b : {Command3, cmdUpdate, Command1, Command2, cmdPrint, cmdExport, Command4})
        buttons->addWidget(b);
    box->addLayout(buttons);
    outer->addWidget(Pt1);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    outer->addWidget(LV1, 1);

    // Filled only once every control exists, because null pointers here would reach setTabOrder
    // and installEventFilter. A control added to the form must be listed here as well, or Enter
    // and Esc on it bypass the filter.
    order_ = {txtCustomerName, txtMobile, txtAddress,   txtEmail,         txtAlternativePhone,
              txtBillno,       txtIName,  cmdSelect,    txtProductserial, txtproblemindetails,
              DTPicker1,       Command5,  txtQuerytype, txtAssignto,      txtfilter,
              Command3,        cmdUpdate, Command1,     Command2,         cmdPrint,
              cmdExport,       Command4,  LV1};
    for (int i = 1; i < order_.size(); ++i) setTabOrder(order_[i - 1], order_[i]);
    // The form sees every key first: Enter on a button moves on too, it presses nothing.
    for (QWidget* w : order_) w->installEventFilter(this);
    // The line edit inside an editable combo box is an object of its own, and a filter on the
    // combo does not see events sent to it. A combo that is not editable returns null, hence the
    // test.
    for (QComboBox* c : {txtQuerytype, txtAssignto})
        if (c->lineEdit()) c->lineEdit()->installEventFilter(this);

    SetFormStyle(this);
    // Set after SetFormStyle, so these are the last styles the constructor gives the heading and
    // its strip. The strip's rule names Picture2 so that the label, also a QFrame, does not take
    // the colour.
    Label40->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    Picture2->setStyleSheet(
        QStringLiteral("QFrame#Picture2 { background-color: rgb(255, 192, 128); }"));
    resize(1000, 600);
    txtCustomerName->setFocus();
}

// Handles Enter and Esc ahead of the watched control. Returning true ends the event there, so
// Enter on Save moves the focus on instead of pressing the button.
bool frmActivityLogComplaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad arrives with KeypadModifier, so it has to be allowed beside the
        // unmodified key. With Shift, Ctrl or Alt held the event passes to the control as usual.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives keys pressed while the form itself has the focus, and those a child control left
// unhandled. Unlike the filter it does not look at modifiers, so a Shift+Enter that the filter let
// through and the control ignored still moves the focus on.
void frmActivityLogComplaint::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}
