/*
 * Builds form posts for the coupon service, sends them over https one at a time and picks
 * discounts out of the replies by text search at fixed offsets. A request passes through urlOf and
 * bodyOf to send, where prepare checks the address before HttpPost runs, and the answer comes back
 * as one text for the reply readers. RequestDiscount and the status posts block the caller in
 * post, while StartDiscount runs send on a worker thread and returns through the context's event
 * loop. Both paths must first take the shared busy_ flag; a call that finds it taken sends
 * nothing.
 */
#include "billing/coupon_client.h"

#include <QMetaObject>
#include <QStringList>

#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "common/text_format.h"
#include "common/url_helpers.h"

namespace {

QString field(const QString& name, const QString& value) {
    return UrlEncode(name) + u'=' + UrlEncode(value);
}

// Gives the offset of the first match in any letter case, or -1 when the mark is absent.
qsizetype find(const QString& text, const QString& mark, qsizetype from = 0) {
    return text.indexOf(mark, from, Qt::CaseInsensitive);
}

// The number written from pos, read whole (quotes before it skipped); what
// the fixed-width reading cut (100.25 read as 100.2) stays whole.
double numberAt(const QString& text, qsizetype pos, bool skipQuotes) {
    if (pos < 0 || pos >= text.size()) return 0;
    if (skipQuotes)
        while (pos < text.size() && text[pos] == u'"') ++pos;
    // The span also takes signs and spaces and ends at the first other character: from "12.50,x"
    // it hands "12.50" to LeadingNumber.
    qsizetype end = pos;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u'-' ||
                                 text[end] == u'+' || text[end] == u' '))
        ++end;
    return LeadingNumber(text.mid(pos, end - pos));
}

}  // namespace

// --- Requests ------------------------------------------------------------------------

CouponTarget CouponRequestTarget(const QString& url) {
    CouponTarget t;
    const UrlParts p = ParseUrl(url.trimmed());
    if (p.Host.isEmpty()) {
        t.refusal = QStringLiteral("Invalid Host");
        t.refusalTitle = QStringLiteral("ERROR");
        return t;
    }
    if (!p.Scheme.isEmpty() && p.Scheme.compare(u"https", Qt::CaseInsensitive) != 0) {
        t.refusal = QStringLiteral("Invalid protocol schema");
        return t;
    }
    t.host = p.Host;
    // A port of 0 or less from the parser means none was usable, so the https default is taken.
    t.port = p.Port > 0 ? p.Port : 443;
    t.target = p.Path + (p.Query.isEmpty() ? QString() : u'?' + p.Query);
    // A host with colons in it needs square brackets in the URL, or its last part would read as
    // the port. t.host keeps the bare form.
    const QString host = p.Host.contains(u':') ? u'[' + p.Host + u']' : p.Host;
    t.url = QStringLiteral("https://%1:%2%3").arg(host).arg(t.port).arg(t.target);
    return t;
}

QString CouponWalletBody(const QString& walletId, const QString& storeId, const QString& deviceId,
                         const QList<CouponLine>& lines) {
    QStringList list;
    // Two rows give "111:2|222:1", which is then encoded as one value. Rows are not filtered here,
    // so an empty row adds a bare ":".
    for (const CouponLine& l : lines) list << l.lotNo + u':' + l.qty;
    return field(QStringLiteral("wid"), walletId) + u'&' +
           field(QStringLiteral("storeid"), storeId) + u'&' +
           field(QStringLiteral("deviceid"), deviceId) + u'&' +
           field(QStringLiteral("eanlist"), list.join(u'|'));
}

QString CouponSingleBody(const QString& mobile, const QString& code, const QString& storeId,
                         const QString& deviceId) {
    // Store and device id share the devid value with no separator: store "12" and device "7" go
    // out as 127. ReadSingleReply searches for XML tags, so it depends on the fmt=xml asked for
    // here.
    return field(QStringLiteral("user"), mobile) + u'&' + field(QStringLiteral("code"), code) +
           u'&' + UrlEncode(QStringLiteral("devid")) + u'=' + UrlEncode(storeId) +
           UrlEncode(deviceId) + QStringLiteral("&fmt=xml");
}

