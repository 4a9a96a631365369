#pragma once
// Label writers of the printer command languages: EPL2 ("Intermac_Tarn",
// "Intermac_Tarn2", "Argox5", "Zebra1"), Datamax DPL ("Argox2", "Argox3",
// "Argox4", "Argox6"), TSPL ("TSC2", "TSC1") and the FMT/DAT/PRT set
// ("Intermac").
//
// Each layout is a pure function from one batch (and its item) and a number
// of labels to the command lines; a missing batch gives the layout's bare
// lines. Each writer routine finds its batch by its key in gCompanyConn,
// writes the lines into DEV.txt of the application folder (one command a
// line, CR LF, the 8-bit code page; the file replaced whole) and leaves
// sending it to the caller. Values are put through label_fields.h, so a
// quote or a line end in the data never makes a second field or command.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "printing/labels/label_data.h"

struct LabelJob {
    std::optional<LabelBatch> batch;
    std::optional<LabelItem> item;
    int labels = 0;
    QString caption;  // BarLebal, the "Label of BarCode" setting
    QString quote;    // the quote character the caller passes; its first character counts
    LabelTexts texts;
    QString companyName;  // "Argox6"
    QString priceCode;    // "Argox6": the batch's PRate in price-code letters
};

// EPL2
QStringList IntermacMrpCommands(const LabelJob& job);  // "Intermac_Tarn"
QStringList IntermacTagCommands(const LabelJob& job);  // "Intermac_Tarn2"
QStringList Argox5Commands(const LabelJob& job);       // "Argox5"
QStringList LotTwoUpCommands(const LabelJob& job);     // "Zebra1"
// DPL ("Argox3" is "Argox2" command for command)
QStringList Argox2Commands(const LabelJob& job);
QStringList Argox4Commands(const LabelJob& job);
QStringList Argox6Commands(const LabelJob& job);
// TSPL
QStringList Tsc2Commands(const LabelJob& job);
QStringList Tsc1Commands(const LabelJob& job);
// FMT/DAT/PRT
QStringList IntermacCommands(const LabelJob& job);

// The bytes DEV.txt gets for the lines.
QByteArray LabelFileBytes(const QStringList& lines);
// Replaces DEV.txt of the application folder with the lines.
void WriteLabelFile(const QStringList& lines);

// The writers. Keys are compared as texts (trimmed, without letter case),
// the MRP as a number; a failing statement passes its error to the caller
// and leaves DEV.txt as it was.
void BarcodeIntermacMrp(const QString& icode, const QString& bhno, int labels,
                        const QString& caption, const QString& quote);
void BarcodeIntermacTag(const QString& icode, const QString& bhno, int labels,
                        const QString& caption, const QString& quote);
// The caption is not printed.
void BarcodeArgox5(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote, const QString& supplierCode, double mrp);
void BarcodeLotTwoUp(const QString& lotNo, int labels, const QString& caption,
                     const QString& quote);
void BarcodeArgox2(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote);
void BarcodeArgox3(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote);
void BarcodeArgox4(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote);
// Prints neither the caption nor the quote: gCompanyName and the price code.
void BarcodeArgox6(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote);
void BarcodeTsc2(const QString& icode, const QString& lotNo, int labels, const QString& caption,
                 const QString& quote);
void BarcodeTsc1(const QString& icode, const QString& bhno, int labels, const QString& caption,
                 const QString& quote);
// The caption and the quote are not used.
void BarcodeIntermac(const QString& icode, const QString& bhno, int labels, const QString& caption,
                     const QString& quote);
