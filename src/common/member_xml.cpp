#include "common/member_xml.h"

#include <QRegularExpression>

#include "db/app_error.h"

// Reads the text ahead of the parser the way the parser will (tags and their
// quoted values, comments, CDATA, processing instructions, a DOCTYPE with its
// internal subset), to count each tag's attributes before the parser pays
// for them and to leave out a DOCTYPE met before the first element.
class MarkupGuard {
public:
    // Appends to out what of piece the parser is to see; false when a tag in
    // it carries more than kMaxXmlAttributes attributes (out then stops short
    // of that tag's end). A "<" whose kind the piece's end leaves open is held
    // back for the next piece.
    bool pass(QStringView piece, QString& out);

private:
    enum class S {
        Text,
        Tag,
        TagQuote,
        EndTag,
        Pi,
        Comment,
        CData,
        Doctype,
        DoctypeQuote,
        Subset,
        SubsetDecl,
        SubsetDeclQuote,
        SubsetComment,
        SubsetPi
    };
    S s_ = S::Text;
    char16_t quote_ = 0;
    int attributes_ = 0;
    bool prolog_ = true;      // no element started yet
    bool stripping_ = false;  // inside a DOCTYPE left out
    QString held_;
    QChar tail_[2];  // the last two characters before the piece
};

namespace {

// The line breaks of a text left out, so that lines are counted as in the file.
void keepLines(QStringView left, QString& out) {
    for (const QChar c : left)
        if (c == u'\n' || c == u'\r') out += c;
}

// Whether rest, cut short by a piece's end, may yet be one of the openers.
bool mayOpen(QStringView rest, std::initializer_list<QStringView> openers) {
    for (const QStringView o : openers)
        if (o.startsWith(rest)) return true;
    return false;
}

}  // namespace

