#pragma once
// The header, line grid, totals and buttons of a document made with a
// supplier (a purchase bill, a purchase order). A screen derives from it
// beside DocumentFrame, so the controls are its own members under their own
// names; what they do alike is written here.
#include <QDate>
#include <QHash>
#include <QString>

#include "ui/entry_boxes_ui.h"

class QComboBox;
class QKeyEvent;
class QObject;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;
class QWidget;

struct SupplierDocumentBoxes {
    QLabel* l2 = nullptr;
    QGroupBox* PT1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtS = nullptr;
    QLineEdit* txtSRNo = nullptr;
    DateBox* aVdate = nullptr;
    QLineEdit* txtAcName = nullptr;
    QListWidget* ListofSupp = nullptr;
    QLineEdit* txtAcNo = nullptr;
    QLineEdit* txtBillno = nullptr;
    DateBox* aVPdate = nullptr;
    QRadioButton* OptionCash = nullptr;
    QRadioButton* OptionCredit = nullptr;
    NumberBox* txtDiscRate = nullptr;

    QTreeWidget* LV1 = nullptr;
    QLabel* txtTQty = nullptr;
    QLineEdit* txtSAmt = nullptr;
    QLineEdit* txtDiscAmt = nullptr;
    QLineEdit* txtINCDiscount = nullptr;
    NumberBox* txtOther = nullptr;
    QComboBox* txtDRcrNoteNo = nullptr;
    NumberBox* txtDRCr = nullptr;
    QLineEdit* txtBamt = nullptr;

    QPushButton* cmdnew = nullptr;
    QPushButton* cmdSavePrint = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdRefresh = nullptr;
    QPushButton* cmdLogOff = nullptr;
    QStatusBar* St1 = nullptr;

    // The title l2 (in points) and the header boxes in PT1 (the series shut
    // until F2 opens it), in Enter order.
    void makeHeaderBoxes(QWidget* form, QObject* filter, const QString& title, int points,
                         const QString& billDateCaption);
    // Cash and Credit side by side in `box`.
    void makePaymentOptions(QWidget* box, QObject* filter, const QString& cash,
                            const QString& credit, int margin);
    // Enter in the bill date goes to the payment option that is chosen.
    bool billDateKey(const QKeyEvent* k);
    // Where Enter moves on in the header.
    QHash<QWidget*, QWidget*> headerChain() const;
    // The status-bar hints of the header boxes and the buttons.
    QHash<QWidget*, QString> headerHints() const;
    // The series in capitals, as every rule takes it.
    QString series() const;

    // The header boxes as the document's rules take them (cash, the saved
    // flag and the screen's own figures are the screen's).
    template <class Header>
    void readHeader(Header& h) const {
        h.sr = series();
        h.billNo = txtSRNo->text().trimmed();
        h.vdate = aVdate->date().value_or(QDate());
        h.vdateText = aVdate->text();
        h.acno = txtAcNo->text().trimmed();
        h.acname = txtAcName->text().trimmed();
        h.pbillNo = txtBillno->text().trimmed();
        h.pdate = aVPdate->date().value_or(QDate());
        h.discRate = txtDiscRate->number();
        h.other = txtOther->number();
        h.drcr = txtDRCr->number();
        h.drcrNo = currentNote();
    }

private:
    QString currentNote() const;
};
