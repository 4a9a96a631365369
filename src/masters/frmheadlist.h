#pragma once
// "Account Head List. . . .": the accounts with their groups, the move of
// ticked accounts to another group, export and the text print.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmheadlist : public QWidget {
    Q_OBJECT
public:
    explicit frmheadlist(QWidget* parent = nullptr);

    void LoadHeadList();

    QGroupBox* F1 = nullptr;
    QRadioButton* OpName = nullptr;
    QRadioButton* OpGroup = nullptr;
    QLineEdit* txtFilter = nullptr;
    QCheckBox* ChkActive = nullptr;
    QRadioButton* optAll = nullptr;
    QRadioButton* optGroupwise = nullptr;
    QComboBox* txtGroup = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdprint = nullptr;
    QPushButton* Exit = nullptr;
    QTreeWidget* LV1 = nullptr;

public slots:
    void ChkActive_Click();
    void cmdUpdate_Click();
    void cmdExport_Click();
    void cmdprint_Click();

private:
    void layoutControls();
};
