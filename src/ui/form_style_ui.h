#pragma once
// The common look of the working forms: colours, fonts, grid row heights and
// the optional background picture Child.bmp of the application folder.
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

// Sizes in the layouts are given in twips, as the screens were designed.
inline constexpr int kTwipsPerPixel = 15;

// The family of the forms' text, then the one the install list brings
// (fonts-dejavu-core) to stand in where the machine lacks it, so that no text
// is ever drawn in whatever (symbol) font the system would put in its place.
inline const QStringList kFormFontFamilies{QStringLiteral("Trebuchet MS"),
                                           QStringLiteral("DejaVu Sans")};
// The same for fixed-width text (fonts-liberation).
inline const QStringList kFixedFontFamilies{QStringLiteral("Courier New"),
                                            QStringLiteral("Liberation Mono")};
// A style rule giving the forms' family (or the families given) at that
// size, for headings and big figures: "font-family: ...; font-size: 30pt;".
QString FormFontRule(int pointSize, const QStringList& families = kFormFontFamilies);
// The same as a font, for a control given its own.
QFont FormFont(int pointSize, const QStringList& families = kFormFontFamilies);

// The style rules every styled form carries, by control type.
QString FormStyleSheet();
// Gives the form and all its controls the common look; forms call it at the
// end of building themselves. Without Child.bmp the form keeps the picture it
// has.
void SetFormStyle(QWidget* form);

// The running clock of a billing screen: Now() as dd/MM/yyyy hh:mm:ss in its
// box (a label or a shown-only line box).
void ShowClock(QWidget* box);
// Keeps room in the clock box for the widest such text in the box's own font
// (after its style is set), so that no tick of the clock squeezes or cuts it.
void ReserveClockRoom(QWidget* box);
// The width a label or line box needs to show the sample text whole in the
// box's own font, each digit counted as the font's widest digit.
int TextRoomWidth(const QWidget* box, const QString& sample);
// Keeps that room in the box.
void ReserveTextRoom(QWidget* box, const QString& sample);
