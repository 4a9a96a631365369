#pragma once
// "Stock Report": the day, all items or one category, batch-wise or not,
// with values or not; Show lists them in "Item Wise Stocks".
#include <QWidget>

#include "ui/form_manager_ui.h"

class DateBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmStockReport : public QWidget, public ModeForm {
    Q_OBJECT
public:
    explicit frmStockReport(QWidget* parent = nullptr);

    DateBox* txtAsonDate = nullptr;
    QRadioButton* OpAllItems = nullptr;
    QRadioButton* OpGroup = nullptr;
    QComboBox* txtCategory = nullptr;
    QLineEdit* txtNill = nullptr;
    QLineEdit* txtShowValue = nullptr;
    QPushButton* cmdShow = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool hasUnsavedEntry() const override { return false; }
    void applyMode() override {}

public slots:
    void cmdShow_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
