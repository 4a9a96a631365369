#pragma once
// The XML of a workbook's zip member read token by token as it unpacks, so
// that only a piece of it is held at once, with bounds on what a hostile
// member can make the parser do: its time and memory stay in proportion to
// the member's size.
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <memory>

#include "common/zip_members.h"

// How deep elements may nest; how many attributes one tag may carry (the
// parser checks each against every other, so that a tag of thousands takes
// seconds); the most text the parser is given before it yields a token (it
// holds a text or a tag whole until then).
inline constexpr int kMaxXmlDepth = 64;
inline constexpr int kMaxXmlAttributes = 64;
inline constexpr qsizetype kMaxXmlTokenChars = 1024 * 1024;

class MarkupGuard;

// A DOCTYPE is left out before the parser sees it: a workbook never holds
// one, and its entities and attribute defaults would multiply what a small
// member expands to. Faults of the XML and breaches of the bounds leave the
// reader on an error (hasError), told with the line it was met on.
class MemberXml {
public:
    // An AppError as ZipMembers::Reader raises it when the member is missing,
    // too large by its directory entry, or packed in a way not read here.
    MemberXml(const ZipMembers& zip, const QString& member, qint64 maxBytes);
    ~MemberXml();
    MemberXml(const MemberXml&) = delete;
    MemberXml& operator=(const MemberXml&) = delete;

    const QString& member() const { return member_; }
    // Moves to the next token; false at the document's end or at an error.
    // A member's damage (size, checksum) met on the way is an AppError.
    bool read();
    // The reader at the token read() moved to (tokenType(), name(), ...).
    const QXmlStreamReader& at() const { return x_; }
    bool hasError() const { return x_.hasError(); }
    // Elements open at the current token (an element's start counts it, its
    // end no longer does).
    int depth() const { return depth_; }
    QString errorText() const;  // with the line: "line 3: ..."
    // Reads to the end of the element just started.
    void skipElement();
    // The character data of the element just started, read to its end (an
    // element inside it is an error); false, the reading stopped there, once
    // it passes cap characters.
    bool elementText(QString& out, qsizetype cap);
    // Unpacks what is left of the member, keeping nothing, so that a damaged
    // or oversized member is an AppError even when its XML ended early.
    void finish();

private:
    void feed();

    QString member_;
    ZipMembers::Reader in_;
    QStringDecoder decoder_;
    std::unique_ptr<MarkupGuard> guard_;
    QXmlStreamReader x_;
    bool started_ = false, drained_ = false;
    int depth_ = 0;
    qsizetype pending_ = 0;  // characters given since the last token
    QString fault_;          // a bound the guard found breached ahead of the parser
};
