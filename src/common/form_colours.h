#pragma once
// Colours a screen takes from TblColour (main database): each is a number
// with red in its lowest byte, then green, then blue.
#include <QString>
#include <QVariant>
#include <optional>

#include "db/database.h"

struct RgbColour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const RgbColour&) const = default;
};

// Nothing for an empty, non-numeric or negative value.
std::optional<RgbColour> ColourFromNumber(const QVariant& value);

// The TblColour row of a screen; nothing when it has none.
struct FormColours {
    std::optional<RgbColour> form, frame, pict, label, text, textBack, button, focus, select,
        helpList, report, defaultColour;
};
std::optional<FormColours> ReadFormColours(const Db& mainDb, const QString& formName);
