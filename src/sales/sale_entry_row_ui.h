#pragma once
// How every sales screen shows its figures and the ones its rules refuse.
#include <QString>
#include <functional>

#include "ui/entry_boxes_ui.h"

class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;
struct SaleEntryLine;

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

// The item line's boxes the sale entry screens share, read into the entry's
// line and shown from it.
struct SaleLineBoxes {
    QLineEdit *icode, *iname, *bhno;
    NumberBox *qty, *free, *rate, *disc;
    QLineEdit* total;  // shown only
};
void ReadSaleLineBoxes(const SaleLineBoxes& b, SaleEntryLine& l);
void ShowSaleLineBoxes(const SaleLineBoxes& b, const SaleEntryLine& l);
