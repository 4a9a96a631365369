#pragma once
// What a shop owner on a 1366x768 screen would find wrong with a form: a
// button or box outside what the form shows, a caption or heading cut off.
#include <QSize>
#include <QStringList>

class QWidget;

inline constexpr QSize kSmallScreen{1366, 768};

// Lays the form out at the size it would get on the screen (its own size,
// capped by the screen's) and lists each problem as "control: what". A form
// inside a main window's document area gets no more than that area shows,
// and what lies outside the area counts as out of sight.
QStringList LayoutProblems(QWidget* form, QSize screen = kSmallScreen);
