#include "common/form_colours.h"

#include "common/nulls.h"

std::optional<RgbColour> ColourFromNumber(const QVariant& value) {
    bool ok = false;
    const qlonglong n = NullText(value).trimmed().toLongLong(&ok);
    if (!ok || n < 0) return std::nullopt;
    return RgbColour{int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF)};
}

std::optional<FormColours> ReadFormColours(const Db& mainDb, const QString& formName) {
    const QList<QVariantList> rows = mainDb.rows(
        QStringLiteral("SELECT FormColor, FrameColor, PictColor, LabelColor, TextColor, "
                       "TextBackColor, ButtonColor, FocusColor, SelectColor, HelpListColor, "
                       "ReportColor, DefaultColor FROM TblColour WHERE FormName = ? LIMIT 1"),
        {formName.trimmed()});
    if (rows.isEmpty()) return std::nullopt;
    const QVariantList& r = rows.first();
    FormColours c;
    std::optional<RgbColour>* targets[] = {&c.form,   &c.frame,    &c.pict,   &c.label,
                                           &c.text,   &c.textBack, &c.button, &c.focus,
                                           &c.select, &c.helpList, &c.report, &c.defaultColour};
    for (int i = 0; i < 12; ++i) *targets[i] = ColourFromNumber(r.at(i));
    return c;
}
