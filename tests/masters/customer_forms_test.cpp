/*
 * Drives the customer entry, customer list, interested items and top customers forms against a
 * scratch company store, and checks both what the widgets show and what the tables hold. The
 * fixture points the global folder, connection and form mode at that store before a form is built,
 * since the forms work through these globals. Most checks set boxes and click buttons on forms
 * that are not shown; the keyboard ones need an active window. Prompts go to `inst.prompts`, where
 * a test queues its answers before the click and afterwards reads what was told or asked.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/customer_forms_ui.h"
#include "masters/customers.h"
#include "masters/frmCustomerList.h"
#include "masters/frmCustomerMaster.h"
#include "masters/frmCustomertopmostvaluable.h"
#include "masters/frmCustomerwiseInteresteditemlist.h"
#include "schema/schema_engine.h"
#include "ui/form_manager_ui.h"
#include "test_env.h"

namespace {

// Holds the installation as a member, so googletest, which builds a new fixture object for each
// test, gives each one its own `inst`. The helpers below write and read through `gCompanyConn`,
// the same connection the forms use, so a row added here is visible to a form at its next load.
struct CustomerFormsFixture : ::testing::Test {
    TestInstallation inst;
    // The mode must be set before a form is constructed, because the master form takes its heading
    // and its list from `gFormMode` at that moment. CUSTOMER is the default here; the prospect
    // tests overwrite it before building their form.
    void SetUp() override {
        gAppFolder = inst.folder();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
        gFormMode = QStringLiteral("CUSTOMER");
    }
    // The mode is a global and would otherwise carry over from a test that set PROSPECT into
    // whatever runs next in the same process.
    void TearDown() override { gFormMode.clear(); }
    QVariant value(const char* sql, const QVariantList& p = {}) {
        return gCompanyConn.scalar(QString::fromUtf8(sql), p);
    }
    // A null result reads as 0, because `QVariant::toInt` gives 0 when there is nothing to
    // convert. Besides counting rows, it is used to read a single numeric column such as
    // CUSTOMERTYPE.
    int count(const char* sql, const QVariantList& p = {}) { return value(sql, p).toInt(); }
    // Goes through `SaveCustomer`, the production save, instead of a plain INSERT, so dates may be
    // passed as text in different shapes: the wish list test uses 20/12/1990, 10-01-2015 and
    // 1980-06-01. Fields without a parameter here keep the defaults of `CustomerEntry`.
    void addCustomer(const QString& mobile, const QString& name, CustomerKind kind,
                     const QString& dob = {}, const QString& doa = {}) {
        CustomerEntry e;
        e.mobile = mobile;
        e.name = name;
        e.dob = dob;
        e.doa = doa;
        SaveCustomer(gCompanyConn, e, kind);
    }
    // Writes the bill head directly. The amount is given, not summed from lines, so a bill can
    // have a value without having any items, which the interested items test relies on for S3.
    void addBill(const QString& bill, const QString& mobile, QDate d, double bamt) {
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (Billno, Mobile, Vdate, Bamt) VALUES (?, ?, ?, ?)"),
            {bill, mobile, SqlDateParam(d), bamt});
    }
    // The item name is derived from the code, so SOAP is stored with the name "SOAP NAME".
    // `recType` separates sale lines, "S", from returns, "L"; the free quantity is fixed at 0.
    void addLine(const QString& bill, const QString& icode, double qty, const QString& recType) {
        gCompanyConn.exec(QStringLiteral("INSERT INTO Sld (Billno, ICode, Iname, Qnty, Free, "
                                         "Rec_Type, COUNTERNO) VALUES (?, ?, ?, ?, 0, ?, 'B')"),
                          {bill, icode, icode + QStringLiteral(" NAME"), qty, recType});
    }
};

using form_keys::leave;

// Reads the rows from top to bottom as the list holds them, so comparing the result with a literal
// list checks the order as well as the content.
QStringList listColumn(const QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

// `QTableWidget::item` returns null for a cell that was never given an item; such a cell counts as
// empty text here, so the expected rows can write "" for it.
QString cell(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

// Starts at column 1 and leaves out column 0, which the customer grid hides. Index n in the
// returned list is therefore grid column n + 1: the bill total at index 5 sits in column 6.
QStringList gridRow(const QTableWidget* g, int row) {
    QStringList out;
    for (int c = 1; c < g->columnCount(); ++c) out << cell(g, row, c);
    return out;
}

}  // namespace

TEST_F(CustomerFormsFixture, RegistersTheFourForms) {
    RegisterCustomerForms();
    // The name is streamed into the expectation, so a failure says which of the four is not
    // registered.
    for (const char* name : {"frmCustomerMaster", "frmCustomerList",
                             "frmCustomerwiseInteresteditemlist", "frmCustomertopmostvaluable"})
        EXPECT_TRUE(FormManager::instance().isRegistered(QString::fromUtf8(name))) << name;
}

// One form instance goes through refusal, save, edit, lookup, clear and delete in turn. The steps
// build on each other: the row saved in the middle is the one edited, looked up and finally
// deleted.
TEST_F(CustomerFormsFixture, MasterRefusesThenSavesEditsAndDeletesCustomers) {
    frmCustomerMaster f;
    EXPECT_EQ(f.windowTitle(), "Customer Details entry ");
    EXPECT_EQ(f.Label40->text(), "CUSTOMER ENTRY");
    // `isHidden` is used because the form is never shown: `isVisible` would be false for every
    // child of an unshown window, while `isHidden` tells whether the frame itself was hidden.
    EXPECT_TRUE(f.FrameProspect->isHidden());
    EXPECT_EQ(f.LV1->headerItem()->text(12), "Lead By");

    // Only the length of the mobile counts.
    struct Case {
        // The mobiles are one digit short, then empty; the last row has a good mobile but a name
        // of three blanks, which counts as no name. The trailing blank in "Invalid Mobile No "
        // belongs to the compared text.
        const char* mobile;
        const char* name;
        const char* refusal;
    } refusals[] = {{"987654321", "ASHA", "Invalid Mobile No "},
                    {"", "ASHA", "Invalid Mobile No "},
                    {"9876543210", "   ", "Invalid Customer Name"}};
    for (const Case& c : refusals) {
        f.txtMobile->setText(QString::fromUtf8(c.mobile));
        f.txtCustomerName->setText(QString::fromUtf8(c.name));
        f.cmdUpdate->click();
        EXPECT_EQ(inst.prompts.told.last(), QString::fromUtf8(c.refusal)) << c.mobile;
    }
    // Checked once after the loop: none of the three refused saves may have left a row behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 0);

    f.txtMobile->setText(QStringLiteral("9876543210"));
    f.txtCustomerName->setText(QStringLiteral("ASHA"));
    f.txtCity->setText(QStringLiteral("PUNE"));
    f.txtCDisc->setText(QStringLiteral("5.5"));
    // An empty points box is a valid entry and is stored as 0, which the OPPOINT = 0 condition
    // below confirms.
    f.txtOpPoint->setText(QString());
    f.txtDOB->setText(QStringLiteral("20/06/1990"));
    f.txtDOA->setText(QStringLiteral("15/02/2015"));
    f.txtLeadby->setEditText(QStringLiteral("Walk in"));
    f.txtRegistationtype->setEditText(QStringLiteral("Consumer"));
    f.cmdUpdate->click();
    // All conditions sit in one WHERE, so the count is 1 only if a single row carries all the
    // values. CUSTOMERTYPE 0 marks a customer and 1 a prospect; COALESCE lets a null and an empty
    // prospect type both pass.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM CUSTOMER WHERE MOBILE = '9876543210' AND CUSTOMERTYPE = 0 "
              "AND DISC = 5.5 AND OPPOINT = 0 AND LEADBY = 'Walk in' "
              "AND COALESCE(ProspectType, '') = ''"),
        1);
    // The customer's own boxes are emptied; lead source and registration type stay.
    EXPECT_TRUE(f.txtMobile->text().isEmpty());
    EXPECT_TRUE(f.txtCustomerName->text().isEmpty());
    EXPECT_TRUE(f.txtDOB->text().isEmpty());
    EXPECT_EQ(f.txtLeadby->currentText(), "Walk in");
    EXPECT_EQ(f.txtRegistationtype->currentText(), "Consumer");
    // The lead source was typed, not picked; after the save it has become the first entry of the
    // drop-down list.
    EXPECT_EQ(f.txtLeadby->findText(QStringLiteral("Walk in")), 0);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(8), "PUNE");

    // Edit shows both dates in their own boxes; saving again keeps them.
    f.txtLeadby->setEditText(QStringLiteral("Newspaper"));
    // The lead box was just changed to another text, so finding "Walk in" after the edit proves
    // that it came from the stored row and was not merely left over from the previous save.
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    f.Command1->click();
    EXPECT_EQ(f.txtDOB->text(), "20/06/1990");
    EXPECT_EQ(f.txtDOA->text(), "15/02/2015");
    EXPECT_EQ(f.txtLeadby->currentText(), "Walk in");
    EXPECT_EQ(f.txtCDisc->text(), "5.5");
    f.txtCity->setText(QStringLiteral("MUMBAI"));
    f.cmdUpdate->click();
    // The dates shown as 20/06/1990 and 15/02/2015 are stored in ISO form, year first. Only the
    // city was changed, so the other conditions check that an edit writes back what it loaded.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER WHERE DOB = '1990-06-20' AND DOA = '2015-02-15' "
                    "AND CITY = 'MUMBAI' AND LEADBY = 'Walk in'"),
              1);

    // Leaving the mobile box with a known number shows that customer; New empties every box.
    f.txtMobile->setText(QStringLiteral("+91 98765 43210"));
    // The lookup happens on leaving the box, so setting the text alone would load nothing. The
    // typed "+91 98765 43210" is first reduced to 9876543210, the form in which the number was
    // saved.
    leave(f.txtMobile);
    EXPECT_EQ(f.txtCustomerName->text(), "ASHA");
    EXPECT_EQ(f.txtMobile->text(), "9876543210");
    f.Command3->click();
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{f.txtMobile, f.txtCustomerName, f.txtCity,
                                                          f.txtDOB, f.txtDOA, f.txtCDisc})
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    EXPECT_TRUE(f.txtLeadby->currentText().isEmpty());

    // Delete asks; No keeps the row, Yes removes it and leaves the family rows.
    SaveFamilyMember(gCompanyConn, QStringLiteral("9876543210"), QString(),
                     FamilyMember{0, QStringLiteral("RAVI"), {}, {}, {}, {}, {}});
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    // The answer has to be in place before the click, because the delete asks its question while
    // the click is being handled.
    inst.prompts.answers = {Answer::No};
    f.Command2->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 1);
    inst.prompts.answers = {Answer::Yes};
    // The row is not selected again after the No: a refused delete leaves the list and its current
    // item as they were.
    f.Command2->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERFAMILY"), 1);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
}

// Follows two people across the border between customer and prospect in both directions, checking
// the stored kind, the stored type and the list after each change.
TEST_F(CustomerFormsFixture, ProspectModeListsProspectsAndTurnsCustomersIntoProspects) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("CUST"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000002"), QStringLiteral("PROS"), CustomerKind::Prospect);
    gFormMode = QStringLiteral("PROSPECT");
    frmCustomerMaster f;
    EXPECT_EQ(f.Label40->text(), "PROSPECT ENTRY");
    EXPECT_FALSE(f.FrameProspect->isHidden());
    // The list is limited to the kind of the current mode, so only the second number appears
    // although the store holds two people.
    EXPECT_EQ(listColumn(f.LV1, 0), QStringList{"9000000002"});

    f.txtMobile->setText(QStringLiteral("9000000001"));
    // The lookup by mobile, unlike the list, finds a person of either kind. That is how an
    // existing customer can be loaded here and turned into a prospect by saving.
    leave(f.txtMobile);
    EXPECT_EQ(f.txtCustomerName->text(), "CUST");
    f.OpWorm->setChecked(true);
    f.cmdUpdate->click();
    EXPECT_EQ(count("SELECT CUSTOMERTYPE FROM CUSTOMER WHERE MOBILE = '9000000001'"), 1);
    EXPECT_EQ(NullText(value("SELECT ProspectType FROM CUSTOMER WHERE MOBILE = '9000000001'")),
              "WORM");
    // The saved row is now of the prospect kind and joins the list: the original prospect and the
    // converted customer make two.
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);

    // Editing a prospect shows its type, so a save keeps it.
    f.Command3->click();
    // New must clear the type button first; otherwise the check after the edit would pass with a
    // button that had simply stayed on.
    EXPECT_FALSE(f.OpWorm->isChecked());
    f.LV1->setCurrentItem(f.LV1->findItems(QStringLiteral("9000000001"), Qt::MatchExactly)[0]);
    f.Command1->click();
    EXPECT_TRUE(f.OpWorm->isChecked());
    f.cmdUpdate->click();
    EXPECT_EQ(NullText(value("SELECT ProspectType FROM CUSTOMER WHERE MOBILE = '9000000001'")),
              "WORM");

    // The filter narrows the kind's rows.
    f.txtfilter->setText(QStringLiteral("PRO"));
    EXPECT_EQ(listColumn(f.LV1, 0), QStringList{"9000000002"});

    // Opened again from the customer menu while nothing is typed: the form
    // takes the new kind.
    f.Command3->click();
    EXPECT_FALSE(f.hasUnsavedEntry());
    // The filter is emptied before the mode changes, so the empty list below can only come from
    // the kind: by now both people are prospects and no customer is left.
    f.txtfilter->clear();
    gFormMode = QStringLiteral("CUSTOMER");
    // Makes an open form read `gFormMode` again. Heading, prospect frame and list follow the new
    // mode without building a second form.
    f.applyMode();
    EXPECT_EQ(f.Label40->text(), "CUSTOMER ENTRY");
    EXPECT_TRUE(f.FrameProspect->isHidden());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    f.txtMobile->setText(QStringLiteral("9000000002"));
    leave(f.txtMobile);
    EXPECT_TRUE(f.hasUnsavedEntry());
    // Saving in customer mode sets the kind back to 0, the reverse of the conversion above, and
    // the person moves into the customer list.
    f.cmdUpdate->click();
    EXPECT_EQ(count("SELECT CUSTOMERTYPE FROM CUSTOMER WHERE MOBILE = '9000000002'"), 0);
    EXPECT_EQ(listColumn(f.LV1, 0), QStringList{"9000000002"});
}

// Members hang on the mobile of the customer in the main boxes. The hidden id box decides what a
// save does: 0 adds a member, the id of a picked member updates that one.
TEST_F(CustomerFormsFixture, FamilyMembersAreAddedUpdatedAndDeleted) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("ASHA"), CustomerKind::Customer);
    frmCustomerMaster f;
    f.txtMobile->setText(QStringLiteral("900000000"));
    // Nine digits do not identify a customer, so the panel stays closed and a message is told
    // instead.
    f.cmdfamily->click();
    EXPECT_EQ(inst.prompts.told.last(), "Please Select Member details ");
    EXPECT_TRUE(f.Framefmly->isHidden());

    f.txtMobile->setText(QStringLiteral("9000000001"));
    f.txtEmail->setText(QStringLiteral("asha@example.com"));
    f.cmdfamily->click();
    EXPECT_FALSE(f.Framefmly->isHidden());
    EXPECT_EQ(f.FMLYGRID->rowCount(), 1);  // no member: one empty row
    EXPECT_EQ(f.FMLYGRID->horizontalHeaderItem(6)->text(), "Relation");

    f.txtfmlyName->setText(QStringLiteral("RAVI"));
    f.txtfmlyDOB->setText(QStringLiteral("05/01/2010"));
    f.txtfmlyRelation->setEditText(QStringLiteral("Son"));
    f.Command5->click();
    // The grid keeps one empty row after the members, so its row count is the number of members
    // plus one: two rows for the first member, three after the second.
    ASSERT_EQ(f.FMLYGRID->rowCount(), 2);
    EXPECT_EQ(cell(f.FMLYGRID, 0, 1), "RAVI");
    EXPECT_EQ(cell(f.FMLYGRID, 0, 6), "Son");
    // After a save the name is emptied but the relation stays, and the id goes back to 0, so the
    // next save adds a new member.
    EXPECT_TRUE(f.txtfmlyName->text().isEmpty());
    EXPECT_EQ(f.txtfmlyRelation->currentText(), "Son");
    EXPECT_EQ(f.txtFmlyId->text(), "0");
    // The address was typed in the main entry area and not saved with the customer, yet it is
    // stored in the member's row: the panel takes it from the box on the form.
    EXPECT_EQ(NullText(value("SELECT EMAIL FROM CUSTOMERFAMILY")), "asha@example.com");
    // Dates are read day first: 05/01/2010 becomes 5 January. A month-first reading would have
    // stored 2010-05-01.
    EXPECT_EQ(NullText(value("SELECT DOB FROM CUSTOMERFAMILY")), "2010-01-05");

    // A pick from the grid updates that member.
    f.FMLYGRID_DblClick(0);
    EXPECT_EQ(f.txtfmlyName->text(), "RAVI");
    EXPECT_EQ(f.txtfmlyDOB->text(), "05/01/2010");
    f.txtfmlyName->setText(QStringLiteral("RAVI K"));
    f.Command5->click();
    // The count stays at 1 because the pick put the member's id in the id box, which turns the
    // save into an update of that row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERFAMILY"), 1);
    EXPECT_EQ(cell(f.FMLYGRID, 0, 1), "RAVI K");

    // A save after a save adds, even under a listed name.
    f.txtfmlyName->setText(QStringLiteral("RAVI K"));
    f.Command5->click();
    // The update reset the id to 0, so this save inserts. Names are not used to find a member, and
    // two rows named RAVI K may stand side by side.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERFAMILY"), 2);
    EXPECT_EQ(f.FMLYGRID->rowCount(), 3);

    // Delete asks and removes the selected member only; the empty row deletes nothing.
    f.FMLYGRID->setCurrentCell(2, 1);
    // Row 2 is the empty one after two members. Even with a Yes queued, nothing may be removed,
    // since that row stands for no member.
    inst.prompts.answers = {Answer::Yes};
    f.cmdfmlydelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERFAMILY"), 2);
    f.FMLYGRID->setCurrentCell(0, 1);
    inst.prompts.answers = {Answer::Yes};
    f.cmdfmlydelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this entry ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERFAMILY"), 1);
    EXPECT_EQ(f.FMLYGRID->rowCount(), 2);

    f.Command6->click();
    EXPECT_TRUE(f.Framefmly->isHidden());
}

// Covers the list that holds both kinds at once. Ticks live in the check state of column 0 and
// decide which rows the delete acts on, independent of the current row.
TEST_F(CustomerFormsFixture, CustomerListFiltersTicksAndDeletes) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("BINA"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000002"), QStringLiteral("ASHA"), CustomerKind::Prospect);
    // Phone and PIN are set by SQL because `addCustomer` has no parameters for them. They give the
    // filter something to match besides name and mobile.
    gCompanyConn.exec(QStringLiteral(
        "UPDATE CUSTOMER SET PHONE = '020-1', PIN = '411001' WHERE MOBILE = '9000000001'"));
    frmCustomerList f;
    EXPECT_EQ(f.windowTitle(), "Customer List");
    // Customers and prospects alike, by name.
    EXPECT_EQ(listColumn(f.LV1, 1), (QStringList{"ASHA", "BINA"}));
    EXPECT_EQ(f.LV1->headerItem()->text(11), "DOM");
    EXPECT_EQ(f.LV1->columnCount(), 12);
    EXPECT_EQ(f.LV1->topLevelItem(1)->text(6), "020-1");
    f.txtFilter->setText(QStringLiteral("4110"));
    // This form applies its filter on the button, while the master form filters as soon as the
    // text changes. "4110" is the start of BINA's PIN 411001, so a part of a value is enough to
    // match.
    f.Command2->click();
    EXPECT_EQ(listColumn(f.LV1, 1), QStringList{"BINA"});
    f.txtFilter->clear();
    f.Command2->click();

    f.Command3->click();
    EXPECT_EQ(f.LV1->topLevelItem(0)->checkState(0), Qt::Checked);
    // One row is unticked to leave a mixed state. If the next button merely inverted the ticks,
    // row 1 would come out ticked and the loop below would fail.
    f.LV1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    f.Command5->click();  // clears every tick
    for (int i = 0; i < 2; ++i) EXPECT_EQ(f.LV1->topLevelItem(i)->checkState(0), Qt::Unchecked);

    // Row 0 is ASHA, because the list is sorted by name, although she was added second; the delete
    // must therefore remove the number ending in 2.
    f.LV1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this customer ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 2);
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER WHERE MOBILE = '9000000002'"), 0);
    EXPECT_EQ(listColumn(f.LV1, 1), QStringList{"BINA"});
}

// A wish list row is a birth or marriage date, of a customer or of a family member, whose month
// falls near the given day. The year of the event is ignored. DEC matches by birth, JAN by
// marriage and KID as a member of JUN.
TEST_F(CustomerFormsFixture, WishListCoversTheMonthsAroundTodayAndDeletesTheCustomerOfAMember) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("DEC"), CustomerKind::Customer,
                QStringLiteral("20/12/1990"));
    addCustomer(QStringLiteral("9000000002"), QStringLiteral("JAN"), CustomerKind::Customer, {},
                QStringLiteral("10-01-2015"));
    addCustomer(QStringLiteral("9000000003"), QStringLiteral("JUN"), CustomerKind::Customer,
                QStringLiteral("1980-06-01"));
    SaveFamilyMember(gCompanyConn, QStringLiteral("9000000003"), QString(),
                     FamilyMember{0,
                                  QStringLiteral("KID"),
                                  QStringLiteral("2015-01-25"),
                                  QStringLiteral("Son"),
                                  {},
                                  {},
                                  {}});
    frmCustomerList f;
    struct Case {
        // The cases sit on the border between the 15th and the 16th. Up to the 15th the month
        // before counts too: 15 January still lists December. From the 16th the month after counts
        // instead: 16 December already lists January. Both cases also cross the turn of the year.
        QDate today;
        QStringList names;
    } cases[] = {
        {QDate(2026, 1, 15), {"DEC", "JAN", "KID"}},
        {QDate(2026, 1, 16), {"JAN", "KID"}},
        {QDate(2026, 12, 15), {"DEC"}},
        {QDate(2026, 12, 16), {"DEC", "JAN", "KID"}},
        {QDate(2026, 6, 16), {"JUN"}},
    };
    for (const Case& c : cases) {
        // The day is passed in, so the cases do not depend on the clock of the machine.
        f.ShowWishList(c.today);
        QStringList names = listColumn(f.LV1, 1);
        // Only membership is compared, not the order of the list; the expected names are therefore
        // written alphabetically.
        names.sort();
        EXPECT_EQ(names, c.names) << c.today.toString(Qt::ISODate).toStdString();
    }
    // The wish list replaces the headings of the same widget and has 10 columns instead of the 12
    // of the customer list. The column count thus tells which of the two views is showing.
    EXPECT_EQ(f.LV1->headerItem()->text(3), "Celebration of ");
    EXPECT_EQ(f.LV1->columnCount(), 10);

    f.ShowWishList(QDate(2026, 1, 20));
    const auto kid = f.LV1->findItems(QStringLiteral("KID"), Qt::MatchExactly, 1);
    ASSERT_EQ(kid.size(), 1);
    // A member's row carries the mobile of the customer it belongs to. The delete goes by this
    // number, which is why a tick on KID removes JUN.
    EXPECT_EQ(kid[0]->text(0), "9000000003");
    EXPECT_EQ(kid[0]->text(2), "25/01/2015");
    EXPECT_EQ(kid[0]->text(6), "Family");
    // Ticking a family member deletes the customer it belongs to.
    kid[0]->setCheckState(0, Qt::Checked);
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    // The customer row goes, but the member's own row stays in CUSTOMERFAMILY, just as after a
    // delete in the master form.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER WHERE MOBILE = '9000000003'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMERFAMILY"), 1);
    EXPECT_EQ(f.LV1->columnCount(), 12);  // back to the customers
}

TEST_F(CustomerFormsFixture, SmsGoesToTickedRowsWithTheirNamesAndReportsTheCounts) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("ASHA"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000002"), QStringLiteral("BINA"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000003"), QStringLiteral("CHAND"), CustomerKind::Customer);
    frmCustomerList f;
    QStringList sent;
    // Replaces the sender, so no message leaves the machine. The lambda records mobile, text and
    // template id in one string and lets the second number fail, which gives the run one success
    // and one failure. It captures `sent` by reference, so the list has to live as long as the
    // form can send.
    f.smsSender = [&](QString& mobile, const QString& text, const QString& tid) {
        sent << mobile + QLatin1Char('|') + text + QLatin1Char('|') + tid;
        SmsResult r;
        r.ok = mobile != QStringLiteral("9000000002");
        return r;
    };
    // Two of the three rows are ticked; CHAND stays unticked and must not turn up among the sent
    // messages.
    f.LV1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f.LV1->topLevelItem(1)->setCheckState(0, Qt::Checked);

    // An empty message sends nothing and still reports.
    f.Command4->click();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(inst.prompts.told.last().startsWith(QStringLiteral("SMS Process Done")));

    f.txtMSg->setText(QStringLiteral("Dear <Customer>, sale today"));
    f.txtSMSTemplateid->setText(QStringLiteral("T9"));
    f.Command4->click();
    // The placeholder is filled in per row, so the two texts differ by name. The second message is
    // recorded although it fails: a failure does not keep it from being tried.
    EXPECT_EQ(sent, (QStringList{"9000000001|Dear ASHA, sale today|T9",
                                 "9000000002|Dear BINA, sale today|T9"}));
    // The expected text is built by `SmsRunSummary` itself, so this checks the counts passed to it
    // and leaves the wording free to change.
    EXPECT_EQ(inst.prompts.told.last(), SmsRunSummary(SmsRunResult{1, 1}));
}

// The sales are chosen so that each exclusion has a case: NOBILL has no bill, S4 lies outside the
// period and RICE is a return. Each would change a count or a sum below if it were let in.
TEST_F(CustomerFormsFixture, InterestedItemsListsCustomerSalesAndTheirItems) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("BINA"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000002"), QStringLiteral("ASHA"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000003"), QStringLiteral("NOBILL"), CustomerKind::Customer);
    addBill(QStringLiteral("S1"), QStringLiteral("9000000001"), QDate(2026, 3, 5), 100);
    addBill(QStringLiteral("S2"), QStringLiteral("9000000001"), QDate(2026, 3, 9), 250.5);
    addBill(QStringLiteral("S3"), QStringLiteral("9000000002"), QDate(2026, 3, 6), 40);
    addBill(QStringLiteral("S4"), QStringLiteral("9000000002"), QDate(2026, 4, 6), 999);
    addLine(QStringLiteral("S1"), QStringLiteral("SOAP"), 2, QStringLiteral("S"));
    addLine(QStringLiteral("S2"), QStringLiteral("SOAP"), 10, QStringLiteral("S"));
    addLine(QStringLiteral("S2"), QStringLiteral("BRUSH"), 1, QStringLiteral("S"));
    addLine(QStringLiteral("S2"), QStringLiteral("OIL"), 3, QStringLiteral("S"));
    addLine(QStringLiteral("S2"), QStringLiteral("RICE"), 7, QStringLiteral("L"));  // a return

    frmCustomerwiseInteresteditemlist f;
    EXPECT_EQ(f.windowTitle(), "Customer wise interested items list");
    EXPECT_EQ(f.txtFrom->date(), QDate::currentDate());
    f.txtFrom->setDate(QDate(2026, 3, 1));
    f.txtUpto->setDate(QDate(2026, 3, 31));
    f.cmdFilter->click();
    // Two customers with bills in March and the total row make three. NOBILL gets no row.
    ASSERT_EQ(f.MSGrid->rowCount(), 3);
    EXPECT_TRUE(f.MSGrid->isColumnHidden(0));
    EXPECT_EQ(gridRow(f.MSGrid, 0), (QStringList{"9000000002", "ASHA", "", "", "", "40", "1"}));
    // BINA's value is the sum of S1 and S2, 100 + 250.5 = 350.5, over 2 bills. ASHA shows 40 from
    // one bill, because her 999 is dated April.
    EXPECT_EQ(gridRow(f.MSGrid, 1), (QStringList{"9000000001", "BINA", "", "", "", "350.5", "2"}));
    // The total row adds up the rows above it: 40 + 350.5 = 390.5 and 1 + 2 = 3 bills.
    EXPECT_EQ(gridRow(f.MSGrid, 2), (QStringList{"", "", "", "", "Total :", "390.5", "3"}));
    EXPECT_TRUE(f.MSGrid->item(2, 6)->font().bold());

    f.txtFilter->setText(QStringLiteral("BI"));
    f.cmdFilter->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    EXPECT_EQ(cell(f.MSGrid, 0, 2), "BINA");

    // The items of the customer of a row: sale lines only, one row per item.
    f.ShowItemsOfRow(0);
    // BINA has five lines but three rows: the two SOAP lines are merged and the RICE return is
    // left out.
    ASSERT_EQ(f.MSGridITEM->rowCount(), 3);
    QStringList codes;
    for (int r = 0; r < 3; ++r) codes << cell(f.MSGridITEM, r, 1);
    EXPECT_EQ(codes, (QStringList{"BRUSH", "OIL", "SOAP"}));
    // SOAP was sold as 2 on S1 and 10 on S2, so the row shows a quantity of 12 over 2 bills.
    EXPECT_EQ(gridRow(f.MSGridITEM, 2), (QStringList{"SOAP", "SOAP NAME", "12", "2"}));

    // Heading clicks sort ascending, descending, ascending, numbers as numbers.
    const int qty = 3;
    // Reads the column anew at each call, so it can be compared after each sort.
    auto qtys = [&] {
        QStringList out;
        for (int r = 0; r < f.MSGridITEM->rowCount(); ++r) out << cell(f.MSGridITEM, r, qty);
        return out;
    };
    f.SortItemGrid(qty);
    // The quantities 1, 3 and 12 tell the two ways of sorting apart: compared as text, 12 would
    // come before 3.
    EXPECT_EQ(qtys(), (QStringList{"1", "3", "12"}));
    EXPECT_EQ(f.MSGridITEM->horizontalHeaderItem(qty)->text(), "> Total Sale Qty");
    f.SortItemGrid(qty);
    EXPECT_EQ(qtys(), (QStringList{"12", "3", "1"}));
    EXPECT_EQ(f.MSGridITEM->horizontalHeaderItem(qty)->text(), "< Total Sale Qty");
    f.SortItemGrid(qty);
    EXPECT_EQ(qtys(), (QStringList{"1", "3", "12"}));
    // The mark in the heading is replaced, not added to: after three clicks there is still a
    // single ">" in front of the name.
    EXPECT_EQ(f.MSGridITEM->horizontalHeaderItem(qty)->text(), "> Total Sale Qty");
    EXPECT_EQ(cell(f.MSGridITEM, 2, 1), "SOAP");  // rows move whole

    // A customer without items leaves the headings only.
    f.txtFilter->clear();
    f.cmdFilter->click();
    // Without the filter row 0 is ASHA again. Her bill S3 was added without lines, so she has a
    // sale but no items, and BINA's items from before must be gone.
    f.ShowItemsOfRow(0);
    EXPECT_EQ(f.MSGridITEM->rowCount(), 0);
}

TEST_F(CustomerFormsFixture, TopCustomersRankByYearOrMonth) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("ASHA"), CustomerKind::Customer);
    addCustomer(QStringLiteral("9000000002"), QStringLiteral("BINA"), CustomerKind::Customer);
    // The sales are two years back, so whatever the clock says, this year
    // holds none.
    const int year = QDate::currentDate().year();
    // Taken from the real clock because the year box is filled relative to the current year; only
    // the distance of two years is fixed.
    const int sold = year - 2;
    addBill(QStringLiteral("S1"), QStringLiteral("9000000001"), QDate(sold, 5, 2), 100);
    addBill(QStringLiteral("S2"), QStringLiteral("9000000001"), QDate(sold, 5, 20), 250);
    addBill(QStringLiteral("S3"), QStringLiteral("9000000002"), QDate(sold, 6, 1), 500);

    frmCustomertopmostvaluable f;
    EXPECT_EQ(f.windowTitle(), "Top most valuable Customers");
    EXPECT_EQ(f.txtYear->itemText(0), QString::number(year - 1));
    EXPECT_EQ(f.txtYear->itemText(1), QString::number(year));
    EXPECT_EQ(f.txtMonth->count(), 12);
    EXPECT_EQ(f.txtMonth->itemText(0), "January");
    EXPECT_TRUE(f.txtMonth->isHidden());
    f.OpMonthly->setChecked(true);
    // The month box is shown only while the monthly choice is on.
    EXPECT_FALSE(f.txtMonth->isHidden());

    // The year box holds only last year and this year; the rule takes any year.
    f.txtYear->addItem(QString::number(sold));
    // The year had to be added to the box first: on a combo box that is not editable,
    // `setCurrentText` selects an existing entry and does nothing for an unknown text.
    f.txtYear->setCurrentText(QString::number(sold));
    f.txtMonth->setCurrentText(QStringLiteral("May"));
    f.cmdFilter->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    // May holds S1 and S2, 100 + 250 = 350 over 2 bills. BINA's only bill is from June, so she has
    // no row.
    EXPECT_EQ(gridRow(f.MSGrid, 0), (QStringList{"9000000001", "ASHA", "", "", "", "350", "2"}));
    EXPECT_EQ(gridRow(f.MSGrid, 1), (QStringList{"", "", "", "", "Total :", "350", "2"}));
    EXPECT_EQ(f.MSGrid->horizontalHeaderItem(6)->text(), "Sale Values");

    f.OpYearly->setChecked(true);
    f.cmdFilter->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 3);
    // Over the whole year BINA's single bill of 500 outranks ASHA's 350 from two bills: the rank
    // goes by value, not by the number of bills. The total is 500 + 350 = 850 over 3 bills.
    EXPECT_EQ(cell(f.MSGrid, 0, 2), "BINA");  // highest value first
    EXPECT_EQ(gridRow(f.MSGrid, 2), (QStringList{"", "", "", "", "Total :", "850", "3"}));
    EXPECT_EQ(f.PB1->maximum(), 3);

    // A period without sales: the total row with empty sums.
    f.txtYear->setCurrentText(QString::number(year));
    f.cmdFilter->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_EQ(gridRow(f.MSGrid, 0), (QStringList{"", "", "", "", "Total :", "", ""}));
    EXPECT_TRUE(f.MSGrid->item(0, 5)->font().bold());
}

TEST_F(CustomerFormsFixture, ExportFailuresAreTold) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("ASHA"), CustomerKind::Customer);
    // The export folder cannot be made: a file stands in its place.
    QFile blocker(QDir(inst.folder()).filePath(QStringLiteral("Export")));
    // Opening for writing creates the file. With a plain file at that path, a folder of the same
    // name cannot be created, so the export fails at its start.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    frmCustomerMaster master;
    frmCustomerList list;
    frmCustomertopmostvaluable top;
    frmCustomerwiseInteresteditemlist items;
    // The buttons belong to the forms above, which therefore have to outlive the loop.
    const std::pair<const char*, QPushButton*> buttons[] = {
        {"customer master", master.cmdExport},
        {"customer list", list.Command1},
        {"top customers", top.cmdExport},
        {"items per customer", items.cmdExport}};
    for (const auto& [form, button] : buttons) {
        SCOPED_TRACE(form);
        // Cleared per form, so the size of 1 below means that this one click told exactly one
        // message.
        inst.prompts.told.clear();
        button->click();
        ASSERT_EQ(inst.prompts.told.size(), 1);
        EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"))
            << inst.prompts.told[0].toStdString();
    }
}

// The mobile as staff type it: blanks and the country prefix go, anything
// but ten digits is refused and nothing is written; the customer is found
// again by the plain number.
TEST_F(CustomerFormsFixture, MobileTypedByKeysIsStoredAsTenDigitsOrRefused) {
    using namespace form_keys;
    frmCustomerMaster f;
    // Keys reach a widget only through the focus, which needs an active window; where the platform
    // gives none, the test is skipped.
    SHOW_OR_SKIP(f);
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {" 98765432 ", nullptr},
        {"98220x12345", nullptr},
        {" 9876543210 ", "9876543210"},
        {"+91 99887 76655", "9988776655"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        inst.prompts.told.clear();
        // The cases share one table, so a refusal is checked against the count just before it and
        // not against 0.
        const int before = count("SELECT COUNT(*) FROM CUSTOMER");
        fill(f.txtMobile, QString::fromUtf8(c.typed));
        press(Qt::Key_Tab);
        fill(f.txtCustomerName, QStringLiteral("ASHA"));
        f.cmdUpdate->click();
        if (!c.stored) {
            // The list must hold just this one message: leaving the box with Tab and then saving
            // may not tell the same fault twice. After it the cursor is back in the mobile box,
            // ready for the correction.
            EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Mobile No "});
            EXPECT_EQ(focus(), f.txtMobile);
            EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), before);
        } else {
            EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER WHERE MOBILE = ?",
                            {QString::fromUtf8(c.stored)}),
                      1);
        }
    }
    // Of the four cases two were saved, under two different numbers.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 2);
    f.Command3->click();
    fill(f.txtMobile, QStringLiteral("9876543210"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtCustomerName->text(), "ASHA");
}

// Discount, points and dates typed by keys: a number never stored cut short,
// dates read as typed and never in the future.
TEST_F(CustomerFormsFixture, NumbersAndDatesTypedByKeys) {
    using namespace form_keys;
    // Fixes today as 10 May 2026 before the form is built. The refusal of future dates, the
    // reading of two-digit years and the day the calendar offers depend on it.
    ScopedClock clock(QDateTime(QDate(2026, 5, 10), QTime(10, 0)));
    frmCustomerMaster f;
    SHOW_OR_SKIP(f);
    fill(f.txtMobile, QStringLiteral("9000000001"));
    fill(f.txtCustomerName, QStringLiteral("ASHA"));

    // Refused as typed: told, emptied, the cursor back in the box.
    struct Refused {
        QLineEdit* box;
        const char* typed;
        const char* told;
    } refused[] = {
        {f.txtCDisc, "5o", "Invalid Data"},
        {f.txtOpPoint, "1.2.3", "Invalid Data"},
        {f.txtCDisc, "-5", "Invalid Data"},
        {f.txtDOB, "1/1/2099", "Date of birth cannot be after today"},
        {f.txtDOA, "31/02/2020", "Invalid date in Date of marriage: type it as dd/mm/yyyy"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.typed);
        inst.prompts.told.clear();
        fill(r.box, QString::fromUtf8(r.typed));
        press(Qt::Key_Tab);
        EXPECT_EQ(inst.prompts.told, QStringList{QString::fromUtf8(r.told)});
        // Tab would have moved on, so finding the focus still in the box shows that the refusal
        // brought the cursor back.
        EXPECT_EQ(focus(), r.box);
        r.box->clear();  // a refused date stays for correction
    }
    // The texts and the stored numbers differ: "12.50" is stored as 12.5 and "1,000" as 1000. The
    // comma groups thousands, so reading must not stop at it and store 1.
    fill(f.txtCDisc, QStringLiteral("12.50"));
    fill(f.txtOpPoint, QStringLiteral("1,000"));
    fill(f.txtDOB, QStringLiteral("5/6/90"));  // no birth in 2090
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtDOB->text(), "05/06/1990");
    // Here the two-digit year stays in this century, because 1 April 2026 is already past on the
    // fixed day. The 90 of the birth date would give 2090, a future date, and becomes 1990.
    fill(f.txtDOA, QStringLiteral("1-4-26"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtDOA->text(), "01/04/2026");
    // A mistyped GSTIN is refused at the save, the cursor in its box.
    fill(f.txtGSTNo, QStringLiteral("27AAPFU0939F1ZW"));
    inst.prompts.told.clear();
    f.cmdUpdate->click();
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].contains("check character"))
        << inst.prompts.told[0].toStdString();
    EXPECT_EQ(focus(), f.txtGSTNo);
    // A refusal at the save stops the whole row, including the boxes that were in order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER"), 0);
    // The same number with the right last character. It is typed in small letters and stored in
    // capitals, as the query below expects.
    fill(f.txtGSTNo, QStringLiteral("27aapfu0939f1zv"));
    inst.prompts.told.clear();
    f.cmdUpdate->click();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CUSTOMER WHERE MOBILE = '9000000001' AND DISC = 12.5 "
                    "AND OPPOINT = 1000 AND DOB = '1990-06-05' AND DOA = '2026-04-01' AND "
                    "GSTNO = '27AAPFU0939F1ZV'"),
              1);

    // The calendar: F4 opens it, Enter takes the day and closes it; a click
    // on another box closes it without setting a date.
    into(f.txtDOB);
    press(Qt::Key_F4);
    // The pointer is tested before it is used, and ASSERT ends the test here if no calendar has
    // opened, since the next lines go through it.
    ASSERT_TRUE(f.txtDOB->calendar() && f.txtDOB->calendar()->isVisible());
    press(Qt::Key_Return);
    EXPECT_FALSE(f.txtDOB->calendar()->isVisible());
    // The save emptied the box, so the calendar starts on the fixed today and Enter takes that
    // day.
    EXPECT_EQ(f.txtDOB->text(), "10/05/2026");
    EXPECT_EQ(focus(), f.txtDOB);
    into(f.txtDOA);
    press(Qt::Key_F4);
    ASSERT_TRUE(f.txtDOA->calendar()->isVisible());
    // Through the window, as a click on the screen arrives.
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      f.txtCity->mapTo(&f, f.txtCity->rect().center()));
    // The click goes in through the window; this lets pending events run before the calendar is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.txtDOA->calendar()->isVisible());
    EXPECT_TRUE(f.txtDOA->text().isEmpty());
}

// Escape asks only when something typed would be lost: No keeps it, Yes
// empties the boxes, and with nothing typed the form closes at once.
TEST_F(CustomerFormsFixture, EscapeAsksBeforeDroppingWhatWasTyped) {
    using namespace form_keys;
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("BINA"), CustomerKind::Customer);
    // Created with `new` because a form that closes deletes itself. The `QPointer` turns null at
    // that moment, which is how the test sees whether the form is still there.
    auto* f = new frmCustomerMaster;
    QPointer<frmCustomerMaster> alive(f);
    // Shown by hand and not with the macro used elsewhere, because the form on the heap has to be
    // deleted before the skip leaves the test.
    if (!show(*f)) {
        delete f;
        GTEST_SKIP() << "no active window on this platform";
    }
    into(f->txtCustomerName);
    type(QStringLiteral("ASHA"));
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    ASSERT_TRUE(alive);
    EXPECT_EQ(f->txtCustomerName->text(), "ASHA");

    inst.prompts.answers = {Answer::Yes};
    press(Qt::Key_Escape);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->txtCustomerName->text().isEmpty());
    // Counted in total: one question for the No and one for the Yes. The number has to stay at 2
    // in the last part, where Escape may not ask.
    EXPECT_EQ(inst.prompts.asked.size(), 2);

    // A customer loaded and left as it was: nothing typed is lost.
    f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
    f->Command1->click();
    EXPECT_EQ(f->txtCustomerName->text(), "BINA");
    into(f->txtCity);
    press(Qt::Key_Escape);
    // A deferred delete is carried out only when its event is handled, and no event loop is
    // running here, so it is sent by hand before `alive` is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_FALSE(alive);
    // Does nothing when the form has deleted itself, since the pointer is then null; if the check
    // above failed, it frees the form.
    delete alive.data();
}

// Every customer form fits a 1366x768 screen with nothing cut; the name
// boxes show 40 characters.
TEST_F(CustomerFormsFixture, CustomerFormsFitTheSmallScreen) {
    addCustomer(QStringLiteral("9000000001"), QStringLiteral("ASHA"), CustomerKind::Customer);
    {
        frmCustomerMaster f;
        // `LayoutProblems` returns a list of what it finds, so comparing it with an empty list
        // prints the problems themselves on a failure.
        EXPECT_EQ(LayoutProblems(&f), QStringList());
        // The width is measured in the font of the box with forty capital X, a wide letter, so
        // that ordinary names of that length fit too.
        for (QLineEdit* name : {f.txtCustomerName, f.txtfmlyName})
            EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(QString(40, u'X')))
                << name->objectName().toStdString();
        // The family panel shown below the entry area.
        f.txtMobile->setText(QStringLiteral("9000000001"));
        // Opening the family panel changes the layout, so the form is measured a second time with
        // it in place. A full mobile is needed, or the panel would stay closed.
        f.cmdfamily->click();
        EXPECT_EQ(LayoutProblems(&f), QStringList());
        EXPECT_GE(f.txtfmlyName->width(),
                  f.txtfmlyName->fontMetrics().horizontalAdvance(QString(40, u'X')));
    }
    // Set before the second master form is built, so that it comes up with the prospect frame,
    // which takes space the customer mode does not use.
    gFormMode = QStringLiteral("PROSPECT");
    {
        frmCustomerMaster f;
        EXPECT_EQ(LayoutProblems(&f), QStringList());
    }
    frmCustomerList list;
    EXPECT_EQ(LayoutProblems(&list), QStringList());
    frmCustomertopmostvaluable top;
    EXPECT_EQ(LayoutProblems(&top), QStringList());
    frmCustomerwiseInteresteditemlist items;
    EXPECT_EQ(LayoutProblems(&items), QStringList());
}

// Enter walks the boxes in the order of the form, the dates included, and
// never presses "Clear DOB/DOM" on the way.
TEST_F(CustomerFormsFixture, EnterWalksTheBoxesInTheFormsOrder) {
    using namespace form_keys;
    frmCustomerMaster f;
    SHOW_OR_SKIP(f);
    // This list is the specification of the walk: a box added to the form or moved in it has to be
    // placed here in the same position.
    const QList<QWidget*> order = {f.txtMobile, f.txtEmail,   f.txtCustomerName, f.txtAdd1,
                                   f.txtAdd2,   f.txtAdd3,    f.txtArea,         f.txtGSTNo,
                                   f.txtCity,   f.txtCDisc,   f.txtOpPoint,      f.txtDOB,
                                   f.txtDOA,    f.txtLeadby,  f.txtRegistationtype};
    into(f.txtMobile);
    for (int i = 1; i < order.size(); ++i) {
        // The birth date is filled on the way, so Enter is also tried on a date box that holds an
        // entry; the marriage date is passed empty.
        if (order[i - 1] == f.txtDOB) type(QStringLiteral("1/2/1980"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), order[i]) << order[i]->objectName().toStdString();
    }
    // Checked after the last step: had Enter pressed the clear button anywhere on the way, the
    // date would be gone.
    EXPECT_EQ(f.txtDOB->text(), "01/02/1980");
}
