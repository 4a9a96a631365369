/*
 * Declares a form that extends CodeNameMasterForm with further boxes, buttons and trees, and with
 * separate public methods to refresh or fill its lists and counts.
 */
#pragma once
// "Categories": item categories (level I) and the group categories that
// gather them for the group-wise reports (level 2).
#include "masters/code_name_master_ui.h"

class QComboBox;
class QLabel;

class frmCategories : public CodeNameMasterForm {
    Q_OBJECT
public:
    explicit frmCategories(QWidget* parent = nullptr);

    void RefreshCategoryList();
    void RefreshGroupCounts();
    void RefreshGroupMembers();
    void FillGroupCategoryList();
    void FillFreeCategoryList();
    void ClearCategoryBoxes();
    // The reference points into the form itself, so copy the string if it has to outlive the
    // window.
    const QString& defaultScheme() const { return defaultScheme_; }

    // The widget pointers start out null and may be used only once they have been assigned.
    QLabel* lblLevel1 = nullptr;
    QLabel* lblLevel2 = nullptr;
    QComboBox* txtBarcode = nullptr;
    QComboBox* txtGCategory = nullptr;
    QComboBox* txtCategory = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QTreeWidget* LV2 = nullptr;
    QTreeWidget* LV3 = nullptr;

public slots:
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void Command1_Click();
    void Command2_Click();

private:
    void layoutControls();
    void load();

    QString defaultScheme_;
};
