/*
 * Asks for a day, an optional category and two Y/N answers, then has another screen list the
 * stock. The constructor builds the boxes, fills the category names from the IGroup table and
 * wires the buttons. cmdShow_Click reads the boxes and passes them to frmItemWiseStocks, which it
 * opens through FormManager. No stock is read here, and the boxes themselves are the state kept
 * between two clicks.
 */
#include "reports/frmStockReport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/clock.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/frmItemWiseStocks.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// One letter, upper-cased as typed.
QLineEdit* stockReportYesNoBox(QWidget* parent, const char* name) {
    QLineEdit* box = NamedEdit(parent, name);
    box->setMaxLength(1);
    box->setText(QStringLiteral("N"));
    // setText does not emit textEdited, so correcting the letter cannot call this handler again. A
    // typed "y" becomes "Y", the form cmdShow_Click compares txtNill with.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        if (t != t.toUpper()) box->setText(t.toUpper());
    });
    return box;
}

}  // namespace

frmStockReport::frmStockReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStockReport"));
    setWindowTitle(QStringLiteral("Stock Report"));
    txtAsonDate = new DateBox(this, "txtAsonDate", QStringLiteral("As on Date"));
    txtAsonDate->setDate(Today());
    OpAllItems = new QRadioButton(QStringLiteral("All Item"), this);
    OpAllItems->setObjectName(QStringLiteral("OpAllItems"));
    OpGroup = new QRadioButton(QStringLiteral("Category Wise"), this);
    OpGroup->setObjectName(QStringLiteral("OpGroup"));
    txtCategory = NamedCombo(this, "txtCategory", true);
    // A failed read is told and the form still opens, since All Item needs no category name.
    try {
        for (const QVariantList& r :
             gCompanyConn.rows(QStringLiteral("SELECT GName FROM IGroup ORDER BY GName")))
            txtCategory->addItem(NullText(r.value(0)));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // The first name added to an empty combo becomes current, so selection and text are cleared by
    // hand.
    txtCategory->setCurrentIndex(-1);
    txtCategory->setEditText(QString());
    txtCategory->setEnabled(false);
    txtNill = stockReportYesNoBox(this, "txtNill");
    txtShowValue = stockReportYesNoBox(this, "txtShowValue");
    cmdShow = NamedButton(this, QStringLiteral("Show"), "cmdShow");
    cmdCancel = NamedButton(this, QStringLiteral("&Cancel"), "cmdCancel");
    OpAllItems->setChecked(true);

    auto* g = new QGridLayout(this);
    auto* day = new QLabel(QStringLiteral("As on &Date"), this);
    day->setBuddy(txtAsonDate);
    g->addWidget(day, 0, 0);
    g->addWidget(txtAsonDate, 0, 1);
    g->addWidget(OpAllItems, 1, 0);
    g->addWidget(OpGroup, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Category"), this), 2, 0);
    g->addWidget(txtCategory, 2, 1);
    auto* nill = new QLabel(QStringLiteral("Print Batch Stock"), this);
    nill->setBuddy(txtNill);
    g->addWidget(nill, 3, 0);
    g->addWidget(txtNill, 3, 1);
    auto* value = new QLabel(QStringLiteral("Show Value"), this);
    value->setBuddy(txtShowValue);
    g->addWidget(value, 4, 0);
    g->addWidget(txtShowValue, 4, 1);
    g->addWidget(cmdShow, 5, 0);
    g->addWidget(cmdCancel, 5, 1);
    setTabOrder(txtAsonDate, OpAllItems);
    setTabOrder(OpAllItems, OpGroup);
    setTabOrder(OpGroup, txtCategory);
    setTabOrder(txtCategory, txtNill);
    setTabOrder(txtNill, txtShowValue);
    setTabOrder(txtShowValue, cmdShow);
    setTabOrder(cmdShow, cmdCancel);
    resize(420, 260);
    SetFormStyle(this);

    // Leaving Category Wise wipes the text, so an old name is not waiting when the option is
    // chosen again.
    connect(OpGroup, &QRadioButton::toggled, this, [this](bool on) {
        txtCategory->setEnabled(on);
        if (!on) txtCategory->setEditText(QString());
    });
    connect(cmdShow, &QPushButton::clicked, this, &frmStockReport::cmdShow_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmStockReport::cmdShow_Click() {
    if (!txtAsonDate->checkFilled()) return;
    // The date is dereferenced here, so the checkFilled test has to come first.
    const QDate day = *txtAsonDate->date();
    const QString category = OpGroup->isChecked() ? txtCategory->currentText() : QString();
    auto* list = qobject_cast<frmItemWiseStocks*>(
        FormManager::instance().open(QStringLiteral("frmItemWiseStocks")));
    // The cast gives null when no form came back or it is of another type; nothing is listed then.
    if (!list) return;
    // "Y" picks the batch-wise list; "N", another letter or an empty box gives the item-wise one.
    // The Show Value text is handed on as it stands.
    if (txtNill->text() == QLatin1String("Y"))
        list->LoadBatchWiseStock(day, category, txtShowValue->text());
    else
        list->LoadItemWiseStock(day, category, txtShowValue->text());
}

// Escape is tested first and closes the form; a key that HandleEnterAsTab does not take goes on to
// QWidget.
void frmStockReport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
