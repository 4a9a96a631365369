/*
 * Offers a choice between the sale and purchase lists by HSN code and gives the base screen the
 * matching loader.
 */
#include "gst/frmGSTR1AND2HSN.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "gst/gst_hsn_lists.h"

frmGSTR1AND2HSN::frmGSTR1AND2HSN(QWidget* parent)
    : GstPeriodScreen(QStringLiteral("frmGSTR1AND2HSN"), QStringLiteral("GSTR-1 and GSTR-2  HSN Code Wise"),
                      "MSGrid", parent) {
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Both buttons have Frame1 as parent, which makes Qt treat them as one exclusive group:
    // choosing one clears the other.
    OpGSTR1 = new QRadioButton(QStringLiteral("GSTR-&1"), Frame1);
    OpGSTR1->setObjectName(QStringLiteral("OpGSTR1"));
    OpGSTR2 = new QRadioButton(QStringLiteral("GSTR-&2"), Frame1);
    OpGSTR2->setObjectName(QStringLiteral("OpGSTR2"));
    auto* options = new QHBoxLayout(Frame1);
    options->addWidget(OpGSTR1);
    options->addWidget(OpGSTR2);
    layoutControls({Frame1}, {}, {});
}

ReportLoader frmGSTR1AND2HSN::chosenLoader() const {
    if (OpGSTR1->isChecked()) return gst::LoadHsnSaleList;
    if (OpGSTR2->isChecked()) return gst::LoadHsnPurchaseList;
    // With neither button chosen the loader is empty, so there is no list to run.
    return {};
}
