#pragma once
// "Fast Moving Item": the items sold at least a quantity (or, with "Or", an
// amount) over the last N days, optionally one item alone, as a summary or
// with a batch line each, to the screen, the printer or a file.
#include "reports/dump_fast_screen_ui.h"

class PickBox;

class frmFastMoving : public DumpFastScreen {
    Q_OBJECT
public:
    explicit frmFastMoving(QWidget* parent = nullptr);

    QLabel* lblQty = nullptr;
    QLineEdit* txtQty = nullptr;
    QLabel* lblAmount = nullptr;
    QLineEdit* txtAmount = nullptr;
    QCheckBox* ChkOr = nullptr;
    QLineEdit* txtProduct = nullptr;
    // ListofItem: the item list, paged from the database.
    PickBox* ListofItem = nullptr;

protected:
    void fillSettings(DumpFastSettings& s) const override;

private:
    void productChanged(const QString& text);
};
