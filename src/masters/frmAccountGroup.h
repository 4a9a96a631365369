#pragma once
// "Ledger Group Master": the ledger groups of the company, with the standard
// group set put back on every load and the reset to it.
#include <QString>
#include <QWidget>

class EntryWatch;
class NumberBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QTreeWidget;

class frmAccountGroup : public QWidget {
    Q_OBJECT
public:
    explicit frmAccountGroup(QWidget* parent = nullptr);

    // The form's load: standard groups, then lists and count.
    void Form_Load();
    void FillUnderGroupList();
    void RefreshGroupList();
    void ShowGroupCount();

    QLineEdit* agname = nullptr;
    QComboBox* txtType = nullptr;
    QComboBox* txtMain = nullptr;
    NumberBox* txtIndex = nullptr;
    QRadioButton* OpTrading = nullptr;
    QRadioButton* OpPL = nullptr;
    QRadioButton* OpBalanceSheet = nullptr;
    QRadioButton* OpDr = nullptr;
    QRadioButton* OpCr = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* Command2 = nullptr;
    QLineEdit* txtFilter = nullptr;
    QToolButton* Image8 = nullptr;
    QLabel* lblRecord = nullptr;
    QLabel* lblCounts = nullptr;
    QTreeWidget* LV1 = nullptr;

public slots:
    void Command1_Click();
    void clearEntry();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdExport_Click();
    void Command2_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    // Escape: asks before emptying what was typed; closes when nothing was.
    void cancelOrClose();

    // The chosen statement and side of the group being entered.
    QString acType_;
    QString acSide_;
    // The row Edit loaded (0 while a new group is typed).
    qint64 editing_ = 0;
    EntryWatch* entry_ = nullptr;
};