bool MarkupGuard::pass(QStringView piece, QString& out) {
    QString joined;
    QStringView t = piece;
    if (!held_.isEmpty()) {
        joined = held_;
        joined += piece;
        held_.clear();
        t = joined;
    }
    const qsizetype n = t.size();
    qsizetype i = 0, from = 0, stripFrom = 0;
    // The character k places before index j, reaching into the last piece.
    const auto before = [&](qsizetype j, int k) { return j >= k ? t[j - k] : tail_[2 + j - k]; };
    const auto flush = [&](qsizetype to) {
        if (stripping_)
            keepLines(t.mid(stripFrom, to - stripFrom), out);
        else
            out += t.mid(from, to - from);
    };
    const auto keepTail = [&](qsizetype to) {
        const QChar last1 = before(to, 1), last2 = before(to, 2);
        tail_[0] = last2;
        tail_[1] = last1;
    };
    // Held back from index k: the state stays as it was before t[k].
    const auto hold = [&](qsizetype k) {
        flush(k);
        keepTail(k);
        held_ = t.mid(k).toString();
        return true;
    };
    // Ends at a '>' that follows the given closing characters ("--", "]]", "?").
    const auto closeAfter = [&](QStringView closing, S next) {
        for (qsizetype gt = t.indexOf(u'>', i); gt >= 0; gt = t.indexOf(u'>', gt + 1)) {
            bool closes = true;
            for (qsizetype k = 0; k < closing.size(); ++k)
                closes = closes && before(gt, int(closing.size() - k)) == closing[k];
            if (closes) {
                s_ = next;
                i = gt + 1;
                return;
            }
        }
        i = n;
    };
    while (i < n) {
        switch (s_) {
            case S::Text: {
                const qsizetype lt = t.indexOf(u'<', i);
                if (lt < 0) {
                    i = n;
                    break;
                }
                if (lt + 1 >= n) return hold(lt);
                const QChar c = t[lt + 1];
                if (c == u'/') {
                    s_ = S::EndTag;
                    i = lt + 2;
                } else if (c == u'?') {
                    s_ = S::Pi;
                    i = lt + 2;
                } else if (c == u'!') {
                    const QStringView rest = t.mid(lt, std::min<qsizetype>(n - lt, 9));
                    if (rest.startsWith(u"<!--")) {
                        s_ = S::Comment;
                        i = lt + 4;
                    } else if (rest.startsWith(u"<![CDATA[")) {
                        s_ = S::CData;
                        i = lt + 9;
                    } else if (rest.startsWith(u"<!DOCTYPE")) {
                        s_ = S::Doctype;
                        i = lt + 9;
                        if (prolog_) {
                            flush(lt);
                            stripping_ = true;
                            stripFrom = lt;
                        }
                    } else if (rest.size() < 9 &&
                               mayOpen(rest, {u"<!--", u"<![CDATA[", u"<!DOCTYPE"})) {
                        return hold(lt);
                    } else {
                        // Not XML: the parser says so.
                        s_ = S::Tag;
                        attributes_ = 0;
                        i = lt + 2;
                    }
                } else {
                    s_ = S::Tag;
                    attributes_ = 0;
                    prolog_ = false;
                    i = lt + 1;
                }
                break;
            }
            case S::Tag:
                for (; i < n; ++i) {
                    const char16_t c = t[i].unicode();
                    if (c == u'"' || c == u'\'') {
                        quote_ = c;
                        s_ = S::TagQuote;
                        ++i;
                        break;
                    }
                    if (c == u'=' && ++attributes_ > kMaxXmlAttributes) {
                        flush(i);
                        return false;
                    }
                    if (c == u'>') {
                        s_ = S::Text;
                        ++i;
                        break;
                    }
                }
                break;
            case S::TagQuote:
            case S::DoctypeQuote:
            case S::SubsetDeclQuote: {
                const qsizetype q = t.indexOf(QChar(quote_), i);
                if (q < 0) {
                    i = n;
                    break;
                }
                s_ = s_ == S::TagQuote       ? S::Tag
                     : s_ == S::DoctypeQuote ? S::Doctype
                                             : S::SubsetDecl;
                i = q + 1;
                break;
            }
            case S::EndTag: {
                const qsizetype gt = t.indexOf(u'>', i);
                s_ = gt < 0 ? s_ : S::Text;
                i = gt < 0 ? n : gt + 1;
                break;
            }
            case S::Pi:
                closeAfter(u"?", S::Text);
                break;
            case S::Comment:
                closeAfter(u"--", S::Text);
                break;
            case S::CData:
                closeAfter(u"]]", S::Text);
                break;
            case S::SubsetPi:
                closeAfter(u"?", S::Subset);
                break;
            case S::SubsetComment:
                closeAfter(u"--", S::Subset);
                break;
            case S::Doctype:
            case S::SubsetDecl:
                for (; i < n; ++i) {
                    const char16_t c = t[i].unicode();
                    if (c == u'"' || c == u'\'') {
                        quote_ = c;
                        s_ = s_ == S::Doctype ? S::DoctypeQuote : S::SubsetDeclQuote;
                        ++i;
                        break;
                    }
                    if (s_ == S::Doctype && c == u'[') {
                        s_ = S::Subset;
                        ++i;
                        break;
                    }
                    if (c == u'>') {
                        if (s_ == S::Doctype && stripping_) {
                            keepLines(t.mid(stripFrom, i + 1 - stripFrom), out);
                            stripping_ = false;
                            from = i + 1;
                        }
                        s_ = s_ == S::Doctype ? S::Text : S::Subset;
                        ++i;
                        break;
                    }
                }
                break;
            case S::Subset:
                for (; i < n; ++i) {
                    const char16_t c = t[i].unicode();
                    if (c == u']') {
                        s_ = S::Doctype;
                        ++i;
                        break;
                    }
                    if (c != u'<') continue;
                    const QStringView rest = t.mid(i, std::min<qsizetype>(n - i, 4));
                    if (rest.size() < 4 && mayOpen(rest, {u"<!--", u"<?"})) return hold(i);
                    if (rest.startsWith(u"<!--")) {
                        s_ = S::SubsetComment;
                        i += 4;
                    } else if (rest.startsWith(u"<?")) {
                        s_ = S::SubsetPi;
                        i += 2;
                    } else {
                        s_ = S::SubsetDecl;
                        ++i;
                    }
                    break;
                }
                break;
        }
    }
    flush(n);
    keepTail(n);
    return true;
}

