#pragma once
// Mail through SMTP (libcurl): one message with sender, recipient, subject,
// HTML body and at most one attached file.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "common/clock.h"

// How the connection to the SMTP server is protected. The installation's
// settings only ever give ImplicitTls (port 465) or StartTls (any other port);
// None exists for a loopback test peer and is never chosen from settings.
enum class MailSecurity { ImplicitTls, StartTls, None };

struct MailSettings {
    QString senderName;     // Email_YourName
    QString senderAddress;  // Email_Id
    QString server;         // email_outgoingserver
    QString port;           // Email_smtp, as typed
    QString user;           // Email_UserId
    QString password;       // Email_Password; never logged or shown
    MailSecurity security = MailSecurity::ImplicitTls;
    int connectTimeoutSeconds = 20;
    int timeoutSeconds = 120;
};

struct MailResult {
    bool ok = false;
    QString error;  // readable reason when !ok
};

// The protection the installation's port asks for: implicit TLS on 465,
// STARTTLS (required, never skipped) on every other port.
MailSecurity MailSecurityForPort(int port);

// The installation's settings from its PMeter row (empty when it has none).
MailSettings MailSettingsFromParameters();

// The HTML body as mailed: the caller's body, eight line breaks, the
// "system generated email" line and the credit line.
QString EmailHtmlBody(const QString& body);

// The whole message text as handed to the server (headers and MIME parts,
// CR LF line ends). Throws AppError when the attachment cannot be read.
QByteArray BuildMailMessage(const MailSettings& s, const QString& recipient, const QString& subject,
                            const QString& htmlBody, const QString& attachmentPath,
                            const QDateTime& now = Now());

// Sends one message with the given settings; the body is used as given.
MailResult SendMail(const MailSettings& s, const QString& recipient, const QString& subject,
                    const QString& htmlBody, const QString& attachmentPath);

// Sends with the installation's saved settings and the system's body ending.
// A failure is shown as "Error :" and its reason, and returned to the caller.
MailResult SendEmail(const QString& recipient, const QString& subject, const QString& body,
                     const QString& attachmentPath);
