#pragma once
// The entry row the sale documents key their lines in (order, return): its
// boxes and their layout, built once for every such screen; and how every
// sales screen shows its figures and the ones its rules refuse.
#include <QString>
#include <functional>

#include "ui/entry_boxes_ui.h"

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
    QLineEdit* txtTotal = nullptr;  // Qnty x Rate, shown only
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
void ShowFigure(QLineEdit* box, double value);
// Leaving the box acts on nothing: a number box whose text is no number
// (the box refuses it itself), or any box the cursor leaves while a refused
// figure takes it back (two refusals would pull it back and forth).
bool LeavingActsOnNothing(const QObject* box);
// Tells a figure the rules refused and puts the cursor back in its box.
void TellRefusedFigure(const QString& text, const std::function<void()>& focusBox);
