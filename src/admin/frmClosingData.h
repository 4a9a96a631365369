#pragma once
// "Closing Data": the year-end closing of a company of the installation. The
// operator picks the old company, sees the proposed code of the new year's
// company and runs the closing (year_end_closing.h) off the screen's thread,
// with progress and Cancel. The main window is disabled while it is open.
#include <QWidget>
#include <atomic>
#include <memory>

#include "admin/year_end_closing.h"

class DateBox;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;

class frmClosingData : public QWidget {
    Q_OBJECT
public:
    explicit frmClosingData(QWidget* parent = nullptr);
    ~frmClosingData() override;

    // The proposed code of the new company into txtNewDir.
    void CODEGEN();
    // Whether a closing is running.
    bool running() const { return worker_ != nullptr; }

    QLineEdit* txtOldCompany = nullptr;
    QTreeWidget* Lv1 = nullptr;
    QLineEdit* txtOlddir = nullptr;
    QLineEdit* txtNewCompany = nullptr;
    QLineEdit* txtNewDir = nullptr;
    DateBox* txtAsonDate = nullptr;
    QLineEdit* txtdatabase = nullptr;
    QCheckBox* Check4 = nullptr;
    QCheckBox* TransferAccountBal = nullptr;
    QCheckBox* transferBillbybill = nullptr;
    QCheckBox* TransferClosingItems = nullptr;
    QProgressBar* PB1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void FillOldCompanyList();
    void oldCompanyChanged(const QString& text);
    void takeListRow();
    void showList();
    void oldCompanyLeft();
    void closingEnded();

    qint64 companyId_ = 0;  // the chosen company's COMPANYID; 0 while none
    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic_bool> cancel_;
    bool closeWhenDone_ = false;
    // What the worker hands back: the new company, or the failure's text.
    std::shared_ptr<ClosingResult> result_;
    std::shared_ptr<QString> failure_;
    std::shared_ptr<bool> cancelled_;
};