MemberXml::MemberXml(const ZipMembers& zip, const QString& member, qint64 maxBytes)
    : member_(member), in_(zip, member, maxBytes), guard_(std::make_unique<MarkupGuard>()) {}

MemberXml::~MemberXml() = default;

QString MemberXml::errorText() const {
    return QStringLiteral("line %1: %2").arg(x_.lineNumber()).arg(x_.errorString());
}

namespace {

// The decoder the member's first bytes call for: a byte order mark or a
// UTF-16 "<" first, else the encoding its XML declaration names, else UTF-8.
// Decoded here, the parser keeps to it whatever the declaration says.
QStringDecoder decoderFor(const QByteArray& first, QString* fault) {
    const auto found = QStringConverter::encodingForData(first, u'<');
    if (found && *found != QStringConverter::Utf8) return QStringDecoder(*found);
    static const QRegularExpression declared(QStringLiteral(
        R"(^(?:\xEF\xBB\xBF)?<\?xml[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const auto m = declared.match(QString::fromLatin1(first.left(256)));
    if (!m.hasMatch()) return QStringDecoder(QStringConverter::Utf8);
    const QByteArray name = m.captured(1).toLatin1();
    QStringDecoder d(name.constData());
    if (!d.isValid()) {
        *fault = QStringLiteral("Encoding %1 is unsupported").arg(m.captured(1));
        return QStringDecoder(QStringConverter::Utf8);
    }
    return d;
}

}  // namespace

void MemberXml::feed() {
    const QByteArray bytes = in_.next();
    if (bytes.isEmpty()) {
        drained_ = true;
        return;
    }
    if (!started_) {
        started_ = true;
        decoder_ = decoderFor(bytes, &fault_);
        if (!fault_.isEmpty()) return;
    }
    const QString text = decoder_.decode(bytes);
    if (decoder_.hasError()) {
        fault_ = QStringLiteral("Encountered incorrectly encoded content.");
        return;
    }
    QString passed;
    if (!guard_->pass(text, passed))
        fault_ = QStringLiteral("a tag carries more than %1 attributes").arg(kMaxXmlAttributes);
    pending_ += passed.size();
    if (pending_ > kMaxXmlTokenChars) {
        fault_ = QStringLiteral("a text or tag runs past %1 characters").arg(kMaxXmlTokenChars);
        return;
    }
    x_.addData(passed);
}

bool MemberXml::read() {
    for (;;) {
        const auto t = x_.readNext();
        if (t != QXmlStreamReader::Invalid) {
            pending_ = 0;
            if (t == QXmlStreamReader::StartElement && ++depth_ > kMaxXmlDepth) {
                x_.raiseError(
                    QStringLiteral("elements nested more than %1 deep").arg(kMaxXmlDepth));
                return false;
            }
            if (t == QXmlStreamReader::EndElement) --depth_;
            return t != QXmlStreamReader::EndDocument;
        }
        if (x_.error() != QXmlStreamReader::PrematureEndOfDocumentError) return false;
        // The guard's fault once the parser has read all before it, so that
        // the error falls where it is.
        if (!fault_.isEmpty()) {
            x_.raiseError(fault_);
            return false;
        }
        if (drained_) return false;
        feed();
    }
}

void MemberXml::skipElement() {
    const int end = depth_ - 1;
    while (depth_ > end && read()) {
    }
}

bool MemberXml::elementText(QString& out, qsizetype cap) {
    const int end = depth_ - 1;
    while (read()) {
        const auto t = x_.tokenType();
        if (t == QXmlStreamReader::Characters || t == QXmlStreamReader::EntityReference) {
            if (out.size() + x_.text().size() > cap) return false;
            out += x_.text();
        } else if (t == QXmlStreamReader::StartElement) {
            x_.raiseError(QStringLiteral("Expected character data."));
            break;
        } else if (t == QXmlStreamReader::EndElement && depth_ == end) {
            break;
        }
    }
    return true;
}

void MemberXml::finish() {
    if (!drained_) in_.skipRest();
    drained_ = true;
}
