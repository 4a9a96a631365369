#include "gst/gstr1_layout.h"

#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"

namespace gst {

namespace {

using K = Gstr1CellKind;

// Titles byte for byte as the offline tool's templates have them.
const QList<Gstr1SheetLayout>& gstr1Layouts() {
    static const QList<Gstr1SheetLayout> layouts{
        {QStringLiteral("b2b"),
         false,
         {{QStringLiteral("GSTIN/UIN of Recipient"), K::Text},
          {QStringLiteral("Invoice Number"), K::Text},
          {QStringLiteral("Invoice date"), K::DateShort},
          {QStringLiteral("Invoice Value"), K::Plain},
          {QStringLiteral("Place Of Supply"), K::Text},
          {QStringLiteral("Reverse Charge"), K::Text},
          {QStringLiteral("Invoice Type"), K::Text},
          {QStringLiteral("E-Commerce GSTIN"), K::Text},
          {QStringLiteral("Rate"), K::Amount},
          {QStringLiteral("Taxable Value"), K::Amount},
          {QStringLiteral("Integrated Tax Amount"), K::Amount},
          {QStringLiteral("Central Tax Amount"), K::Amount},
          {QStringLiteral("State/UT Tax Amount"), K::Amount},
          {QStringLiteral("Cess Amount"), K::Amount}}},
        {QStringLiteral("cdnr"),
         true,
         {{QStringLiteral("GSTIN/UIN of Recipient"), K::Text},
          {QStringLiteral("Invoice/Advance Number"), K::Text},
          {QStringLiteral("Invoice/Advance date"), K::DateLong},
          {QStringLiteral("Credit note/Refund No."), K::Text},
          {QStringLiteral("Credit note/Refund date"), K::DateLong},
          {QStringLiteral("Document Type"), K::Text},
          {QStringLiteral("Reason For Issuing document"), K::Text},
          {QStringLiteral("Place Of Supply"), K::Text},
          {QStringLiteral("Note/Refund Voucher Value"), K::Plain},
          {QStringLiteral("Rate"), K::Plain},
          {QStringLiteral("Taxable Value"), K::Amount},
          {QStringLiteral("Integrated Tax Amount"), K::Amount},
          {QStringLiteral("Central Tax Amount"), K::Amount},
          {QStringLiteral("State/UT Tax Amount"), K::Amount},
          {QStringLiteral("Cess Amount"), K::Amount},
          {QStringLiteral("Pre GST"), K::Text}}},
        {QStringLiteral("exemp"),
         true,
         {{QStringLiteral("Description"), K::Text},
          {QStringLiteral("Nil Rated Supplies"), K::Amount},
          {QStringLiteral("Exempted (other than nil rated/non GST supply )"), K::Amount},
          {QStringLiteral("Non-GST supplies"), K::Amount}}},
        {QStringLiteral("hsn"),
         true,
         {{QStringLiteral("HSN"), K::Text},
          {QStringLiteral("Description"), K::Text},
          {QStringLiteral("UQC"), K::Text},
          {QStringLiteral("Total Quantity"), K::Plain},
          {QStringLiteral("Total Value"), K::Amount},
          {QStringLiteral("Rate"), K::Plain},
          {QStringLiteral("Taxable Value"), K::Amount},
          {QStringLiteral("Integrated Tax Amount"), K::Amount},
          {QStringLiteral("Central Tax Amount"), K::Amount},
          {QStringLiteral("State/UT Tax Amount"), K::Amount},
          {QStringLiteral("Cess Amount"), K::Amount}}},
        {QStringLiteral("b2cs"),
         false,
         {{QStringLiteral("Type"), K::Text},
          {QStringLiteral("Place Of Supply"), K::Text},
          {QStringLiteral("Rate"), K::Amount},
          {QStringLiteral("Taxable Value"), K::Amount},
          {QStringLiteral("Integrated Tax Amount"), K::Amount},
          {QStringLiteral("Central Tax Amount"), K::Amount},
          {QStringLiteral("State/UT Tax Amount"), K::Amount},
          {QStringLiteral("Cess Amount"), K::Amount},
          {QStringLiteral("E-Commerce GSTIN"), K::Text}}},
        {QStringLiteral("b2cl"),
         true,
         {{QStringLiteral("Invoice Number"), K::Text},
          {QStringLiteral("Invoice date"), K::DateLong},
          {QStringLiteral("Invoice Value"), K::Plain},
          {QStringLiteral("Place Of Supply"), K::Text},
          {QStringLiteral("Rate"), K::Plain},
          {QStringLiteral("Taxable Value"), K::Amount},
          {QStringLiteral("Integrated Tax Amount"), K::Amount},
          {QStringLiteral("Central Tax Amount"), K::Amount},
          {QStringLiteral("State/UT Tax Amount"), K::Amount},
          {QStringLiteral("Cess Amount"), K::Amount},
          {QStringLiteral("E-Commerce GSTIN"), K::Text}}},
        // Credit notes to unregistered buyers the portal takes apart from
        // b2cs: those of large inter-state bills. The tool works their tax
        // out from the rate.
        {QStringLiteral("cdnur"),
         true,
         {{QStringLiteral("UR Type"), K::Text},
          {QStringLiteral("Note/Refund Voucher Number"), K::Text},
          {QStringLiteral("Note/Refund Voucher date"), K::DateLong},
          {QStringLiteral("Document Type"), K::Text},
          {QStringLiteral("Invoice/Advance Receipt Number"), K::Text},
          {QStringLiteral("Invoice/Advance Receipt date"), K::DateLong},
          {QStringLiteral("Reason For Issuing document"), K::Text},
          {QStringLiteral("Place Of Supply"), K::Text},
          {QStringLiteral("Note/Refund Voucher Value"), K::Plain},
          {QStringLiteral("Rate"), K::Plain},
          {QStringLiteral("Taxable Value"), K::Amount},
          {QStringLiteral("Cess Amount"), K::Amount},
          {QStringLiteral("Pre GST"), K::Text}}},
    };
    return layouts;
}

}  // namespace

const QList<Gstr1Sheet>& Gstr1TabOrder() {
    static const QList<Gstr1Sheet> order{Gstr1Sheet::B2b,   Gstr1Sheet::Cdnr, Gstr1Sheet::Cdnur,
                                         Gstr1Sheet::Exemp, Gstr1Sheet::Hsn,  Gstr1Sheet::B2cs,
                                         Gstr1Sheet::B2cl};
    return order;
}

const Gstr1SheetLayout& Gstr1Layout(Gstr1Sheet sheet) {
    return gstr1Layouts()[static_cast<int>(sheet)];
}

SheetCell Gstr1Cell(Gstr1CellKind kind, const QVariant& value) {
    if (!value.isValid()) return {};
    switch (kind) {
        case K::Text:
            return SheetCell::Text(NullText(value));
        case K::Amount:
            return SheetCell::Number(RoundHalfAway(NullVal(value), 2), QStringLiteral("0.00"));
        case K::Plain:
            // A stored sum may carry a binary tail (99.93000000000001).
            return SheetCell::Number(RoundHalfAway(NullVal(value), 6));
        case K::DateShort:
        case K::DateLong: {
            const QDate d = StoredDate(value);
            if (!d.isValid()) return {};
            return SheetCell::Date(d, kind == K::DateShort ? QStringLiteral("dd-mmm-yy")
                                                           : QStringLiteral("dd-mmm-yyyy"));
        }
    }
    return {};
}

TypedSheet Gstr1TitledSheet(Gstr1Sheet sheet) {
    const Gstr1SheetLayout& layout = Gstr1Layout(sheet);
    TypedSheet out;
    out.name = layout.name;
    out.fitWidths = layout.fitWidths;
    for (int r = 1; r < kGstr1TitleRow; ++r) out.rows << QList<SheetCell>();
    QList<SheetCell> titles;
    for (const Gstr1Column& c : layout.columns) titles << SheetCell::Text(c.title);
    out.rows << titles;
    return out;
}

Gstr1Row& Gstr1Row::operator<<(const QVariant& value) {
    const int c = static_cast<int>(cells_.size());
    cells_ << Gstr1Cell(c < layout_.columns.size() ? layout_.columns[c].kind : K::Text, value);
    return *this;
}

Gstr1Row& Gstr1Row::add(const SheetCell& cell) {
    cells_ << cell;
    return *this;
}

}  // namespace gst
