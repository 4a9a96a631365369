/*
 * Drives number and date boxes through typed keys, set text and focus changes, and checks what
 * each box then holds, which message was told and where the cursor ends. The fixture's scripted
 * prompts record the messages, and its fixed clock decides which dates lie in the future. The last
 * test needs neither and looks only at layout.
 */
#include "ui/entry_boxes_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include "common/clock.h"
#include "ui/form_style_ui.h"
#include "layout_check.h"
#include "test_env.h"

namespace {
struct EntryBoxes : ::testing::Test {
    TestInstallation inst;
    // Declared before the boxes, which are built with it as their parent and are deleted by it.
    QWidget form;
    NumberBox* amount = new NumberBox(&form, "txtAmount");
    NumberBox* level = new NumberBox(&form, "txtLevel", NumberKind{false, true});
    DateBox* from = new DateBox(&form, "txtFrom", QStringLiteral("From"));
    DateBox* dob = new DateBox(&form, "txtDOB", QStringLiteral("Date of Birth"), true);
    ScopedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    void SetUp() override {
        form.show();
        // Without an active window setFocus() gives no box the focus, and the hasFocus() checks
        // would fail.
        QApplication::setActiveWindow(&form);
    }
};
}  // namespace

TEST_F(EntryBoxes, ANumberTypedWrongIsRefusedAndEmptied) {
    amount->setFocus();
    QTest::keyClicks(amount, "1,299");
    QTest::keyClick(amount, Qt::Key_Tab);
    EXPECT_EQ(amount->value(), 1299);
    EXPECT_TRUE(inst.prompts.told.isEmpty());

    amount->setFocus();
    amount->clear();
    // The letter O, not a zero; moving on to the next box sets off the check, which pulls the
    // focus back.
    QTest::keyClicks(amount, "1O");
    level->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
    EXPECT_EQ(amount->text(), "");
    EXPECT_TRUE(amount->hasFocus());

    level->setText("1e20");
    // The emptied amount box passes, so the focus lands on the level box.
    EXPECT_FALSE(CheckEntryBoxes(&form));
    EXPECT_TRUE(level->hasFocus());
    EXPECT_EQ(level->text(), "");
}

TEST_F(EntryBoxes, ADateIsShownBackAsTypedOrRefusedNamingTheBox) {
    // Day first: 1/4/26 is 1 April 2026, not 4 January.
    from->setText("1/4/26");
    EXPECT_TRUE(from->check());
    EXPECT_EQ(from->text(), "01/04/2026");
    EXPECT_EQ(from->date(), QDate(2026, 4, 1));

    from->setText("31/02/2026");
    EXPECT_FALSE(from->check());
    EXPECT_EQ(from->text(), "31/02/2026");  // kept for correction, never replaced
    EXPECT_TRUE(inst.prompts.told.last().contains("From"));

    // Nineteen days after the fixture's clock, 13/12/2026, so refused as a birth date.
    dob->setText("1/1/2027");
    EXPECT_FALSE(dob->check());
    EXPECT_TRUE(inst.prompts.told.last().contains("Date of Birth"));
    // The two-digit year 90 becomes 1990, where 26 above became 2026.
    dob->setText("5/6/90");
    EXPECT_TRUE(dob->check());
    EXPECT_EQ(dob->date(), QDate(1990, 6, 5));
}

TEST_F(EntryBoxes, TheCalendarClosesOnEnterAndEscape) {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_F4);
    QCalendarWidget* cal = from->calendar();
    ASSERT_TRUE(cal && cal->isVisible());
    QTest::keyClick(cal, Qt::Key_Escape);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(from->text(), "");

    from->openCalendar();
    // The same calendar widget is used again, so closing must hide it, not delete it.
    cal->setSelectedDate(QDate(2026, 5, 2));
    emit cal->activated(QDate(2026, 5, 2));  // what Enter on a day does
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(from->text(), "02/05/2026");
}

// Squeezed by the boxes of its row, a date box still shows its widest date
// whole, in the font the form's style gives it.
TEST(EntryBoxRoom, ADateBoxSqueezedByItsRowShowsItsDateWhole) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmDates"));
    auto* row = new QHBoxLayout(&form);
    auto* date = new DateBox(&form, "aVdate", QStringLiteral("Date"));
    row->addWidget(new QLabel(QStringLiteral("Date"), &form));
    row->addWidget(date);
    row->addWidget(new QLineEdit(&form), 1);
    SetFormStyle(&form);
    date->setText(QStringLiteral("28/08/2888"));
    form.resize(form.minimumSizeHint());
    EXPECT_EQ(LayoutProblems(&form).join('\n').toStdString(), "");
}