QString CouponStatusBody(const QString& walletId, const QString& storeId,
                         const QString& deviceId, const QString& transactionId,
                         const QString& status) {
    // Carries the same fields as the wallet post, but with eanlist present and empty. Since status
    // skips the encoding, it must not contain & or =.
    return field(QStringLiteral("wid"), walletId) + u'&' +
           field(QStringLiteral("storeid"), storeId) + u'&' +
           field(QStringLiteral("deviceid"), deviceId) + u'&' +
           field(QStringLiteral("eanlist"), QString()) + u'&' +
           field(QStringLiteral("transactionid"), transactionId) + u'&' +
           UrlEncode(QStringLiteral("status")) + u'=' + status;
}

QString CouponRequestText(const CouponTarget& target, const QString& body) {
    QString t = QStringLiteral("POST ") + target.target + QStringLiteral(" HTTP/1.0\r\n") +
                QStringLiteral("Host: ") + target.host + QStringLiteral("\r\n");
    if (!body.isEmpty())
        t += QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: ") +
             QString::number(body.toLatin1().size()) + QStringLiteral("\r\n");
    return t + QStringLiteral("\r\n") + body;
}

// Looks at the neighbours in the input, not in the output, so existing CR LF pairs pass unchanged.
// "a\nb" becomes "a\r\nb", and "\r\r\n" becomes two full breaks.
QString NormalizeLineBreaks(const QString& chunk) {
    QString out;
    out.reserve(chunk.size() + 16);
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const QChar c = chunk[i];
        if (c == u'\n') {
            if (i == 0 || chunk[i - 1] != u'\r') out += u'\r';
            out += c;
        } else if (c == u'\r') {
            out += c;
            // A CR that ends the chunk gets no LF, as its partner may open the next chunk.
            if (i + 1 < chunk.size() && chunk[i + 1] != u'\n') out += u'\n';
        } else {
            out += c;
        }
    }
    return out;
}

bool ValidCouponMobile(const QString& mobile) {
    // Only the length is tested; the characters may be anything.
    return mobile.isEmpty() || mobile.size() == 10;
}

// --- Replies -------------------------------------------------------------------------

namespace {
// The whole reply is in: without its mark no more will come.
CouponReading noResult() {
    CouponReading r;
    r.message = QStringLiteral("The coupon service did not answer with a discount.");
    return r;
}
}  // namespace

// Values are read at fixed distances from their key, which counts on compact JSON without spaces
// round the colon. A missing transaction id, total or redemption part leaves its default and the
// reading still counts as Redeemed.
CouponReading ReadWalletReply(const QString& reply, const QList<CouponLine>& lines) {
    CouponReading r;
    const qsizetype p = find(reply, QStringLiteral("error"));
    if (p < 0) return noResult();
    // "error" has 5 characters and the quote and colon take 2 more, so the value starts at p + 7.
    // This comparison is case-sensitive, and anything but "false" is a refusal.
    if (reply.mid(p + 7, 5) != QLatin1String("false")) {
        r.outcome = CouponReading::Refused;
        r.message = QStringLiteral("Error ") + reply.mid(p + 13, 210);
        return r;
    }
    r.outcome = CouponReading::Redeemed;
    const qsizetype tr = find(reply, QStringLiteral("transactionid"));
    // The key's 13 characters plus quote, colon and opening quote make 16; exactly 10 characters
    // of id are taken, or fewer if the reply ends first.
    if (tr >= 0) r.transactionId = reply.mid(tr + 16, 10);
    const qsizetype td = find(reply, QStringLiteral("totaldiscount"));
    if (td >= 0) r.discount = numberAt(reply, td + 15, false);
    const qsizetype rd = find(reply, QStringLiteral("redemptiondata"));
    // Takes everything to the end of the reply, closing brackets included, not just the value of
    // this key.
    if (rd >= 0) r.redemptionData = reply.mid(rd + 16);
    if (r.redemptionData.size() > 10) {
        for (const CouponLine& l : lines) {
            // An empty barcode would search for two adjacent quotes and match any empty value.
            if (l.lotNo.isEmpty()) continue;
            // A barcode matches only as a whole quoted value: "11" is not in "111".
            const qsizetype q = find(r.redemptionData, u'"' + l.lotNo + u'"');
            if (q < 0) continue;
            // Steps past the opening quote and the barcode, then 13 characters on from the closing
            // quote. In "11","discount":"5.5" that lands on the quote before 5.5, which numberAt
            // skips.
            const double d = numberAt(r.redemptionData, q + 1 + l.lotNo.size() + 13, true);
            if (d > 0) r.items << CouponItemDiscount{l.itemName, d};
        }
    }
    r.message = r.discount > 0
                    ? QStringLiteral("Quopn Reedem successfully for amount Rs. ") +
                          PlainNumber(r.discount)
                    : QStringLiteral("Quopn Reedem for Rs.") + PlainNumber(r.discount);
    return r;
}

