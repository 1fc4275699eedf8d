#pragma once

#include <QString>
#include <vector>

namespace db {

struct SqlToken
{
    enum Kind { Space, Word, Number, String, Punct, Comment };
    Kind kind;
    QString text;

    bool isWord(QStringView w) const { return kind == Word && text.compare(w, Qt::CaseInsensitive) == 0; }
    bool isPunct(QStringView p) const { return kind == Punct && text == p; }
};

// Splits a statement into tokens. String literals stay whole (quotes included) so that no
// rewrite ever looks inside them; [bracketed] names become plain words; N'..' becomes '..'.
std::vector<SqlToken> lexSql(const QString& sql);

// Joins tokens back into text, keeping a number apart from a keyword that follows it.
QString joinSql(const std::vector<SqlToken>& tokens);

} // namespace db
