/*
 * Builds LIKE matches from typed text. LikePattern escapes the text through LikeEscape before
 * adding its own wildcards, and its result is the value to bind to the ? that LikeSql writes.
 */
#include "db/like.h"

QString LikeEscape(const QString& typed) {
    QString out;
    out.reserve(typed.size());
    for (const QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString LikePattern(const QString& typed, LikeMatch match) {
    const QString e = LikeEscape(typed);
    switch (match) {
        case LikeMatch::StartsWith: return e + QLatin1Char('%');
        case LikeMatch::Contains: return QLatin1Char('%') + e + QLatin1Char('%');
        case LikeMatch::EndsWith: return QLatin1Char('%') + e;
    }
    return e;
}

QString LikeSql(Engine e, const QString& lhs) {
    return lhs + (e == Engine::SQLite ? QStringLiteral(" LIKE ? ESCAPE '\\'") : QStringLiteral(" LIKE ?"));
}