// The opening message tag alone makes the coupon Redeemed. Message and discount are filled only
// when the closing tag follows with text between, so the discount can stay 0.
CouponReading ReadSingleReply(const QString& reply) {
    CouponReading r;
    const qsizetype m = find(reply, QStringLiteral("<offer_msg>"));
    if (m < 0) return noResult();
    r.outcome = CouponReading::Redeemed;
    const qsizetype s = m + 11;
    const qsizetype e = find(reply, QStringLiteral("</offer_msg>"));
    if (e > s) {
        r.message = reply.mid(s, e - s);
        const qsizetype v = find(reply, QStringLiteral("<offer_value>"));
        const qsizetype ve = find(reply, QStringLiteral(".</offer_value>"));
        // The opening tag is 13 characters long and the next 15 are skipped too, so the number
        // starts at v + 28. A missing end mark gives -1 and fails the comparison, leaving the
        // discount at 0.
        if (v >= 0 && ve > v + 28) r.discount = LeadingNumber(reply.mid(v + 28, ve - v - 28));
    }
    return r;
}

bool CouponStatusConfirmed(const QString& reply) {
    const QString mark = QStringLiteral("{\"status\":\"");
    const qsizetype p = reply.indexOf(mark);
    // Only the one character after the mark is compared, and unlike the other readers this search
    // is case-sensitive.
    return p >= 0 && reply.mid(p + mark.size(), 1) == QLatin1String("1");
}

// --- Sending -------------------------------------------------------------------------

CouponSettings CouponSettingsOf(const Parameters& p) {
    // Filled by position, so the order must follow the struct: wallet, single, status. The ids are
    // copied now; a client already built does not see later changes to the globals.
    return {p.API2, p.API4, p.API3, gStoreId, gDeviceId};
}

CouponClient::CouponClient(CouponSettings settings, HttpOptions options)
    : settings_(std::move(settings)), options_(std::move(options)) {}

CouponClient::~CouponClient() {
    // The worker uses this client's members, and destroying a std::thread that is still joinable
    // ends the program.
    if (worker_.joinable()) worker_.join();
}

QString CouponClient::bodyOf(const CouponRequest& q) const {
    return q.way == CouponWay::Wallet
               ? CouponWalletBody(q.walletId, settings_.storeId, settings_.deviceId, q.lines)
               : CouponSingleBody(q.mobile, q.code, settings_.storeId, settings_.deviceId);
}

QString CouponClient::urlOf(const CouponRequest& q) const {
    return q.way == CouponWay::Wallet ? settings_.walletUrl : settings_.singleUrl;
}

CouponExchange CouponClient::prepare(const QString& url, const QString& body) {
    CouponExchange x;
    const CouponTarget t = CouponRequestTarget(url);
    x.refusal = t.refusal;
    x.refusalTitle = t.refusalTitle;
    // A refused address leaves requestText empty, so there is no request to show.
    if (t.refusal.isEmpty()) x.requestText = CouponRequestText(t, body);
    return x;
}

