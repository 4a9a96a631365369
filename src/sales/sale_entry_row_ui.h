#pragma once
// The entry row the sale documents key their lines in (order, return): its
// boxes and their layout, built once for every such screen.
#include "common/entry_boxes_ui.h"

class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

struct SaleEntryRow {
    QFrame* Pt2 = nullptr;
    QLineEdit* txtICode = nullptr;
    QLineEdit* txtIName = nullptr;
    QLineEdit* txtBHNo = nullptr;
    NumberBox* txtQty = nullptr;
    NumberBox* txtFree = nullptr;
    NumberBox* txtRate = nullptr;
    NumberBox* txtDisc = nullptr;
    NumberBox* txtTotal = nullptr;
    QLineEdit* txtIRemark = nullptr;
    QPushButton* cmdAdd = nullptr;
    QFrame* Extra_pt = nullptr;  // the extra field, shown when the shop keeps one
    QLineEdit* txtExtra = nullptr;
    QLabel* aExtra = nullptr;
};

// Builds the row on the form, the boxes' keys and focus going to filter.
SaleEntryRow BuildSaleEntryRow(QWidget* form, QObject* filter);
// Lays the row out: captions over the boxes, "&Add" and the extra field after them.
void LayoutSaleEntryRow(const SaleEntryRow& row);

// A figure box of a sale document: the minus is read, the rules judge it.
inline constexpr NumberKind kSignedFigure{true, false};
// A figure the entry holds, shown in its box (0 as an empty box).
void ShowFigure(NumberBox* box, double value);
