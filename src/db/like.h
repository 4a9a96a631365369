#pragma once
// Matching typed text with LIKE: the user's % and _ are letters, not
// wildcards. The pattern is always a bound value.
#include <QString>

#include "db/database.h"

enum class LikeMatch { StartsWith, Contains, EndsWith };

// The typed text with %, _ and the escape character (backslash) escaped.
QString LikeEscape(const QString& typed);
// The bound value for a match of the typed text.
QString LikePattern(const QString& typed, LikeMatch match);
// "<lhs> LIKE ?" with the escape clause the engine needs (PostgreSQL's default
// escape is already the backslash; SQLite has none unless told).
QString LikeSql(Engine e, const QString& lhs);
