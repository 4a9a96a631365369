#pragma once
// What the cash, bank and journal screen tests share: the workstation and
// year they run in, the keys that pick an account and allocate a line bill
// by bill, and the stored rows and listed cells as text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "accounts/bill_by_bill_frame_ui.h"
#include "common/clock.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "printing/report_stream.h"
#include "shell/voucher_forms_ui.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/tree_list_ui.h"

namespace voucher_keys {

using namespace form_keys;

// A scratch company on DESK1 in the year 01/04/2024 - 31/03/2025 on
// 20/04/2024, the voucher forms registered and the slips shown kept in viewed.
template <class Base = ::testing::Test>
struct VoucherScreenTest : Base {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 4, 20), QTime(10, 0))};
    QString savedComputer;
    QDate savedFrom, savedUpto;
    QStringList viewed;

    void SetUp() override {
        OpenScratchCompany(inst);
        savedComputer = gComputerName;
        savedFrom = gFinYearFrom;
        savedUpto = gFinYearUpto;
        gComputerName = QStringLiteral("DESK1");
        gFinYearFrom = QDate(2024, 4, 1);
        gFinYearUpto = QDate(2025, 3, 31);
        SetViewerHook([this](const QString& path) {
            QFile f(path);
            viewed << (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString());
        });
        RegisterVoucherForms();
    }
    // After the screen's own forms are closed.
    void TearDown() override {
        QCoreApplication::processEvents();
        SetViewerHook(nullptr);
        FormManager::instance().setObserver(nullptr);
        gComputerName = savedComputer;
        gFinYearFrom = savedFrom;
        gFinYearUpto = savedUpto;
    }

    // The form opened with nothing told yet.
    template <class Form>
    Form* openForm(const char* name) {
        auto* f = qobject_cast<Form*>(FormManager::instance().open(QString::fromLatin1(name)));
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
        return f;
    }
};

inline QStringList listed(const QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

// Each row of the statement as its cells joined by '|'.
inline QStringList rowsAsText(const QString& sql) {
    QStringList out;
    for (const QVariantList& r : gCompanyConn.rows(sql)) {
        QStringList cells;
        for (const QVariant& v : r) cells << v.toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The first line's two rows as Update rewrites them: the amount in the
// column that held one (Dr 4 or Cr 5), SYN back to 0.
inline QStringList withFirstLineRewritten(QStringList rows, const QString& amount, int synColumn) {
    for (int i : {0, 1}) {
        QStringList cells = rows[i].split(QLatin1Char('|'));
        cells[cells[4] == "0" ? 5 : 4] = amount;
        cells[synColumn] = QStringLiteral("0");
        rows[i] = cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline void tabTo(QWidget* target) {
    for (int i = 0; i < 15 && focus() != target; ++i) press(Qt::Key_Tab);
}

// The account picked from its look-up by what is typed; Enter then leaves
// the account box.
inline void pickFromLookUp(QLineEdit* box, QTreeWidget* list, const QString& typed) {
    into(box);
    type(typed);
    ASSERT_TRUE(list->isVisible());
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), list);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), box);
    press(Qt::Key_Return);
}

// "Bill by bill" chosen in the frame: the first pending bill at the amount
// offered, added, then on to the narration.
inline void allocateFirstBillByKeys(BillByBillFrame& f, QWidget* narration) {
    ASSERT_TRUE(f.Frame3->isVisible());
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtBillno);
    press(Qt::Key_Return);
    ASSERT_TRUE(f.LV2->isVisible());
    press(Qt::Key_Down);
    ASSERT_EQ(focus(), f.LV2);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtBillno);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtRecAmt);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.Command1);
    press(Qt::Key_Return);
    ASSERT_EQ(focus(), f.txtBillno);
    tabTo(narration);
}

// The one box the program showed.
inline void expectOnlyShown(const ScriptedPrompts& p, const QString& text, const QString& title,
                            Icon icon) {
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].text, text);
    EXPECT_EQ(p.shown[0].title, title);
    EXPECT_EQ(p.shown[0].icon, icon);
}

// "&List of Voucher" opens the voucher list on the kind's entry.
inline void expectListOfVoucherOpens(QPushButton* command3, int kind) {
    QList<FormOpening> openings;
    FormManager::instance().setObserver(
        [&](const FormOpening& o, QWidget*, bool) { openings << o; });
    command3->click();
    FormManager::instance().setObserver(nullptr);
    ASSERT_EQ(openings.size(), 1);
    EXPECT_EQ(openings[0].form, "frmAccountlisthelp");
    ASSERT_EQ(openings[0].presets.size(), 1);
    EXPECT_EQ(openings[0].presets[0].control, "txtAccount");
    EXPECT_EQ(openings[0].presets[0].value, kind);
}

// The bill frame open bill by bill with the widest total it shows, and
// five bills adjusted with the widest dates and figures, as the grid lists
// them (an empty row after the last).
inline void showFrameAtItsWidest(BillByBillFrame& f) {
    f.show();
    f.txtRefby->setCurrentIndex(1);
    f.txtAdjAmount->setText(QStringLiteral("99999999.99"));
    QList<QStringList> bills(5, {QString(), QStringLiteral("99999"), QStringLiteral("AAS99999999"),
                                 QStringLiteral("28/08/2028"), QStringLiteral("99999999.99"),
                                 QStringLiteral("99999999.99"), QStringLiteral("99999999.99"),
                                 QStringLiteral("V9999999")});
    bills << QStringList();
    FillTreeRows(f.MSGrid1, bills);
}

// The adjusted bills in sight without scrolling, however small the window
// opened: five bills and the empty row after them.
inline void expectBillsInSight(BillByBillFrame& f) {
    QCoreApplication::processEvents();
    const int row = f.MSGrid1->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    EXPECT_GE(f.MSGrid1->viewport()->height(), 6 * row)
        << f.MSGrid1->viewport()->height() << " pixels for rows of " << row;
}

inline void expectFitsSmallScreen(QWidget* screen) {
    EXPECT_EQ(LayoutProblems(screen, kSmallScreen).join("\n").toStdString(), "");
}

// F4 in the box opens its pick list inside the small screen.
inline void expectListFitsSmallScreen(QWidget* screen, QWidget* box, QWidget* list) {
    into(box);
    press(Qt::Key_F4);
    ASSERT_TRUE(list->isVisible());
    expectFitsSmallScreen(screen);
}

// On the shown screen: the account look-up from the empty account box, then
// the party's pending bills from the frame's bill box, each inside the small
// screen.
inline void expectPickListsFit(QWidget* screen, QLineEdit* accountName, QTreeWidget* lookUp,
                               QLineEdit* accountCode, const QString& party,
                               BillByBillFrame& frame) {
    accountName->clear();
    expectListFitsSmallScreen(screen, accountName, lookUp);
    press(Qt::Key_Escape);
    accountCode->setText(party);
    expectListFitsSmallScreen(screen, frame.txtBillno, frame.LV2);
}

}  // namespace voucher_keys
