/*
 * Maintains the list of mapped company databases and copies products from the master database to
 * chosen mapped ones. Two grids feed one set of edit boxes: a company row starts a new mapping, a
 * mapped row starts an edit, and Save tells them apart by the button caption and editId_.
 * Companies, mappings and copy targets are each read into a list and then drawn, and the row
 * number on screen is the index into that list. A list and its view must therefore be refilled
 * together and keep the same order.
 */
#include "exchange/frmmulticompanymargeforHO.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "db/app_context.h"
#include "exchange/product_copy.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"

namespace {

// The object name is what findChild and style sheet selectors go by, so changing it can break
// lookups that the compiler won't notice.
QLineEdit* hoMapBox(QWidget* parent, const char* name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QPushButton* hoMapButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Builds a read-only grid in which a click selects one whole row, so currentRow() is all the
// handlers need.
QTableWidget* hoMapGrid(QWidget* parent, const char* name, int cols) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumnCount(cols);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    // Must follow setColumnCount, because hiding a column that doesn't exist yet has no effect.
    // Column 0 stays unused, and the data starts at column 1.
    g->setColumnHidden(0, true);
    return g;
}

// The grid takes ownership of the new item and deletes the one it replaces, so refilling a cell
// doesn't leak.
void hoMapCell(QTableWidget* g, int row, int col, const QString& text) {
    g->setItem(row, col, new QTableWidgetItem(text));
}

}  // namespace

