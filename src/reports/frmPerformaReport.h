#pragma once
// "Performa Sale / Purchase": the proforma sale or purchase documents of a
// period (with their lines if asked); Enter or a double click on a document
// opens it in its own screen. The rules are in reports/proforma_register.
#include "reports/report_screen_ui.h"

class QCheckBox;
class QFrame;
class QLineEdit;

class frmPerformaReport : public ReportScreen {
    Q_OBJECT
public:
    explicit frmPerformaReport(QWidget* parent = nullptr);

    QLineEdit* txtfilter = nullptr;
    QCheckBox* chkItemWise = nullptr;
    QFrame* Frame1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    bool saleMode() const;

public slots:
    void LoadDateWiseDateSale();
    void PrintBillWiseSale();
    void MSGrid_DblClick(int gridRow);
    void Command1_Click();

protected:
    void loadReport() override;
    void printReport() override { PrintBillWiseSale(); }
    void exportReport() override;

private:
    void layoutControls();
};
