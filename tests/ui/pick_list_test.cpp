// Look-up lists on screen: where a pick list drops, when it closes, the hint
// of a box, lists read again when the user comes back, columns that widen to
// their cells, and the check that a grid's sums stand under their own
// headings.
#include "ui/pick_list_ui.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "ui/form_style_ui.h"
#include "ui/tree_list_ui.h"
#include "form_keys.h"
#include "layout_check.h"

using namespace form_keys;

TEST(PickLists, AListDropsUnderItsBoxOrAboveItButNeverOverIt) {
    QWidget form;
    form.resize(400, 300);
    auto* box = new QLineEdit(&form);
    auto* list = new QListWidget(&form);
    for (int top : {4, 120, 200, 270}) {
        SCOPED_TRACE(top);
        box->setGeometry(10, top, 150, 24);
        ShowListUnder(list, box, 150, 200);
        EXPECT_FALSE(list->geometry().intersects(box->geometry()));
        EXPECT_TRUE(form.rect().contains(list->geometry()));
        EXPECT_GE(list->height(), 80);
    }
}

TEST(PickLists, AListClosesWhenTheCursorLeavesItsBox) {
    QWidget form;
    auto* box = new QLineEdit(&form);
    auto* other = new QLineEdit(&form);
    auto* list = new QListWidget(&form);
    list->addItems({QStringLiteral("RICE"), QStringLiteral("SOAP")});
    auto* v = new QVBoxLayout(&form);
    v->addWidget(box);
    v->addWidget(other);
    CloseWhenLeft(list, box);
    SHOW_OR_SKIP(form);
    into(box);
    ShowListUnder(list, box, 150, 100);
    ASSERT_TRUE(list->isVisible());
    into(list);
    EXPECT_TRUE(list->isVisible()) << "into its own list";
    into(box);
    EXPECT_TRUE(list->isVisible()) << "back from its list";
    into(other);
    EXPECT_FALSE(list->isVisible()) << "box left";

    into(box);
    ShowListUnder(list, box, 150, 100);
    into(list);
    into(other);
    EXPECT_FALSE(list->isVisible()) << "list left";
}

// A list dropped over the form and left open never takes a click meant for
// the boxes it covers: a press where it shows no row (the whole of an empty
// list) goes through to the box under it, a press anywhere else but the list
// and its box closes it and reaches its target, a press on a row picks the
// row; Tab leaves a grid-like list rather than walking its cells.
TEST(PickLists, AListLeftOpenNeverTakesAClickMeantForTheForm) {
    QWidget form;
    form.resize(400, 320);
    auto* box = new QLineEdit(&form);
    box->setGeometry(10, 10, 150, 24);
    auto* under = new QLineEdit(&form);  // where the list drops
    under->setGeometry(10, 150, 150, 24);
    auto* button = new QPushButton(QStringLiteral("Save"), &form);  // also where it drops
    button->setGeometry(10, 190, 150, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    auto* aside = new QLineEdit(&form);
    aside->setGeometry(220, 10, 150, 24);
    auto* list = new QListWidget(&form);
    SHOW_OR_SKIP(form);
    auto clickAt = [&](QWidget* w, QPoint at) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(&form, at));
        QCoreApplication::processEvents();
    };
    auto centre = [](QWidget* w) { return w->rect().center(); };
    struct Case {
        const char* how;
        QStringList rows;
        std::function<void()> click;
        QWidget* focused;
        bool listOpen;
    } cases[] = {
        {"an empty list over a box", {}, [&] { clickAt(under, centre(under)); }, under, false},
        {"below a list's last row", {"RICE"}, [&] { clickAt(under, centre(under)); }, under, false},
        {"a button under the list", {"RICE"}, [&] { clickAt(button, centre(button)); }, button,
         false},
        {"beside the list", {"RICE", "SOAP"}, [&] { clickAt(aside, centre(aside)); }, aside, false},
        {"on the box", {"RICE", "SOAP"}, [&] { clickAt(box, centre(box)); }, box, true},
        {"on a row", {"RICE", "SOAP"},
         [&] { clickAt(list->viewport(), list->visualItemRect(list->item(1)).center()); }, list,
         true},
        {"sent to a box itself", {"RICE"},
         [&] {
             QTest::mouseClick(aside, Qt::LeftButton);
             aside->setFocus(Qt::MouseFocusReason);
             QCoreApplication::processEvents();
         },
         aside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        list->clear();
        list->addItems(c.rows);
        into(box);
        ShowListUnder(list, box, 150, 200);
        ASSERT_TRUE(list->isVisible());
        ASSERT_TRUE(list->geometry().intersects(under->geometry()));
        c.click();
        EXPECT_EQ(focus(), c.focused);
        EXPECT_EQ(list->isVisible(), c.listOpen);
        if (c.focused == list) EXPECT_EQ(list->currentRow(), 1) << "the row clicked";
    }
    EXPECT_EQ(clicks, 1);

    // Tab in a grid of rows leaves it (and so closes it).
    QTableWidget grid(2, 2, &form);
    ShowListUnder(&grid, aside, 300, 100);
    into(&grid);
    grid.setCurrentCell(0, 0);
    press(Qt::Key_Tab);
    EXPECT_NE(focus(), &grid);
    EXPECT_FALSE(grid.isVisible());
}