// Builds the controls, lays them out, connects the buttons and fills both grids last. The fills
// read through gMainConn, so that connection must be usable before this window is created.
frmmulticompanymargeforHO::frmmulticompanymargeforHO(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmmulticompanymargeforHO"));
    setWindowTitle(QStringLiteral("Multi Company "));

    txtServerName = hoMapBox(this, "txtServerName");
    txtUserID = hoMapBox(this, "txtUserID");
    txtPassword = hoMapBox(this, "txtPassword");
    // Every mapped login would be readable by anyone at the HO menu.
    txtPassword->setEchoMode(QLineEdit::Password);
    txtDatabase = hoMapBox(this, "txtDatabase");
    txtServerMode = hoMapBox(this, "txtServerMode");
    txtCompany = hoMapBox(this, "txtCompany");
    txtFY = hoMapBox(this, "txtFY");
    txtShortName = hoMapBox(this, "txtShortName");
    ChkAsMasterCompany = new QCheckBox(QStringLiteral("Check as master company "), this);
    ChkAsMasterCompany->setObjectName(QStringLiteral("ChkAsMasterCompany"));
    ChkAsMasterCompany->setToolTip(
        QStringLiteral("Master company product  you can synchronize in another company database "));
    cmdUpdate = hoMapButton(this, "cmdUpdate", QStringLiteral("&Save"));
    cmdCancel = hoMapButton(this, "cmdCancel", QStringLiteral("Cancel"));
    Command1 = hoMapButton(this, "Command1", QStringLiteral("Select"));
    Command2 = hoMapButton(this, "Command2", QStringLiteral("Edit Information"));
    Command3 = hoMapButton(this, "Command3", QStringLiteral("Delete Maped Company"));
    Command4 = hoMapButton(this, "Command4", QStringLiteral("Check connection"));  // no action
    cmdSync = hoMapButton(this, "cmdSync", QStringLiteral("Synchronize Product Master"));
    Label1 = new QLabel(QStringLiteral("Please Ckeck Company  for marge reports"), this);
    Label8 = new QLabel(QStringLiteral("Maped Server  & Database Details"), this);
    Label2 = new QLabel(QStringLiteral("Server  & Database Details"), this);
    MSGrid = hoMapGrid(this, "MSGrid", 6);
    MSGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("Company "),
                                       QStringLiteral("Contact"), QStringLiteral("Book From"),
                                       QStringLiteral("Book Upto"), QStringLiteral("Mobile")});
    MSGrid1 = hoMapGrid(this, "MSGrid1", 10);
    MSGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Company "), QStringLiteral("Server Name"),
         QStringLiteral("Database Name"), QStringLiteral("User ID"), QStringLiteral("Password"),
         QStringLiteral("Server authentication"), QStringLiteral("Financial year"),
         QStringLiteral("Short Name"), QString()});

    Frame1 = new QGroupBox(QStringLiteral("Synchronize product master"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    LV1 = new QTreeWidget(Frame1);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setColumnCount(7);
    LV1->setHeaderLabels({QStringLiteral("Company Alias"), QStringLiteral("Server"),
                          QStringLiteral("Database"), QStringLiteral("UserID"),
                          QStringLiteral("Password"), QStringLiteral("Authentication"), QString()});
    LV1->setRootIsDecorated(false);
    CHKSYNCBATCH = new QCheckBox(QStringLiteral("Synchronize batch file"), Frame1);
    CHKSYNCBATCH->setObjectName(QStringLiteral("CHKSYNCBATCH"));
    Command5 = hoMapButton(Frame1, "Command5", QStringLiteral("Synchronize"));
    Command6 = hoMapButton(Frame1, "Command6", QStringLiteral("Cancel"));
    PB1 = new QProgressBar(Frame1);
    PB1->setObjectName(QStringLiteral("PB1"));
    ProgressBar2 = new QProgressBar(Frame1);  // not driven
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    auto* f1 = new QGridLayout(Frame1);
    f1->addWidget(LV1, 0, 0, 1, 4);
    f1->addWidget(CHKSYNCBATCH, 1, 0);
    f1->addWidget(Command5, 1, 2);
    f1->addWidget(Command6, 1, 3);
    f1->addWidget(PB1, 2, 0, 1, 4);
    f1->addWidget(ProgressBar2, 3, 0, 1, 4);

    auto* boxes = new QFormLayout;
    boxes->addRow(Label2);
    // Adds one caption and box to the form. It captures by reference, which is fine because it is
    // called only inside this constructor.
    const auto labelled = [&](const char* caption, QWidget* box) {
        auto* l = new QLabel(QString::fromLatin1(caption), this);
        l->setBuddy(box);
        boxes->addRow(l, box);
    };
    labelled("Server Name :", txtServerName);
    labelled("User ID :", txtUserID);
    labelled("Password :", txtPassword);
    labelled("Database :", txtDatabase);
    labelled("Server authentication:", txtServerMode);
    labelled("Company Name:", txtCompany);
    labelled("Financial year:", txtFY);
    labelled("Company Short Name*:", txtShortName);
    boxes->addRow(ChkAsMasterCompany);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdUpdate, cmdCancel, Command1, Command2, Command3, Command4, cmdSync})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(boxes);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(MSGrid);
    right->addWidget(Label8);
    right->addWidget(MSGrid1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    all->addWidget(Frame1);
    // The copy panel starts hidden and its list empty; ToggleCopyPanel fills the list when it
    // shows the panel.
    Frame1->hide();
    resize(1300, 700);

    connect(Command1, &QPushButton::clicked, this, &frmmulticompanymargeforHO::Select);
    connect(Command2, &QPushButton::clicked, this, &frmmulticompanymargeforHO::EditInformation);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmmulticompanymargeforHO::Save);
    connect(Command3, &QPushButton::clicked, this, &frmmulticompanymargeforHO::DeleteMapped);
    connect(cmdSync, &QPushButton::clicked, this, &frmmulticompanymargeforHO::ToggleCopyPanel);
    // Hides the panel only, whereas cmdCancel closes the whole window. The next click on cmdSync
    // then finds the panel hidden, and so reopens and refills it.
    connect(Command6, &QPushButton::clicked, Frame1, &QWidget::hide);
    connect(Command5, &QPushButton::clicked, this, &frmmulticompanymargeforHO::Synchronize);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    SetFormStyle(this);
    FillCompanyGrid();
    FillMappedGrid();
}

// Rereads the companies and draws companies_.at(i) in row i. Select relies on that match, so
// sorting the grid alone would make it load the wrong company.
void frmmulticompanymargeforHO::FillCompanyGrid() {
    companies_ = ReadMapCompanies(gMainConn);
    // Keeps at least one row on screen. With no companies the grid has a blank row 0, which Select
    // rejects because 0 >= companies_.size().
    MSGrid->setRowCount(std::max<int>(1, companies_.size()));
    MSGrid->clearContents();
    for (int i = 0; i < companies_.size(); ++i) {
        const MapCompany& c = companies_.at(i);
        hoMapCell(MSGrid, i, 1, c.company);
        hoMapCell(MSGrid, i, 2, c.contact);
        hoMapCell(MSGrid, i, 3, c.bookFrom);
        hoMapCell(MSGrid, i, 4, c.bookUpto);
        hoMapCell(MSGrid, i, 5, c.mobile);
    }
    MSGrid->resizeColumnsToContents();
}

