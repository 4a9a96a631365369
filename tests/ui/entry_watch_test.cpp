// The watch over what the user typed: only the user's own changes count, a
// chooser set aside counts for nothing, and the question is asked once,
// with the form's own wording, only when something would be lost.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <functional>

#include "ui/entry_watch_ui.h"
#include "test_env.h"

namespace {

struct EntryWatchTest : ::testing::Test {
    TestInstallation inst;
    QWidget form;
    QLineEdit* name = new QLineEdit(&form);
    QComboBox* group = new QComboBox(&form);  // typed into or picked from
    QComboBox* kind = new QComboBox(&form);   // picked from only
    QCheckBox* active = new QCheckBox(&form);
    QRadioButton* cash = new QRadioButton(&form);
    QPushButton* save = new QPushButton(&form);

    void SetUp() override {
        group->setEditable(true);
        group->addItems({QStringLiteral("CASH"), QStringLiteral("BANK")});
        kind->addItems({QStringLiteral("Sale"), QStringLiteral("Purchase")});
    }
};

}  // namespace

TEST_F(EntryWatchTest, OnlyTheUsersOwnChangesCount) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool counts;
    };
    const Case cases[] = {
        {"typed in a box", [&] { QTest::keyClicks(name, QStringLiteral("RAVI")); }, true},
        {"typed in a combo box", [&] { QTest::keyClicks(group->lineEdit(), QStringLiteral("B")); },
         true},
        {"picked from a list", [&] { QTest::keyClick(kind, Qt::Key_Down); }, true},
        {"ticked", [&] { active->click(); }, true},
        {"option chosen", [&] { cash->click(); }, true},
        {"box written by the form", [&] { name->setText(QStringLiteral("LOADED")); }, false},
        {"combo written by the form", [&] { group->setEditText(QStringLiteral("BANK")); }, false},
        {"list set by the form", [&] { kind->setCurrentIndex(1); }, false},
        {"tick set by the form", [&] { active->setChecked(true); }, false},
        {"a button pressed", [&] { save->click(); }, false},
    };
    EntryWatch watch(&form);
    watch.watchAll(&form);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watch.reset();
        c.change();
        EXPECT_EQ(watch.dirty(), c.counts);
    }
    // A list given by name counts like the whole form.
    EntryWatch named(&form);
    named.watch({name, kind});
    QTest::keyClick(kind, Qt::Key_Up);
    EXPECT_TRUE(named.dirty());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());
}

TEST_F(EntryWatchTest, AChooserSetAsideCountsForNothingTypedOrPicked) {
    EntryWatch watch(&form);
    watch.watchAll(&form);
    watch.ignore(group);
    QTest::keyClicks(group->lineEdit(), QStringLiteral("B"));
    QTest::keyClick(group, Qt::Key_Down);
    EXPECT_FALSE(watch.dirty());
    QTest::keyClicks(name, QStringLiteral("R"));
    EXPECT_TRUE(watch.dirty());
}

TEST_F(EntryWatchTest, AsksTheFormsQuestionOnlyWhenSomethingWouldBeLostAndOncePerClose) {
    EntryWatch plain(&form);
    EntryWatch own(&form, QStringLiteral("Cancel operation?"), QStringLiteral("Unit Master"),
                   Icon::Information);
    EXPECT_TRUE(plain.mayDiscard());
    EXPECT_TRUE(inst.prompts.asked.isEmpty());

    plain.touch();
    own.touch();
    inst.prompts.answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(plain.mayDiscard());
    EXPECT_TRUE(own.mayDiscard());
    ASSERT_EQ(inst.prompts.shown.size(), 2u);
    EXPECT_EQ(inst.prompts.shown[0].title, "Vav Verovud");
    EXPECT_EQ(inst.prompts.shown[0].text, "Do you want to Cancel operation ?");
    EXPECT_EQ(inst.prompts.shown[0].icon, Icon::Question);
    EXPECT_EQ(inst.prompts.shown[1].title, "Unit Master");
    EXPECT_EQ(inst.prompts.shown[1].text, "Cancel operation?");
    EXPECT_EQ(inst.prompts.shown[1].icon, Icon::Information);
    EXPECT_TRUE(own.dirty());  // asking drops nothing by itself

    // Closing: No keeps the form and the entry; Yes closes, and the close a
    // sub-window frame passes on again is not asked a second time.
    inst.prompts.answers = {Answer::No};
    QCloseEvent kept;
    EXPECT_FALSE(plain.acceptClose(&kept, QStringLiteral("Do you want to cancel  & Exit ?")));
    EXPECT_FALSE(kept.isAccepted());
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to cancel  & Exit ?");
    EXPECT_TRUE(plain.dirty());
    inst.prompts.answers = {Answer::Yes};
    QCloseEvent closed, passedOn;
    EXPECT_TRUE(plain.acceptClose(&closed));
    EXPECT_TRUE(closed.isAccepted());
    EXPECT_TRUE(plain.acceptClose(&passedOn));
    EXPECT_EQ(inst.prompts.asked.size(), 4);
}
