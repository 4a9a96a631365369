#pragma once
// "Unit Master": the units of measure items name in their packing.
#include "masters/code_name_master_ui.h"

class QLabel;

class frmUnitMaster : public CodeNameMasterForm {
    Q_OBJECT
public:
    explicit frmUnitMaster(QWidget* parent = nullptr);

    void ClearUnitBoxes();

    QLabel* Label4 = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();

private:
    void layoutControls();
    void refillAll();
};
