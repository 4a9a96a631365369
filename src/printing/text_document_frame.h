#pragma once
// What the text documents of DEV.txt share (the sale return note, the
// proforma bill and estimates, the voucher slip, the bill-wise lists, the
// order slips and the text sale bills): printer control characters, fields,
// rule lines, heading blocks, the amount-in-words line and the company reads.
//
// Each document is a loader, which reads it from the databases into a plain
// record, and a writer, which writes that record into gReportStream and reads
// nothing. The thin print routine loads first and only then writes, so a
// document that cannot be read (no header row, a failed query) throws before
// anything is written and DEV.txt keeps its previous content whole.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

#include "db/database.h"

// Printer control characters.
inline const QString kSO = QString(QChar(14));   // double width for the rest of the line
inline const QString kSI = QString(QChar(15));   // condensed print on
inline const QString kDC2 = QString(QChar(18));  // condensed print off
inline const QString kFF = QString(QChar(12));   // form feed

// Fields. A text as long as the width or longer is written whole and pushes
// the rest of the line; a layout that limits a value cuts it first.
QString LeftIn(QString text, int width);   // left-aligned
QString RightIn(QString text, int width);  // right-aligned
QString FirstOf(const QString& text, int k);
QString LastOf(const QString& text, int k);
// Exactly n blanks (Spaces gives one more).
QString Blanks(int n);
// SI + width "-" + DC2: the rule of the condensed layouts.
QString CondensedRule(int width);
// The date of a document column as the short date dd/MM/yyyy; "" for Null
// or a text that is no date.
QString DocumentDate(const QVariant& v);

// The company lines of the headings: gCompanyName and the installation's
// MComp row. A missing row leaves the fields empty.
struct CompanyLines {
    QString name;  // gCompanyName
    QString add1, add2, vatNo, cstNo, phone1, phone2, mobile;
};
CompanyLines LoadCompanyLines(const Db& mainDb, const QString& instDir, const QString& companyName);
// The shop's closing message of PMeter; "" when the installation has no row.
QString LoadBillMessage(const Db& mainDb, const QString& instDir);

// Heading blocks, each line written with its line end.
// Register heading, 5 lines (65-column documents).
void WriteRegisterHeading(const CompanyLines& c);
// Narrow register heading, 4 lines, with the layout's title.
void WriteNarrowRegisterHeading(const CompanyLines& c, const QString& title);
// The 40-column company lines (name, address 1, address 2, phones), each
// centred in 40 or left-aligned in 40.
void WriteCompanyLines(const CompanyLines& c, bool centred);
// Text centred in the width by CenterStr, then `after` and the line end.
void WriteCentredLine(const QString& text, int width, const QString& after = QString());

// Pieces of the 40-column layouts.
// SI, "Item " in 18, "Qnty" right in 5, "Rate" right in 8, "Amount" right in 9, DC2.
QString ItemHeading40();
// SI, first 17 of the name in 18, quantity "#0" right in 5, rate and amount
// "#0.00" right in 8 and 9, DC2.
QString ItemLine40(const QString& iname, double qnty, double rate, double total);
// SI + "* * * * *" centred in 40, then DC2.
void WriteStarLine();
// SI + " VAT No :" / " CST No :" + the first 28 of the number in 29 (no DC2).
QString VatNoLine(const CompanyLines& c);
QString CstNoLine(const CompanyLines& c);

// The amount in words to the paisa as printed (AmountInWordsToPaisa), each
// word ending in a blank; "" for 0.
QString WordsOfAmount(double amount);
// SI + the words + "Only" + DC2 (SI + "Only" + DC2 for 0).
QString AmountInWordsLine(double amount);
// Blank lines that fill an item area of `area` lines after `used` lines; an
// area already full or overfull gets none.
void WriteItemAreaFiller(int used, int area);

// Writes a document into an in-memory gReportStream and gives its bytes
// (CR LF line ends, the 8-bit code page); no file is touched.
QByteArray RenderTextDocument(const std::function<void()>& write);
// Writes a document and replaces DEV.txt of the application folder with it
// whole (creating the file when missing). A writer that fails leaves DEV.txt
// as it was.
void ReplaceDevTxt(const std::function<void()>& write);
