#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace db {

// ASCII words compared without case: `lower` must be written in lower case.
inline bool sameWord(QStringView text, QStringView lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (c != lower[i].unicode())
            return false;
    }
    return true;
}

// A piece of a statement. Its text points into the statement, into a string literal of the
// program, or into text a rewrite made and keeps alive (see SqlArena): tokens copy as plain
// values, which keeps the rewrite cheap next to the statement it prepares.
struct SqlToken
{
    enum Kind : unsigned char
    {
        Space,
        Word,
        Number,
        String,
        Punct,
        Comment,
        // A value of the statement bound at run time: a '?' of the caller's or a literal lifted
        // out of the text (see param).
        Param
    };
    Kind kind;
    QStringView view;
    // A [bracketed] name: written back quoted, so that a reserved word or a blank in it
    // stays part of the name.
    bool bracketed = false;
    // Param: which value of the statement it stands for.
    int param = -1;

    static SqlToken make(Kind kind, QStringView text) { return SqlToken{kind, text}; }
    QStringView text() const { return view; }
    void setText(QStringView text) { view = text; }
    bool isWord(QStringView lower) const { return kind == Word && sameWord(text(), lower); }
    bool isAnyWord(std::initializer_list<QStringView> lower) const;
    bool isPunct(QStringView p) const
    {
        return kind == Punct && view.size() == p.size() && view[0] == p[0] && (p.size() == 1 || view == p);
    }
};

// Keeps the texts that rewrites make for as long as the tokens that point at them.
class SqlArena
{
public:
    QStringView keep(QString text)
    {
        m_texts.push_back(std::move(text));
        return m_texts.back();
    }

private:
    std::vector<QString> m_texts; // a QString's characters stay put when the vector grows
};

// Splits a statement into tokens that point into it (keep the statement alive while they
// are used). String literals stay whole, quotes included, so that no rewrite ever looks
// inside them; [bracketed] names become words marked bracketed; N'..' becomes '..'; a number
// keeps its exponent (1e5, 2.5E-3).
std::vector<SqlToken> lexSql(QStringView sql);

// Joins tokens back into text, keeping a number apart from a keyword that follows it.
QString joinSql(const std::vector<SqlToken>& tokens);

} // namespace db