TEST(PickLists, TheHintShowsInTheStatusBarWhileTheBoxHasTheCursor) {
    QMainWindow main;
    auto* central = new QWidget(&main);
    auto* box = new QLineEdit(central);
    auto* plain = new QLineEdit(central);
    auto* v = new QVBoxLayout(central);
    v->addWidget(box);
    v->addWidget(plain);
    main.setCentralWidget(central);
    QStatusBar* bar = main.statusBar();
    const QString hint = QStringLiteral("Press F10 for Add New Category");
    SetBoxHint(box, hint);
    SetBoxHint(box, hint);  // set twice, shown once
    EXPECT_EQ(box->toolTip(), hint);
    EXPECT_EQ(box->statusTip(), hint);
    SHOW_OR_SKIP(main);
    into(plain);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    into(box);
    EXPECT_EQ(bar->currentMessage().toStdString(), hint.toStdString());
    into(plain);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
}

TEST(PickLists, ListsAreReadAgainOnlyWhenTheUserComesBackFromElsewhere) {
    QWidget form;
    auto* first = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* v = new QVBoxLayout(&form);
    v->addWidget(first);
    v->addWidget(second);
    int reads = 0;
    RefreshListsOnReturn(&form, [&] { ++reads; });
    QWidget elsewhere;
    auto* there = new QLineEdit(&elsewhere);
    SHOW_OR_SKIP(form);
    ASSERT_TRUE(waitUntil([&] { return reads == 1; }));  // the cursor came in on opening
    into(second);
    into(first);
    settle();
    EXPECT_EQ(reads, 1) << "moving inside the form";
    elsewhere.show();
    into(there);
    settle();
    EXPECT_EQ(reads, 1) << "gone elsewhere";
    into(second);
    EXPECT_TRUE(waitUntil([&] { return reads == 2; })) << "back from another window";
}

TEST(PickLists, RefillingTheSameRowsKeepsTheCurrentOneAndTheTypedText) {
    QListWidget list;
    list.addItems({QStringLiteral("A"), QStringLiteral("B")});
    list.setCurrentRow(1);
    RefillRows(&list, {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(list.currentRow(), 1);
    RefillRows(&list, {QStringLiteral("0"), QStringLiteral("A"), QStringLiteral("B")});
    ASSERT_TRUE(list.currentItem());
    EXPECT_EQ(list.currentItem()->text(), "B");

    QComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("RICE")});
    box.setEditText(QStringLiteral("NEW MAKER"));
    RefillRows(&box, {QStringLiteral("DAL"), QStringLiteral("RICE")});
    EXPECT_EQ(box.count(), 2);
    EXPECT_EQ(box.currentText().toStdString(), "NEW MAKER");
}

// The check the sale look-up tests lean on: it must find a sum under the
// wrong heading and a heading cut off.
TEST(PickLists, HeadingRowCheckFindsSumsOutOfPlaceAndCutHeadings) {
    QTableWidget grid(4, 4);
    grid.setObjectName(QStringLiteral("MSGRID"));
    const QStringList rows[] = {{"", "Size", "Qty", "Amount"},
                                {"", "M", "2", "100.00"},
                                {"", "XL", "3", "300.00"},
                                {"Total", "", "5", "400.00"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) grid.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    for (int c = 0; c < 4; ++c) grid.setColumnWidth(c, 120);
    EXPECT_EQ(HeadingRowProblems(&grid), QStringList());

    grid.item(3, 1)->setText(QStringLiteral("5"));  // the quantity under "Size"
    grid.item(3, 2)->setText(QString());
    grid.setColumnWidth(3, 10);
    const QStringList found = HeadingRowProblems(&grid);
    auto mentions = [&](const char* what) {
        return std::any_of(found.begin(), found.end(),
                           [&](const QString& p) { return p.contains(QLatin1String(what)); });
    };
    EXPECT_TRUE(mentions("under \"Size\", which does not add up")) << found.join("; ").toStdString();
    EXPECT_TRUE(mentions("heading \"Amount\" cut")) << found.join("; ").toStdString();
    FitHeadingRow(&grid);
    EXPECT_FALSE(HeadingRowProblems(&grid).join(' ').contains(QLatin1String("cut")));
}

// Filled lists and the reference grid show every cell whole, measured in the
// font the form's style gives them; a column set wider keeps its width.
TEST(PickLists, ColumnsWidenToShowEveryCellWhole) {
    QWidget form;
    form.setObjectName(QStringLiteral("frmGroups"));
    auto* v = new QVBoxLayout(&form);
    QTreeWidget* list = NamedList(&form, "LV1", {"Group Name", "A/CType", "A/C Side"});
    list->setColumnWidth(1, 300);
    v->addWidget(list);
    auto* grid = new QTableWidget(3, 2, &form);
    grid->setObjectName(QStringLiteral("MSGRID"));
    grid->horizontalHeader()->hide();
    const QStringList cells[] = {
        {"Bill No", "Amount"}, {"S000000001", "1,23,456.00"}, {"Total", "1,23,456.00"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) grid->setItem(r, c, new QTableWidgetItem(cells[r][c]));
    for (int c = 0; c < 2; ++c) grid->setColumnWidth(c, 40);
    v->addWidget(grid);
    SetFormStyle(&form);
    FillTreeRows(list, {{"Loans & Advances (Asset)", "Balance Sheet", "Debit"},
                        {"Cash-in-hand", "Balance Sheet", "Credit"}});
    FitHeadingRow(grid);
    EXPECT_EQ(LayoutProblems(&form).join('\n').toStdString(), "");
    EXPECT_EQ(list->columnWidth(1), 300);
}