QString CouponClient::statusBody(const QString& walletId, const QString& transactionId,
                                 const QString& status) const {
    return CouponStatusBody(walletId, settings_.storeId, settings_.deviceId, transactionId, status);
}

CouponExchange CouponClient::PrepareDiscount(const CouponRequest& request) const {
    return prepare(urlOf(request), bodyOf(request));
}

CouponExchange CouponClient::PrepareStatus(const QString& walletId, const QString& transactionId,
                                           const QString& status) const {
    return prepare(settings_.statusUrl, statusBody(walletId, transactionId, status));
}

// Runs on the caller's thread or on the worker, and expects busy_ to be held already.
CouponExchange CouponClient::send(const QString& url, const QString& body) {
    CouponExchange x = prepare(url, body);
    if (!x.refusal.isEmpty()) return x;
    const CouponTarget t = CouponRequestTarget(url);
    const HttpPostResult r = HttpPost(
        t.url, body.toLatin1(),
        {"Host: " + t.host.toLatin1(), "Content-Type: application/x-www-form-urlencoded"},
        options_);
    // Status 0 is taken as a transport failure. Any HTTP status, even 500, counts as an answer and
    // goes on as reply text.
    if (r.status == 0) {
        x.error = r.error;
        return x;
    }
    x.replyText = NormalizeLineBreaks(QString::fromLatin1(r.headers + r.body));
    return x;
}

CouponExchange CouponClient::post(const QString& url, const QString& body) {
    bool idle = false;
    // Test and set are one atomic step, so two callers cannot both find the client idle. A failed
    // exchange overwrites idle, which is why each attempt starts with a fresh one.
    if (!busy_->compare_exchange_strong(idle, true)) {
        CouponExchange x;
        x.dropped = true;
        return x;
    }
    CouponExchange x = send(url, body);
    *busy_ = false;
    return x;
}

CouponExchange CouponClient::RequestDiscount(const CouponRequest& request) {
    return post(urlOf(request), bodyOf(request));
}

CouponExchange CouponClient::PostStatusExchange(const QString& walletId,
                                                const QString& transactionId,
                                                const QString& status) {
    return post(settings_.statusUrl, statusBody(walletId, transactionId, status));
}

CouponStatusResult CouponClient::PostStatus(const QString& walletId, const QString& transactionId,
                                            const QString& status) {
    const CouponExchange x = PostStatusExchange(walletId, transactionId, status);
    CouponStatusResult r;
    // Tested first because a dropped exchange has neither refusal nor error and would otherwise
    // show as empty text.
    if (x.dropped)
        r.text = QStringLiteral("The coupon service is busy with another request; the status "
                                "was not sent.");
    else if (!x.refusal.isEmpty())
        r.text = x.refusal;
    else if (!x.error.isEmpty())
        r.text = x.requestText + x.error;
    else
        r.text = x.shownText();
    // Only the reply can confirm: the request text never counts.
    r.confirmed = x.answered() && CouponStatusConfirmed(x.replyText);
    return r;
}

bool CouponClient::StartDiscount(const CouponRequest& request, QObject* context,
                                 std::function<void(const CouponExchange&)> done) {
    bool idle = false;
    if (!busy_->compare_exchange_strong(idle, true)) return false;
    if (worker_.joinable()) worker_.join();  // the last one has finished: busy was clear
    // Built before the thread starts and captured by value, so the worker never touches the
    // caller's request.
    const QString url = urlOf(request), body = bodyOf(request);
    // The worker holds bare pointers to the client and the context. With the context owning the
    // client, the join in the destructor keeps both alive until the hand-over is queued.
    worker_ = std::thread([this, url, body, context, done = std::move(done)] {
        const CouponExchange x = send(url, body);
        // Dropped by Qt when the context is gone.
        QMetaObject::invokeMethod(
            context,
            [busy = busy_, done, x] {
                *busy = false;
                // The flag is already clear here, so done may itself send a new post without being
                // dropped.
                done(x);
            },
            Qt::QueuedConnection);
    });
    return true;
}
