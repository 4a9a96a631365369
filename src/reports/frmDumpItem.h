#pragma once
// "Dump Item": the items of which less than one unit sold over the last N
// days, optionally of one company and with the items out of stock, as a
// summary or per batch, to the screen, the printer or a file.
#include "reports/dump_fast_screen_ui.h"

class QListWidget;

class frmDumpItem : public DumpFastScreen {
    Q_OBJECT
public:
    explicit frmDumpItem(QWidget* parent = nullptr);

    QLineEdit* txtCompany = nullptr;
    QListWidget* ListofCompany = nullptr;
    QCheckBox* chkNillStock = nullptr;

protected:
    void fillSettings(DumpFastSettings& s) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void companyChanged(const QString& text);
    void showCompanies();
    // Copies the list's current entry into the box and hides the list.
    void takeCompany();
};
