#pragma once
// "Select Company": chooses the working company; starts the company form for
// a new or an existing company; hides, shows and deletes companies.
#include <QList>
#include <QWidget>

#include "shell/company_selection.h"
#include "shell/company_load.h"

class QPushButton;
class QTableWidget;

class frmCompanyList : public QWidget {
    Q_OBJECT
public:
    explicit frmCompanyList(QWidget* parent = nullptr);

    // Fills the grid with the companies not hidden, or with all of them.
    void LoadCompanyGrid();
    void LoadAllCompaniesGrid();
    void HideCompany();
    void UnhideCompany();

    QTableWidget* MSGrid = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExit = nullptr;

public slots:
    void cmdSelect_Click();
    void cmdEdit_Click();
    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdExit_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void load();
    void fillGrid(bool all);
    // The selected company row (a copy: a question may refill the grid), or
    // nothing on an empty list.
    std::optional<CompanyListRow> selectedRow() const;

    QList<CompanyListRow> rows_;
    bool chosen_ = false;
    bool companyLost_ = false;  // a failed selection left no company loaded
};
