/*
 * Gives the help text that pairs label template tags with batch fields, one pair a line in a fixed
 * order.
 */
#include "printing/barcode_template_tags.h"

#include <QStringList>

QString BarcodeTemplateTags() {
    // Built on the first call and kept for later ones. The date tags with a # suffix name the same
    // field as the plain tag: <MFG> and <MFG#MM/YY> both give BR_MFG. From <IEXTRA6> on two blanks
    // stand on each side of the colon, so code that splits a line there has to trim both halves.
    static const QStringList lines = {
        QStringLiteral("<BHNO> : BR_Bhno"),
        QStringLiteral("<STYLE> : BR_Style"),
        QStringLiteral("<ICODE> : BR_Icode"),
        QStringLiteral("<INAME> : BR_Iname"),
        QStringLiteral("<MRP> : BR_MRP"),
        QStringLiteral("<SRATE> : BR_SRate"),
        QStringLiteral("<PRATE> : BR_PRate"),
        QStringLiteral("<NRATE> : BR_NRate"),
        QStringLiteral("<LOTNO> : BR_LOTNO"),
        QStringLiteral("<SSIZE> : BR_SSIZE"),
        QStringLiteral("<COLOUR> : BR_COLOUR"),
        QStringLiteral("<MFG> : BR_MFG"),
        QStringLiteral("<MFG#DD/MM> : BR_MFG"),
        QStringLiteral("<MFG#MM/YY> : BR_MFG"),
        QStringLiteral("<MFG#MM/YYYY> : BR_MFG"),
        QStringLiteral("<EXP> : BR_EXP"),
        QStringLiteral("<EXP#DD/MM> : BR_EXP"),
        QStringLiteral("<EXP#MM/YY> : BR_EXP"),
        QStringLiteral("<EXP#MM/YYYY> : BR_EXP"),
        QStringLiteral("<PDATE> : BR_PDATE"),
        QStringLiteral("<PCODE> : BR_PCODE"),
        QStringLiteral("<PRCODE> : BR_PRCODE"),
        QStringLiteral("<CATEGORY> : BR_CATEGORY"),
        QStringLiteral("<COMPANY> : BR_COMPANY"),
        QStringLiteral("<IEXTRA1> : BR_IEXTRA1"),
        QStringLiteral("<IEXTRA2> : BR_IEXTRA2"),
        QStringLiteral("<IEXTRA3> : BR_IEXTRA3"),
        QStringLiteral("<IEXTRA4> : BR_IEXTRA4"),
        QStringLiteral("<IEXTRA5> : BR_IEXTRA5"),
        QStringLiteral("<IEXTRA6>  :  BR_IEXTRA6"),
        QStringLiteral("<HSN>  :  BR_HSN"),
        QStringLiteral("<UNIT>  :  BR_UNIT"),
        QStringLiteral("<ITEMDESC>  :  BR_ITEMDESC"),
        QStringLiteral("<CDATE>  :  CURRENT DATE"),
        QStringLiteral("<QTY>  :  BR_QNTY"),
    };
    QString text;
    // The last line gets its carriage return too, so splitting the text at them leaves an empty
    // piece at the end.
    for (const QString& l : lines) text += l + QLatin1Char('\r');
    return text;
}
