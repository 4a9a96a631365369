// The parts every sale screen shares: boxes tied to model fields, the line
// boxes' Enter chain and the item name box's keys.
#include "billing/sale_screen_parts_ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "form_keys.h"
#include "ui/entry_boxes_ui.h"

namespace {

struct SalePartsModel {
    QString name, shown, readOnly;
    double qty = 0;
    QString choice, caption;
};

TEST(SaleScreenParts, BoxFieldsReadAndShowOnlyTheWaysTied) {
    QWidget w;
    auto* name = new QLineEdit(&w);
    auto* shown = new QLineEdit(&w);
    auto* readOnly = new QLineEdit(&w);
    auto* qty = new NumberBox(&w, "qty");
    auto* choice = new QComboBox(&w);
    choice->setEditable(true);
    auto* caption = new QLabel(&w);
    SalePartsModel m;
    BoxFields f;
    f.text(name, &m.name)
        .text(shown, &m.shown, BoxFields::Out)
        .text(readOnly, &m.readOnly, BoxFields::In)
        .figure(qty, &m.qty)
        .choice(choice, &m.choice)
        .label(caption, &m.caption);

    name->setText("SHIRT");
    shown->setText("typed");
    readOnly->setText("R1");
    qty->setText("2.50");
    choice->setEditText("B7");
    caption->setText("from the screen");
    f.pull();
    EXPECT_EQ(m.name, "SHIRT");
    EXPECT_EQ(m.shown, "");  // shown only: never read
    EXPECT_EQ(m.readOnly, "R1");
    EXPECT_DOUBLE_EQ(m.qty, 2.5);
    EXPECT_EQ(m.choice, "B7");
    EXPECT_EQ(m.caption, "");

    m = SalePartsModel{"TROUSER", "total", "model's", 2.5, "B9", "3 points"};
    f.push();
    EXPECT_EQ(name->text(), "TROUSER");
    EXPECT_EQ(shown->text(), "total");
    EXPECT_EQ(readOnly->text(), "R1");  // read only: never written
    EXPECT_EQ(qty->text(), "2.50");     // the same figure keeps the text as typed
    EXPECT_EQ(choice->currentText(), "B9");
    EXPECT_EQ(caption->text(), "3 points");

    m.qty = 0;
    f.push();
    EXPECT_EQ(qty->text(), "");  // no figure shows an empty box
}

TEST(SaleScreenParts, KeptTextLeavesAnUnchangedBoxAlone) {
    QLineEdit box;
    QString field = "98450";
    BoxFields f;
    f.textKept(&box, &field);
    box.setText("98450");
    box.setCursorPosition(2);
    f.push();
    EXPECT_EQ(box.cursorPosition(), 2);
    field = "98451";
    f.push();
    EXPECT_EQ(box.text(), "98451");
}

struct SalePartsLineBoxes : ::testing::Test {
    QWidget w;
    QLineEdit *qty = new QLineEdit(&w), *free = new QLineEdit(&w), *rate = new QLineEdit(&w),
              *disc = new QLineEdit(&w), *add = new QLineEdit(&w), *other = new QLineEdit(&w);
    int dropped = 0;
    SaleLineChain chain{qty, free, rate, disc, add, [this] { ++dropped; }};
    void SetUp() override {
        w.setLayout(new QVBoxLayout);
        for (QWidget* b : {qty, free, rate, disc, add, other}) w.layout()->addWidget(b);
        ASSERT_TRUE(form_keys::show(w));
    }
};

TEST_F(SalePartsLineBoxes, EnterWalksTheLineAndSkipsAClosedRate) {
    const struct {
        QLineEdit* from;
        bool rateOpen;
        QLineEdit* to;
    } cases[] = {{qty, true, free}, {free, true, rate}, {free, false, disc},
                 {rate, true, disc}, {disc, true, add}};
    for (const auto& c : cases) {
        rate->setEnabled(c.rateOpen);
        c.from->setFocus();
        EXPECT_TRUE(chain.key(c.from, Qt::Key_Return));
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.from->objectName().toStdString();
    }
    EXPECT_EQ(dropped, 0);
}

TEST_F(SalePartsLineBoxes, EscapeDropsTheLineAndOtherBoxesAndKeysAreLeft) {
    EXPECT_TRUE(chain.key(disc, Qt::Key_Escape));
    EXPECT_EQ(dropped, 1);
    EXPECT_FALSE(chain.key(qty, Qt::Key_F4));
    EXPECT_FALSE(chain.key(other, Qt::Key_Return));
    EXPECT_FALSE(chain.key(add, Qt::Key_Escape));
    EXPECT_EQ(dropped, 1);
}

TEST_F(SalePartsLineBoxes, ItemNameKeys) {
    // name: qty, list: rate, code: free, the extra box: disc on its panel add.
    int opened = 0, shown = 0, closed = 0, named = 0;
    const SaleItemNameKeys keys{other, rate, free, add, disc, qty,
                                [&] { ++opened; }, [&] { ++shown; }, [&] { ++closed; },
                                [&] { ++named; }};
    other->clear();
    EXPECT_TRUE(keys.key(Qt::Key_Return));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(named, 0);

    other->setText("SHIRT");
    EXPECT_TRUE(keys.key(Qt::Key_Enter));
    EXPECT_EQ(named, 1);
    EXPECT_EQ(QApplication::focusWidget(), disc);  // the extra box's panel shows
    add->hide();
    EXPECT_TRUE(keys.key(Qt::Key_Return));
    EXPECT_EQ(QApplication::focusWidget(), qty);

    EXPECT_TRUE(keys.key(Qt::Key_Escape));
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(QApplication::focusWidget(), free);
    EXPECT_TRUE(keys.key(Qt::Key_F4));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(keys.key(Qt::Key_Down));  // the list shows: it takes the cursor
    EXPECT_EQ(QApplication::focusWidget(), rate);
    rate->hide();
    qty->setFocus();
    EXPECT_FALSE(keys.key(Qt::Key_Down));
    EXPECT_FALSE(keys.key(Qt::Key_A));
}

TEST(SaleScreenParts, BoxStepsGoToTheNamedBoxOrTheOther) {
    enum class Box { Qty, Rate, None };
    QString went;
    const BoxSteps<Box> steps{{{Box::Qty, [&] { went = "qty"; }}, {Box::Rate, [&] { went = "rate"; }}},
                              [&] { went = "code"; }};
    for (const auto& [box, to] : std::initializer_list<std::pair<Box, QString>>{
             {Box::Rate, "rate"}, {Box::Qty, "qty"}, {Box::None, "code"}}) {
        steps.go(box);
        EXPECT_EQ(went, to);
    }
}

}  // namespace
