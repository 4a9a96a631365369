#pragma once
// What a shop owner on a 1366x768 screen would find wrong with a form: a
// button or box outside what the form shows, text asked in a font family the
// machine does not hold (none of its stand-ins either), a caption or heading
// cut off,
// the text a line box or a list's cell holds cut off (fill the boxes and
// lists with the longest text they hold first).
#include <QSize>
#include <QStringList>

class QTableWidget;
class QWidget;

inline constexpr QSize kSmallScreen{1366, 768};

// Lays the form out at the size it would get on the screen (its own size,
// capped by the screen's) and lists each problem as "control: what". A form
// inside a main window's document area gets no more than that area shows,
// and what lies outside the area counts as out of sight.
enum class CutText { Ignored, Checked };
QStringList LayoutProblems(QWidget* form, QSize screen = kSmallScreen,
                           CutText text = CutText::Checked);
inline QStringList LayoutProblems(QWidget* form, CutText text) {
    return LayoutProblems(form, kSmallScreen, text);
}

// A grid that keeps its headings in its first row (its own header hidden)
// and its sums in a row saying "Total": a heading or a figure of those rows
// cut off its column, and a figure of the total row that does not stand
// under the column it adds up (a sum under "Mobile" rather than "Amount").
QStringList HeadingRowProblems(const QTableWidget* grid);
