#pragma once
// The coupon service (Quopn) of the alternate billing screen: the form posts
// it builds, the readings of its replies, and the client that sends them over
// https one at a time. No widgets: the coupon frame shows what these give.
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "common/http_client.h"

// --- Requests ------------------------------------------------------------------------

// One row of the bill's lines grid, the empty entry row included.
struct CouponLine {
    QString lotNo;     // barcode
    QString qty;       // as the grid shows it
    QString itemName;  // goes into the coupon grid beside its discount
};

// Where a post goes. refusal is "Invalid Host" (error icon, title "ERROR") or
// "Invalid protocol schema" (plain box); nothing is sent then.
struct CouponTarget {
    QString url;  // what the client is given: https://host:port + target
    QString host;
    int port = 0;
    QString target;  // path, then "?" and the query when there is one
    QString refusal;
    QString refusalTitle;
};
// A URL without a scheme is taken as https; any other scheme is refused.
CouponTarget CouponRequestTarget(const QString& url);

QString CouponWalletBody(const QString& walletId, const QString& storeId, const QString& deviceId,
                         const QList<CouponLine>& lines);
QString CouponSingleBody(const QString& mobile, const QString& code, const QString& storeId,
                         const QString& deviceId);
// The status text ("success", "cancel") is sent as it is.
QString CouponStatusBody(const QString& walletId, const QString& storeId,
                         const QString& deviceId, const QString& transactionId,
                         const QString& status);
// Request line, Host, Content-Type, Content-Length, empty line, body; CR LF.
QString CouponRequestText(const CouponTarget& target, const QString& body);

// A lone LF becomes CR LF, a CR not followed by LF gets one; one chunk alone.
QString NormalizeLineBreaks(const QString& chunk);

// The single coupon's mobile: empty or exactly 10 characters.
bool ValidCouponMobile(const QString& mobile);

// --- Replies -------------------------------------------------------------------------

struct CouponItemDiscount {
    QString itemName;
    double discount = 0;
};

struct CouponReading {
    enum Outcome {
        Redeemed,  // message: information icon (wallet) or plain box (single)
        Refused,   // the service's error text: error icon
        NoResult   // a complete reply without the service's mark (message says so)
    };
    Outcome outcome = NoResult;
    QString message;
    QString transactionId;   // txtTECHTRID
    double discount = 0;     // txtTECHDiscount and txtVoucher
    QString redemptionData;  // kept with the bill
    QList<CouponItemDiscount> items;  // QuopnGrid rows, discounts above 0
};
// The reply text (status line, headers, body) of a wallet request; lines are
// the bill's grid rows the reply's discounts are matched to by barcode.
CouponReading ReadWalletReply(const QString& reply, const QList<CouponLine>& lines);
CouponReading ReadSingleReply(const QString& reply);
// A status post is confirmed only by {"status":"1 in the text.
bool CouponStatusConfirmed(const QString& reply);

// --- Sending -------------------------------------------------------------------------

// The coupon addresses (api2, api4, api3) and the shop's ids.
struct CouponSettings {
    QString walletUrl, singleUrl, statusUrl;
    QString storeId, deviceId;
};
struct Parameters;
// The installation's addresses and the open company's STOREID and DEVICEID.
CouponSettings CouponSettingsOf(const Parameters& p);

enum class CouponWay { Single, Wallet };

struct CouponRequest {
    CouponWay way = CouponWay::Wallet;
    QString walletId;        // wallet
    QList<CouponLine> lines; // wallet
    QString mobile, code;    // single
};

// One post and what came back.
struct CouponExchange {
    bool dropped = false;  // another post was under way: nothing was sent
    QString refusal, refusalTitle;  // the address was refused: nothing was sent
    QString requestText;   // shown before the reply
    QString replyText;     // status line, headers and body, line breaks CR LF
    QString error;         // the transport's description (title "ERROR")
    bool answered() const { return !dropped && refusal.isEmpty() && error.isEmpty(); }
    QString shownText() const { return requestText + replyText; }  // txtResponse
};

// What the bill save asks of the coupon service: the wallet transaction's
// status posted; confirmed only by the service's "1".
struct CouponStatusResult {
    bool confirmed = false;
    QString text;  // request and reply (txtResponse1), or why nothing went
};
class CouponService {
public:
    virtual ~CouponService() = default;
    virtual CouponStatusResult PostStatus(const QString& walletId, const QString& transactionId,
                                          const QString& status) = 0;
};

class CouponClient : public CouponService {
public:
    explicit CouponClient(CouponSettings settings, HttpOptions options = {});
    ~CouponClient() override;  // waits for a post under way (bounded by the time limit)
    CouponClient(const CouponClient&) = delete;
    CouponClient& operator=(const CouponClient&) = delete;

    // The request text and the address's refusal, without sending: the frame
    // shows the text before the reply comes.
    CouponExchange PrepareDiscount(const CouponRequest& request) const;
    CouponExchange PrepareStatus(const QString& walletId, const QString& transactionId,
                                 const QString& status) const;

    // Synchronous; a call while another is under way is dropped.
    CouponExchange RequestDiscount(const CouponRequest& request);
    CouponExchange PostStatusExchange(const QString& walletId, const QString& transactionId,
                                      const QString& status);
    CouponStatusResult PostStatus(const QString& walletId, const QString& transactionId,
                                  const QString& status) override;

    // For the frame: runs the discount request on a worker thread and hands
    // the exchange to done on context's thread; the client stays busy until
    // done has run, so a Save cannot slip in before the discount is shown.
    // False, and nothing runs, while another post is under way. context is
    // the frame that owns the client.
    bool StartDiscount(const CouponRequest& request, QObject* context,
                       std::function<void(const CouponExchange&)> done);
    bool Busy() const { return busy_->load(); }

private:
    static CouponExchange prepare(const QString& url, const QString& body);
    QString statusBody(const QString& walletId, const QString& transactionId,
                       const QString& status) const;
    CouponExchange post(const QString& url, const QString& body);
    CouponExchange send(const QString& url, const QString& body);  // busy taken
    QString bodyOf(const CouponRequest& request) const;
    QString urlOf(const CouponRequest& request) const;

    CouponSettings settings_;
    HttpOptions options_;
    // Shared with the queued hand-over, which may run after the client is gone.
    std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
    std::thread worker_;
};