// Rereads the mappings and draws mapped_.at(i) in row i, the match that EditInformation and
// DeleteMapped depend on. It runs after saves and deletes so that the ids held in mapped_ stay
// current.
void frmmulticompanymargeforHO::FillMappedGrid() {
    mapped_ = ReadMappedRows(gMainConn, MapRowOrder::AsStored);
    MSGrid1->clearContents();
    // With 3 mappings the grid has 4 rows; row 3 is the blank one, and the handlers' range checks
    // against mapped_.size() turn it away.
    MSGrid1->setRowCount(mapped_.size() + 1);  // one empty row after the last
    for (int i = 0; i < mapped_.size(); ++i) {
        const MapRow& r = mapped_.at(i);
        // The order must follow the headings shifted by one, since entry c goes to column c + 1.
        // The password mark, entry 4, lands in column 5, and the master flag, entry 8, in the
        // untitled column 9.
        const QStringList cells{r.company,
                                r.server,
                                r.database,
                                r.user,
                                r.password.isEmpty() ? QString() : kMaskedPassword,
                                r.serverType,
                                r.fy,
                                r.shortName,
                                QString::number(r.master ? 1 : 0)};
        for (int c = 0; c < cells.size(); ++c) hoMapCell(MSGrid1, i, c + 1, cells.at(c));
        // Must come after the cells are set, because item() returns null for a cell that has none.
        if (r.master) MSGrid1->item(i, 1)->setBackground(QColor(255, 100, 100));
    }
    MSGrid1->resizeColumnsToContents();
}

// Passes on keys that the Enter-as-Tab helper doesn't take, so the default handling still applies
// to them.
void frmmulticompanymargeforHO::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Rebuilds the tick list and targets_ in step, so that entry i of one describes entry i of the
// other. Every box starts unticked, so earlier choices are dropped.
void frmmulticompanymargeforHO::FillCopyTargets() {
    LV1->clear();
    targets_.clear();
    for (const MapRow& r : ReadMappedRows(gMainConn, MapRowOrder::AsStored)) {
        // The master is the source of the copy and so is not offered as a target. Because of this
        // skip, positions here can differ from those in mapped_: for rows A, master, B, the list
        // holds A at 0 and B at 1.
        if (r.master) continue;
        targets_ << r;
        // The list shows only a mark for the password, so connecting has to use the row kept in
        // targets_, not the text on screen.
        auto* item = new QTreeWidgetItem(
            LV1, {r.shortName, r.server, r.database, r.user,
                  r.password.isEmpty() ? QString() : kMaskedPassword, r.serverType, r.fy});
        item->setCheckState(0, Qt::Unchecked);
    }
}

// Starts a new mapping from the chosen company. The login boxes come from gSqlTxt, the database
// and year from the company's own record. The short name and master tick are left as they are.
void frmmulticompanymargeforHO::Select() {
    const int row = MSGrid->currentRow();
    // currentRow() is -1 when nothing is selected, and the blank filler row lies past the end of
    // the list.
    if (row < 0 || row >= companies_.size()) return;
    const MapCompany& c = companies_.at(row);
    txtCompany->setText(c.company);
    instDir_ = c.instDir;
    txtServerName->setText(gSqlTxt.value(0));
    txtUserID->setText(gSqlTxt.value(2));
    txtPassword->setText(gSqlTxt.value(3));
    txtServerMode->setText(gSqlTxt.value(4));
    txtFY->setText(MapFinancialYear(c.bookFrom, c.bookUpto));
    txtDatabase->setText(c.database);
    // The caption is part of the state: Save compares it with this exact text, ampersand included.
    // Together with a zero editId_ it makes the next save an insert.
    cmdUpdate->setText(QStringLiteral("&Save"));
    editId_ = 0;
}

// Loads a mapped row into the boxes for editing. It sets both things Save checks, the caption and
// the id, so the two must stay together.
void frmmulticompanymargeforHO::EditInformation() {
    const int row = MSGrid1->currentRow();
    if (row < 0 || row >= mapped_.size()) return;
    const MapRow& r = mapped_.at(row);
    txtCompany->setText(r.company);
    txtServerName->setText(r.server);
    txtDatabase->setText(r.database);
    txtUserID->setText(r.user);
    // The stored password stays unseen; left as it is, it is kept.
    loadedPassword_ = r.password.isEmpty() ? QString() : kMaskedPassword;
    txtPassword->setText(loadedPassword_);
    txtServerMode->setText(r.serverType);
    txtFY->setText(r.fy);
    txtShortName->setText(r.shortName);
    ChkAsMasterCompany->setChecked(r.master);
    cmdUpdate->setText(QStringLiteral("&Update"));
    editId_ = r.id;
}

