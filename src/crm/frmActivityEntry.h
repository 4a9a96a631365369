#pragma once
// "Activity": records one new follow-up call or visit for a customer or
// prospect that already has its CUSTOMER row. The enquiry screen is this
// screen with a product box (frmActivityEnquiry).
#include <QWidget>
#include <functional>

#include "crm/activities.h"

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTreeWidget;

class frmActivityEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmActivityEntry(QWidget* parent = nullptr);

    // Refills the party look-up from the chosen type and the mobile box.
    void LoadPartyList();
    void LoadSpecList();
    void LoadHandlerList();

    QRadioButton* OpCustomer = nullptr;
    QRadioButton* OpProspect = nullptr;
    QLineEdit* txtMobile = nullptr;
    QTreeWidget* LVCustomer = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtEmail = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OpTelephonic = nullptr;
    QRadioButton* Option1 = nullptr;
    QComboBox* txtActivitySecification = nullptr;
    QLineEdit* txtActivityindetails = nullptr;
    QComboBox* txtAssignTo = nullptr;
    QDateEdit* txtCallDate = nullptr;
    QTimeEdit* txtCallTime = nullptr;
    QTimeEdit* txtReminderTime = nullptr;
    QLabel* lblReminderHeading = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* Command2 = nullptr;

public slots:
    virtual void cmdSave_Click();

protected:
    // Builds the controls; the enquiry adds its own rows to grid before the
    // form is styled (build then calls finishLoad).
    // Rows headingRow and productRow are left empty for the enquiry.
    struct Built {
        QGridLayout* grid = nullptr;
        int headingRow = 0;
        int productRow = 0;
    };
    frmActivityEntry(QWidget* parent, const QString& caption, const char* name);
    Built build();
    void finishLoad();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Where Enter in a filled mobile box goes.
    virtual QWidget* afterMobile() const;
    // The row the boxes describe; products are the enquiry's.
    ActivityInsert entered() const;
    // Shows a refusal with the error icon and puts the cursor on its box.
    void refuse(const QString& message);
    // Empties the party and activity boxes after a save and refills the lists.
    void clearAfterSave();

private:
    void takeParty();
    void placeLookup();
};
