#pragma once
// The user rights editor: which menu items one user of the installation may
// not see or use, with a few further switches.
#include <QWidget>

#include "shell/user_rights.h"

class NumberBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class EntryWatch;

class frmUserRight : public QWidget {
    Q_OBJECT
public:
    explicit frmUserRight(QWidget* parent = nullptr);

    enum Column {
        ColMenuId = 1,
        ColMenuName = 2,
        ColHide = 3,
        ColDisable = 4,
        ColAll = 5,
        ColNew = 6,
        ColEdit = 7,
        ColView = 8,
        ColDelete = 9,
        ColPrint = 10,
        ColGroup = 11,
        ColIndex = 12,
        ColKey = 13,
        ColumnCount = 14
    };

    QLabel* Label1 = nullptr;
    QComboBox* txtUser = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* txtMenu = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTableWidget* MSGrid = nullptr;
    QLabel* Label3 = nullptr;
    NumberBox* TXTDISCLIMITRATE = nullptr;
    QCheckBox* chkDisablePrint = nullptr;
    QCheckBox* chkdisableexport = nullptr;
    QCheckBox* chkratechangeinsale = nullptr;
    QCheckBox* chkratechangeinpurchase = nullptr;

    bool isTicked(int row, int column) const;
    bool isGroupRow(int row) const;

public slots:
    void cmdShow_Click();
    void cmdUpdate_Click();
    void MSGrid_Click(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void LoadRightsGrid();
    void MarkSavedRights();
    void clearGrid();
    void setTicked(int row, int column, bool on);

    EntryWatch* typed_ = nullptr;
};

void RegisterUserRightForms();