// Collects the boxes into a row and stores it as a new mapping or over the one being edited. On an
// error or a refusal the boxes keep their text, so the user can correct it and try again; they are
// emptied only after success.
void frmmulticompanymargeforHO::Save() {
    // An edit needs both a changed caption and a nonzero id; otherwise SaveMapping receives 0 as
    // the id.
    const bool editing = cmdUpdate->text() != QStringLiteral("&Save") && editId_ != 0;
    MapRow r;
    r.company = txtCompany->text();
    r.instDir = instDir_;
    r.server = txtServerName->text();
    r.database = txtDatabase->text();
    r.user = txtUserID->text();
    r.password = txtPassword->text();
    r.serverType = txtServerMode->text();
    r.fy = txtFY->text();
    r.shortName = txtShortName->text();
    r.master = ChkAsMasterCompany->isChecked();
    // True only when an edit still shows the mark it was loaded with. Leaving the mark gives true,
    // while typing a new password or clearing the box gives false. With no stored password,
    // loadedPassword_ is empty and the result is false too, so the mark itself isn't taken for a
    // new password.
    const bool keep = editing && !loadedPassword_.isEmpty() && r.password == loadedPassword_;
    MapSaveResult s;
    try {
        s = SaveMapping(gMainConn, r, editing ? editId_ : 0, keep);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!s.saved) {
        prompts().tell(kAppTitle, s.message, Icon::Critical);
        // Turns the field named in the result into its box, so the cursor goes where the
        // correction is needed. Any other field gives null and leaves the focus alone.
        QLineEdit* box = s.focus == MapField::Server       ? txtServerName
                         : s.focus == MapField::Database   ? txtDatabase
                         : s.focus == MapField::User       ? txtUserID
                         : s.focus == MapField::Password   ? txtPassword
                         : s.focus == MapField::ServerMode ? txtServerMode
                         : s.focus == MapField::ShortName  ? txtShortName
                                                           : nullptr;
        if (box) box->setFocus();
        return;
    }
    emptyBoxes();
    FillMappedGrid();
}

// Clears the remembered password mark along with the boxes, so a later save can't match against a
// row that is no longer loaded.
void frmmulticompanymargeforHO::emptyBoxes() {
    for (QLineEdit* b : {txtServerName, txtUserID, txtPassword, txtDatabase, txtServerMode,
                         txtCompany, txtFY, txtShortName})
        b->clear();
    ChkAsMasterCompany->setChecked(false);
    loadedPassword_.clear();
}

void frmmulticompanymargeforHO::DeleteMapped() {
    const int row = MSGrid1->currentRow();
    // The range check comes last but still guards the access below, as && stops at the first false
    // part. Row -1 or the blank last row deletes nothing.
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete  this records ?"),
                      Icon::Critical) == Answer::Yes &&
        row >= 0 && row < mapped_.size()) {
        try {
            DeleteMapping(gMainConn, mapped_.at(row).id);
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    // Runs after a refusal or an error as well, so the grid again shows what is stored.
    FillMappedGrid();
}

// Shows or hides the copy panel. Each opening rereads the targets, so mappings saved while it was
// closed appear.
void frmmulticompanymargeforHO::ToggleCopyPanel() {
    if (Frame1->isVisible()) {
        Frame1->hide();
        return;
    }
    Frame1->show();
    FillCopyTargets();
}

// Copies products through gMapConn1 into each ticked target in turn. A failure to reach the master
// ends the run, since there is nothing to copy from, while an AppError from one target is reported
// and the loop goes on.
void frmmulticompanymargeforHO::Synchronize() {
    try {
        ConnectMasterServer();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Walks the list and targets_ together by index; the second bound keeps at() within range.
    for (int i = 0; i < LV1->topLevelItemCount() && i < targets_.size(); ++i) {
        if (LV1->topLevelItem(i)->checkState(0) != Qt::Checked) continue;
        // One name serves all targets, which works because each pass removes the connection before
        // the next one opens it.
        const QString name = QStringLiteral("mapTarget");
        try {
            Db target = OpenMappedDatabase(MapSettingsLines(targets_.at(i)), name);
            try {
                CopyProductsTo(gMapConn1, target, CHKSYNCBATCH->isChecked(), [this](int v, int m) {
                    // The range is set before the value because QProgressBar ignores a value
                    // outside its range. Going from a maximum of 10 to step 15 of 40, the reverse
                    // order would lose the step.
                    PB1->setRange(0, m);
                    PB1->setValue(v);
                });
            } catch (...) {
                target.close();
                throw;
            }
            target.close();
        } catch (const AppError& e) {
            // The next target is still copied.
            TellError(targets_.at(i).shortName + QStringLiteral(": ") + e.text());
        }
        // Placed after the try block so that target has already been destroyed; Qt warns when a
        // connection is removed while still in use.
        QSqlDatabase::removeDatabase(name);
    }
    prompts().tell(kAppTitle, QStringLiteral("Process Done !!"), Icon::Information);
}
