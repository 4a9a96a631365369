#pragma once
// A coupon service for the bill save's tests: records each status post and
// answers as told, without a network.
#include <QStringList>

#include "billing/coupon_client.h"

class FakeCouponService : public CouponService {
public:
    struct Post {
        QString walletId, transactionId, status;
    };
    QList<Post> posts;
    bool confirm = true;
    QString replyText = QStringLiteral("HTTP/1.0 200 OK\r\n\r\n{\"status\":\"1\"}");

    CouponStatusResult PostStatus(const QString& walletId, const QString& transactionId,
                                  const QString& status) override {
        posts << Post{walletId, transactionId, status};
        CouponStatusResult r;
        r.text = confirm ? replyText : QStringLiteral("HTTP/1.0 200 OK\r\n\r\n{\"status\":\"0\"}");
        r.confirmed = CouponStatusConfirmed(r.text);
        return r;
    }
};
