#pragma once
// The shop's label template BRCD.txt: printer commands of the shop's own
// printer with tags ("<BHNO>", "<MRP>", "<QTY>" ...) that stand for the values
// of one batch. The help text of the tags is BarcodeTemplateTags
// (printing/barcode_template_tags.h).
#include <QString>
#include <QStringList>
#include <optional>

#include "printing/labels/label_data.h"

// The print quantity of "<QTY>": labels / across rounded up, at least 1.
// `across` is the whole part of BARC, 1 when that is below 1.
qint64 TemplatePrintQuantity(double labels, const QString& barc);
// "<QTY>": the quantity, zero-padded to the whole part of BRCDPAD when that
// is above 0 and the quantity is shorter.
QString TemplateQuantityText(qint64 quantity, const QString& brcdPad);

// Everything the tags take, already as text (control characters removed).
// A missing batch empties every tag but "<CDATE>" and "<QTY>".
struct TemplateValues {
    QStringList tags;    // in replacing order
    QStringList values;  // one per tag
};
TemplateValues TemplateTagValues(const std::optional<LabelBatch>& batch,
                                 const std::optional<LabelItem>& item, const QVariant& billDate,
                                 const QString& billAccount, const QString& priceCode,
                                 const QDate& today, const QString& quantity);

// Adds a tag and its value, the value without control characters: a CR or
// LF typed into a field must not end a printer command early.
void AddTemplateTag(TemplateValues& v, const QString& tag, const QString& value);

// The template with every occurrence of each tag (exact, letter case
// counting) replaced by its value. Values are not searched for tags again.
QString FillTemplate(const QString& templ, const TemplateValues& v);

// Reads the shop's template file of the application folder (the name in any
// letter case) whole in the code page, fills its tags and replaces DEV.txt
// with the filled text and one line end (the line end alone when there is no
// such file).
void WriteTemplateToDevTxt(const QString& fileName, const TemplateValues& v);

// Reads BRCD.txt of the application folder (the name in any letter case),
// fills it for the batch of the item code and lot number (gCompanyConn), its
// purchase bill and its item, and replaces DEV.txt with the filled text and
// one line end (the line end alone without a template). BARC and BRCDPAD
// come from the installation's parameters.
void BarcodeFromTemplate(const QString& icode, const QString& lotNo, double labels);
