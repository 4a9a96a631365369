/*
 * Turns states, GSTINs and units as the shop stores them into the fixed texts the GST portal's
 * tool takes. State lookups go through the shared state list, and the place of supply falls back
 * from the party's state to its GSTIN and then to the home state. Units are reduced to plain
 * capital letters and digits and looked up in a table built once. An unknown state gives an empty
 * string, while an unknown unit gives "OTH-OTHERS", so callers need to check only the state.
 */
#include "gst/gst_codes.h"

#include <QHash>
#include <QStringList>

#include "db/app_context.h"
#include "masters/account_heads.h"

namespace gst {

namespace {

// The list entry of a two-digit state code, or "".
QString gstStateOfCode(const QString& code) {
    // The dash is part of the match, so "27" finds only an entry that starts with "27-". A code
    // the list lacks gives an empty string.
    for (const QString& s : GstStateList())
        if (s.startsWith(code + QLatin1Char('-'))) return s;
    return {};
}

// The size is tested first, so neither index can run past the end of a short or empty text.
bool gstTwoDigits(const QString& text) {
    return text.size() >= 2 && text[0].isDigit() && text[1].isDigit();
}

// The portal's codes with the ways shops write each unit; every code also
// stands for itself.
const QHash<QString, QString>& gstUqcByUnit() {
    // Filled on the first call and only read afterwards. The words in the second column must be
    // capitals and digits without spaces or signs, because GstUqc strips a unit down to that
    // before looking it up.
    static const QHash<QString, QString> map = [] {
        const struct {
            const char* uqc;
            const char* also;
        } codes[] = {
            {"BAG-BAGS", "BAGS"},
            {"BAL-BALE", "BALE BALES"},
            {"BDL-BUNDLES", "BUNDLE BUNDLES"},
            {"BKL-BUCKLES", "BUCKLE BUCKLES"},
            {"BOU-BILLION OF UNITS", ""},
            {"BOX-BOX", "BOXES BX"},
            {"BTL-BOTTLES", "BOTTLE BOTTLES"},
            {"BUN-BUNCHES", "BUNCH BUNCHES"},
            {"CAN-CANS", "CANS"},
            {"CBM-CUBIC METERS", "CUBICMETER CUBICMETRE"},
            {"CCM-CUBIC CENTIMETERS", "CC"},
            {"CMS-CENTIMETERS", "CM CENTIMETER CENTIMETERS CENTIMETRE CENTIMETRES"},
            {"CTN-CARTONS", "CARTON CARTONS"},
            {"DOZ-DOZENS", "DOZEN DOZENS DZ"},
            {"DRM-DRUMS", "DRUM DRUMS"},
            {"GGK-GREAT GROSS", ""},
            {"GMS-GRAMMES", "G GM GRM GRMS GRAM GRAMS GRAMME GRAMMES"},
            {"GRS-GROSS", "GROSS"},
            {"GYD-GROSS YARDS", ""},
            {"KGS-KILOGRAMS", "KG KILO KILOS KILOGRAM KILOGRAMS"},
            {"KLR-KILOLITRE", "KL KILOLITRE KILOLITER"},
            {"KME-KILOMETRE", "KM KILOMETRE KILOMETER"},
            {"LTR-LITRES", "L LT LTS LTRS LITRE LITRES LITER LITERS"},
            {"MLT-MILILITRE", "ML MLS MILLILITRE MILLILITER MILILITRE"},
            {"MTR-METERS", "M MTRS METER METERS METRE METRES"},
            {"MTS-METRIC TON", "METRICTON"},
            {"NOS-NUMBERS", "NO NUMBER NUMBERS"},
            {"OTH-OTHERS", ""},
            {"PAC-PACKS", "PACK PACKS PKT PKTS PACKET PACKETS"},
            {"PCS-PIECES", "PC PIECE PIECES"},
            {"PRS-PAIRS", "PR PAIR PAIRS"},
            {"QTL-QUINTAL", "QUINTAL QUINTALS"},
            {"ROL-ROLLS", "ROLL ROLLS"},
            {"SET-SETS", "SETS"},
            {"SQF-SQUARE FEET", "SQFT"},
            {"SQM-SQUARE METERS", "SQMTR"},
            {"SQY-SQUARE YARDS", "SQYD"},
            {"TBS-TABLETS", "TAB TABS TABLET TABLETS"},
            {"TGM-TEN GROSS", ""},
            {"THD-THOUSANDS", "THOUSAND THOUSANDS"},
            {"TON-TONNES", "TONNE TONNES"},
            {"TUB-TUBES", "TUBE TUBES"},
            {"UGS-US GALLONS", ""},
            {"UNT-UNITS", "UNIT UNITS"},
            {"YDS-YARDS", "YD YARD YARDS"},
        };
        QHash<QString, QString> m;
        for (const auto& c : codes) {
            const QString uqc = QString::fromLatin1(c.uqc);
            // The first three letters are the code: "PCS-PIECES" is stored under "PCS", and the
            // loop below adds "PC", "PIECE" and "PIECES" for the same value. A word given in two
            // rows would go to the later one, as insert replaces.
            m.insert(uqc.left(3), uqc);
            // Skipping empty parts matters for rows with no other spellings; otherwise they would
            // add an empty key, and a blank unit would find it instead of falling to "OTH-OTHERS".
            for (const QString& w :
                 QString::fromLatin1(c.also).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                m.insert(w, uqc);
        }
        return m;
    }();
    return map;
}

}  // namespace

QString GstStateName(const QString& stored) {
    const QString t = stored.trimmed();
    // The list comes first, so its spelling wins over the account's. The fallback below needs two
    // digits, a dash and at least one more character: "27-" alone is refused, and so is a bare
    // name the list does not know.
    if (const QString listed = GstStateEntry(t); !listed.isEmpty()) return listed;
    // A state the list lacks keeps the account's own "NN-Name".
    if (gstTwoDigits(t) && t.size() > 3 && t[2] == QLatin1Char('-')) return t;
    return {};
}

QString GstStateOfGstin(const QString& gstin) {
    const QString t = gstin.trimmed();
    // Only the first two characters decide, so a GSTIN starting "27" gives the list's "27-" entry.
    // Text that does not start with two digits gives an empty string.
    return gstTwoDigits(t) ? gstStateOfCode(t.left(2)) : QString();
}

QString CompanyGstState() { return GstStateOfGstin(gCompanyVatNo); }

QString GstPlaceOfSupply(const QString& partyState, const QString& partyGstin,
                         const QString& homeState) {
    // A party state of "Consumer" names no state, so the GSTIN is tried next; without one the
    // result is homeState, returned as it came, even when empty.
    QString place = GstStateName(partyState);
    if (place.isEmpty()) place = GstStateOfGstin(partyGstin);
    return place.isEmpty() ? homeState : place;
}

QString GstUqc(const QString& unit) {
    // Only a dash after the first character cuts the text: "PCS-PIECES" becomes "PCS", while "-KG"
    // stays whole here and loses its dash in the loop below. Cutting at position 0 would leave
    // nothing to look up.
    QString key = unit.trimmed().toUpper();
    // A unit kept as the portal writes it ("PCS-PIECES") goes by its code.
    if (const qsizetype dash = key.indexOf(QLatin1Char('-')); dash > 0) key.truncate(dash);
    // Dots, spaces and other signs are dropped so that spellings meet: "Sq. Ft" is "SQ. FT" by
    // now, becomes "SQFT" and finds "SQF-SQUARE FEET".
    QString plain;
    for (const QChar c : key)
        if (c.isLetterOrNumber()) plain += c;
    return gstUqcByUnit().value(plain, QStringLiteral("OTH-OTHERS"));
}

}  // namespace gst
