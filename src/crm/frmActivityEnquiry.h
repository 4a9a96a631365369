#pragma once
// "Enquiry / Lead Entry": the activity screen with the products a customer or
// prospect asked about, picked from the item master or typed, saved in the
// same row (an enquiry row).
#include "crm/frmActivityEntry.h"

class QFrame;

class frmActivityEnquiry : public frmActivityEntry {
    Q_OBJECT
public:
    explicit frmActivityEnquiry(QWidget* parent = nullptr);

    // Refills the pick list: names containing the filter, by name.
    void LoadProductList();

    QLabel* Label14 = nullptr;
    QLineEdit* txtProductName = nullptr;
    QPushButton* cmdSelectProduct = nullptr;
    QFrame* Frame2 = nullptr;
    QTreeWidget* ListofItem = nullptr;
    QLineEdit* txtfilter = nullptr;
    QPushButton* cmdAdd = nullptr;

public slots:
    void cmdSave_Click() override;
    void cmdSelectProduct_Click();
    void cmdAdd_Click();

protected:
    QWidget* afterMobile() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placePanel();
};
