#pragma once
// Record verification: lists sale lines that disagree with their bill or
// carry a zero net rate, repairs them, exports the list.
#include <QList>
#include <QWidget>

#include "admin/record_verification.h"

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class frmVerifyRecords : public QWidget {
    Q_OBJECT
public:
    explicit frmVerifyRecords(QWidget* parent = nullptr);

    QCheckBox* chkDate = nullptr;
    QCheckBox* chkVerifyNetRate = nullptr;
    QCheckBox* chkSale = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdDelete = nullptr;  // Verify
    QPushButton* cmdExport = nullptr;
    QProgressBar* PB1 = nullptr;
    QTreeWidget* LV1 = nullptr;

public slots:
    void cmdShow_Click();
    void cmdDelete_Click();
    void cmdExport_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<VerifyRow> rows_;  // behind the list's rows
};
