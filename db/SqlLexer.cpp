/*
 * Splits SQL text into tokens that view that text, and joins tokens back into text. lexSql reads
 * the text once, choosing each token's kind from its first character: blanks, string literals with
 * doubled quotes, bracketed names, line and block comments, numbers, words, and one- or
 * two-character punctuation. ASCII character classes come from a table built at compile time; any
 * other character is a blank or a word character. joinSql writes the views back and adds a space
 * only between two value-like tokens, so two words or numbers that meet without a Space token do
 * not run together.
 */
#include "db/SqlLexer.h"

#include <cstring>

namespace db {

// Any token that is not a Word is false. The candidates are compared through sameWord, so they
// must be given in lower case.
bool SqlToken::isAnyWord(std::initializer_list<QStringView> lower) const
{
    if (kind != Word)
        return false;
    const QStringView t = text();
    for (QStringView w : lower)
        if (sameWord(t, w))
            return true;
    return false;
}

namespace {

enum CharClass : unsigned char
{
    Other,
    Blank,
    Letter,
    Digit
};

// Character classes of the ASCII range, looked up instead of tested one by one.
struct AsciiClasses
{
    // Built in the constexpr constructor, so kAscii exists at compile time and costs no start-up
    // work.
    CharClass c[128];
    constexpr AsciiClasses() : c{}
    {
        for (int i = 0; i < 128; ++i)
            c[i] = Other;
        for (int i : {' ', '\t', '\n', '\r', '\f', '\v'})
            c[i] = Blank;
        for (int i = 'a'; i <= 'z'; ++i)
            c[i] = Letter;
        for (int i = 'A'; i <= 'Z'; ++i)
            c[i] = Letter;
        // These join the letters, so names such as @@IDENTITY, #temp or a_b lex as single words.
        for (int i : {'_', '@', '#'})
            c[i] = Letter;
        for (int i = '0'; i <= '9'; ++i)
            c[i] = Digit;
    }
};
constexpr AsciiClasses kAscii;

inline CharClass classOf(char16_t c)
{
    if (c < 128)
        return kAscii.c[c];
    // Outside ASCII, any character that is not a blank counts as a letter, so a run of Chinese
    // characters becomes one word.
    return QChar(c).isSpace() ? Blank : Letter; // Chinese names are words
}

inline bool isSpace(char16_t c)
{
    return classOf(c) == Blank;
}

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isWordStart(char16_t c)
{
    return classOf(c) == Letter;
}

inline bool isWordChar(char16_t c)
{
    const CharClass k = classOf(c);
    // '$' may continue a word but cannot start one.
    return k == Letter || k == Digit || c == u'$';
}

} // namespace

std::vector<SqlToken> lexSql(QStringView sql)
{
    std::vector<SqlToken> out;
    // Only a capacity guess, on the order of one token per three characters; the vector grows past
    // it when needed.
    out.reserve(size_t(sql.size() / 3 + 4));
    const char16_t* s = sql.utf16();
    const qsizetype n = sql.size();
    auto push = [&](SqlToken::Kind kind, qsizetype from, qsizetype to) {
        out.push_back(SqlToken{kind, QStringView(s + from, to - from)});
    };
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = s[i];
        const qsizetype start = i;
        if (isSpace(c)) {
            while (i < n && isSpace(s[i]))
                ++i;
            push(SqlToken::Space, start, i);
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            // Skipping the N drops it, so N'ab' becomes the token 'ab'.
            if (c != u'\'')
                ++i; // N'..' is a Unicode literal on SQL Server; every literal is Unicode here
            const qsizetype litStart = i;
            ++i;
            while (i < n) {
                if (s[i] == u'\'') {
                    // A doubled quote is part of the literal: 'it''s' is one token. A literal with
                    // no closing quote runs to the end of the text.
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::String, litStart, i);
        } else if (c == u'[') {
            ++i;
            while (i < n && s[i] != u']')
                ++i;
            // The word views the name without its brackets. An unclosed '[' takes the rest of the
            // text as the name.
            push(SqlToken::Word, start + 1, i);
            out.back().bracketed = true;
            if (i < n)
                ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            push(SqlToken::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(s[i] == u'*' && s[i + 1] == u'/'))
                ++i;
            i = qMin(n, i + 2);
            push(SqlToken::Comment, start, i);
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(s[i + 1]))) {
            while (i < n && isDigit(s[i]))
                ++i;
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && isDigit(s[i]))
                    ++i;
            }
            // 1e5 is one number; "1Else" is a number and a keyword
            if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                // The exponent is taken only when digits follow it: in "1e5" it is taken, while
                // "1Else" stops at 'E', giving the number 1 and the word Else.
                qsizetype k = i + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && isDigit(s[k])) {
                    while (k < n && isDigit(s[k]))
                        ++k;
                    i = k;
                }
            }
            push(SqlToken::Number, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            push(SqlToken::Word, start, i);
        } else {
            const char16_t d = i + 1 < n ? s[i + 1] : 0;
            // Only <=, <>, >=, != and || are paired; every other character is a one-character
            // Punct.
            const bool two = (c == u'<' && (d == u'=' || d == u'>')) || (c == u'>' && d == u'=') ||
                             (c == u'!' && d == u'=') || (c == u'|' && d == u'|');
            i += two ? 2 : 1;
            push(SqlToken::Punct, start, i);
        }
    }
    return out;
}

QString joinSql(const std::vector<SqlToken>& tokens)
{
    // Each token's length plus one leaves room for a space in every gap; the string is cut back to
    // what was written.
    qsizetype size = 0;
    for (const SqlToken& t : tokens)
        size += t.view.size() + 1;
    QString out(size, Qt::Uninitialized);
    QChar* w = out.data();
    QChar* const begin = w;
    const SqlToken* prev = nullptr;
    for (const SqlToken& t : tokens) {
        if (prev) {
            const auto a = prev->kind;
            const auto b = t.kind;
            auto value = [](SqlToken::Kind k) {
                return k == SqlToken::Number || k == SqlToken::Word || k == SqlToken::String ||
                       k == SqlToken::Param;
            };
            // Two adjacent string literals are written with nothing between them.
            const bool glued = value(a) && value(b) && !(a == SqlToken::String && b == SqlToken::String);
            if (glued)
                *w++ = QLatin1Char(' ');
        }
        if (!t.view.isEmpty()) {
            memcpy(static_cast<void*>(w), t.view.data(), size_t(t.view.size()) * sizeof(QChar));
            w += t.view.size();
        }
        prev = &t;
    }
    out.truncate(w - begin);
    return out;
}

} // namespace db
