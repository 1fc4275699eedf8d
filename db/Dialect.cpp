#include "db/Dialect.h"

#include "db/Error.h"

#include <QRegularExpression>
#include <map>

namespace db {

namespace {

using Tokens = std::vector<SqlToken>;

bool significant(const SqlToken& t)
{
    return t.kind != SqlToken::Space && t.kind != SqlToken::Comment;
}

qsizetype nextSig(const Tokens& t, qsizetype i)
{
    for (++i; i < qsizetype(t.size()); ++i)
        if (significant(t[i]))
            return i;
    return t.size();
}

qsizetype prevSig(const Tokens& t, qsizetype i)
{
    for (--i; i >= 0; --i)
        if (significant(t[i]))
            return i;
    return -1;
}

bool wordAt(const Tokens& t, qsizetype i, QStringView w)
{
    return i >= 0 && i < qsizetype(t.size()) && t[i].isWord(w);
}

bool punctAt(const Tokens& t, qsizetype i, QStringView p)
{
    return i >= 0 && i < qsizetype(t.size()) && t[i].isPunct(p);
}

// Index of the ')' that closes the '(' at open, or t.size().
qsizetype matchingClose(const Tokens& t, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < qsizetype(t.size()); ++i) {
        if (t[i].isPunct(u"("))
            ++depth;
        else if (t[i].isPunct(u")") && --depth == 0)
            return i;
    }
    return t.size();
}

SqlToken word(QStringView text)
{
    return SqlToken::make(SqlToken::Word, text);
}

QString lowered(QStringView v)
{
    return v.toString().toLower();
}

[[noreturn]] void unsupported(const QString& statement, const QString& what)
{
    throw Error(Error::Kind::Unsupported, statement,
                QStringLiteral("该数据库不支持此语句的写法: %1").arg(what));
}

bool isClauseWord(const SqlToken& t)
{
    return t.isAnyWord({u"where", u"group", u"order", u"having", u"union", u"on", u"join", u"inner", u"left",
                        u"right", u"full", u"cross", u"outer", u"set", u"values", u"select", u"from",
                        u"natural", u"limit"});
}

// The FROM clause walker that puts parentheses around a join nested inside another join's
// right operand ("A LEFT JOIN B LEFT JOIN C ON .. ON .."), which SQLite only takes that way.
class JoinParser
{
public:
    JoinParser(const Tokens& t, std::map<qsizetype, QString>& before, std::map<qsizetype, QString>& after)
        : m_t(t), m_before(before), m_after(after)
    {
    }

    // Returns false when the clause is not of a shape it knows; nothing is changed then.
    bool parseFrom(qsizetype pos)
    {
        m_ok = true;
        pos = parseJoined(pos);
        while (m_ok && punctAt(m_t, pos, u","))
            pos = parseJoined(nextSig(m_t, pos));
        return m_ok;
    }

private:
    bool isJoinStart(qsizetype i) const
    {
        if (i >= qsizetype(m_t.size()) || m_t[i].kind != SqlToken::Word)
            return false;
        if (m_t[i].isAnyWord({u"left", u"right"}))
            return !punctAt(m_t, nextSig(m_t, i), u"(");
        return m_t[i].isAnyWord({u"join", u"inner", u"full", u"cross", u"natural"});
    }

    bool atClauseEnd(qsizetype i) const
    {
        if (i >= qsizetype(m_t.size()))
            return true;
        const SqlToken& tok = m_t[i];
        if (tok.isPunct(u")") || tok.isPunct(u";") || tok.isPunct(u","))
            return true;
        if (tok.kind == SqlToken::Word)
            return tok.isAnyWord(
                       {u"where", u"group", u"order", u"having", u"union", u"on", u"set", u"limit"}) ||
                   isJoinStart(i);
        return false;
    }

    qsizetype parseRef(qsizetype pos)
    {
        if (punctAt(m_t, pos, u"(")) {
            pos = matchingClose(m_t, pos);
            if (pos >= qsizetype(m_t.size())) {
                m_ok = false;
                return pos;
            }
            m_last = pos;
            pos = nextSig(m_t, pos);
        } else if (pos < qsizetype(m_t.size()) && m_t[pos].kind == SqlToken::Word &&
                   !isClauseWord(m_t[pos])) {
            m_last = pos;
            pos = nextSig(m_t, pos);
            while (punctAt(m_t, pos, u".")) {
                pos = nextSig(m_t, pos);
                m_last = pos;
                pos = nextSig(m_t, pos);
            }
        } else {
            m_ok = false;
            return pos;
        }
        // alias
        if (wordAt(m_t, pos, u"as")) {
            pos = nextSig(m_t, pos);
            m_last = pos;
            return nextSig(m_t, pos);
        }
        if (pos < qsizetype(m_t.size()) && m_t[pos].kind == SqlToken::Word && !isClauseWord(m_t[pos])) {
            m_last = pos;
            pos = nextSig(m_t, pos);
        }
        return pos;
    }

    // Consumes the join keywords up to JOIN; tells whether an ON must follow.
    qsizetype parseJoinOp(qsizetype pos, bool* needsOn)
    {
        *needsOn = true;
        while (pos < qsizetype(m_t.size()) && m_t[pos].kind == SqlToken::Word) {
            const SqlToken& w = m_t[pos];
            if (w.isAnyWord({u"cross", u"natural"}))
                *needsOn = false;
            pos = nextSig(m_t, pos);
            if (w.isWord(u"join"))
                return pos;
        }
        m_ok = false;
        return pos;
    }

    qsizetype parseCondition(qsizetype pos)
    {
        while (m_ok && !atClauseEnd(pos)) {
            if (punctAt(m_t, pos, u"(")) {
                pos = matchingClose(m_t, pos);
                if (pos >= qsizetype(m_t.size())) {
                    m_ok = false;
                    return pos;
                }
            }
            m_last = pos;
            pos = nextSig(m_t, pos);
        }
        return pos;
    }

    qsizetype parseRight(qsizetype pos, bool needsOn)
    {
        const qsizetype first = pos;
        pos = parseRef(pos);
        bool nested = false;
        while (m_ok && isJoinStart(pos)) {
            nested = true;
            bool innerOn = true;
            pos = parseJoinOp(pos, &innerOn);
            pos = parseRight(pos, innerOn);
        }
        if (!m_ok)
            return pos;
        if (nested) {
            m_before[first] += QStringLiteral("(");
            m_after[m_last] += QStringLiteral(")");
        }
        if (needsOn) {
            if (!wordAt(m_t, pos, u"on")) {
                m_ok = false;
                return pos;
            }
            pos = parseCondition(nextSig(m_t, pos));
        }
        return pos;
    }

    qsizetype parseJoined(qsizetype pos)
    {
        pos = parseRef(pos);
        while (m_ok && isJoinStart(pos)) {
            bool needsOn = true;
            pos = parseJoinOp(pos, &needsOn);
            pos = parseRight(pos, needsOn);
        }
        return pos;
    }

    const Tokens& m_t;
    std::map<qsizetype, QString>& m_before;
    std::map<qsizetype, QString>& m_after;
    qsizetype m_last = -1;
    bool m_ok = true;
};

const QRegularExpression& dateLiteral()
{
    static const QRegularExpression re(QStringLiteral("^'(\\d{4})-(\\d{1,2})-(\\d{1,2})'$"));
    return re;
}

bool isComparison(const SqlToken& t)
{
    if (t.kind != SqlToken::Punct)
        return false;
    const QStringView p = t.text();
    return p == u"=" || p == u"<" || p == u">" || p == u"<=" || p == u">=" || p == u"<>" || p == u"!=";
}

} // namespace

QString Dialect::translate(const QString& statement) const
{
    if (m_backend == Backend::SqlServer)
        return statement;
    Tokens t = lexSql(statement);
    SqlArena arena;
    // One look over the tokens decides which rewrites have anything to do: most statements
    // need two or three of them, and the rest cost nothing then.
    bool owner = false, functions = false, top = false, like = false, strings = false;
    int joins = 0;
    for (const SqlToken& tok : t) {
        if (tok.kind == SqlToken::String) {
            strings = true;
        } else if (tok.kind == SqlToken::Word) {
            if (tok.isWord(u"dbo"))
                owner = true;
            else if (tok.isAnyWord({u"getdate", u"left", u"right", u"isnull", u"len"}))
                functions = true;
            else if (tok.isWord(u"top"))
                top = true;
            else if (tok.isWord(u"like"))
                like = true;
            else if (tok.isWord(u"join"))
                ++joins;
        }
    }
    if (owner)
        stripOwner(t);
    if (functions)
        rewriteFunctions(t, statement, arena);
    orderByIdentity(t);
    if (top)
        rewriteTop(t, statement);
    if (like && m_backend == Backend::PostgreSQL)
        rewriteLike(t);
    if (strings && m_backend == Backend::SQLite)
        rewriteDateLiterals(t, arena);
    if (joins >= 2)
        parenthesizeNestedJoins(t);
    return joinSql(t);
}

// "dbo.Bas_物料信息表" and "Lumra_EAP_DB.dbo.Bas_物料信息表" name the same table everywhere.
void Dialect::stripOwner(Tokens& t) const
{
    Tokens out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        if (t[i].isWord(u"dbo") && i + 1 < qsizetype(t.size()) && t[i + 1].isPunct(u".")) {
            if (out.size() >= 2 && out.back().isPunct(u".") && out[out.size() - 2].kind == SqlToken::Word) {
                out.pop_back();
                out.pop_back();
            }
            ++i; // skip the dot as well
            continue;
        }
        out.push_back(t[i]);
    }
    t.swap(out);
}

void Dialect::rewriteFunctions(Tokens& t, const QString& statement, SqlArena& arena) const
{
    Tokens out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        const SqlToken& tok = t[i];
        const qsizetype open = tok.kind == SqlToken::Word ? nextSig(t, i) : -1;
        if (open < 0 || !punctAt(t, open, u"(")) {
            out.push_back(tok);
            continue;
        }
        if (!tok.isAnyWord({u"getdate", u"left", u"right", u"isnull", u"len"})) {
            out.push_back(tok);
            continue;
        }
        const QString name = lowered(tok.text());
        const qsizetype close = matchingClose(t, open);
        if (close >= qsizetype(t.size()))
            unsupported(statement, tok.text().toString() + QStringLiteral("( 缺少右括号"));
        // Arguments, split at the commas of this call, each rewritten in turn.
        QStringList args;
        Tokens arg;
        int depth = 0;
        auto flush = [&] {
            rewriteFunctions(arg, statement, arena);
            args << joinSql(arg).trimmed();
            arg.clear();
        };
        for (qsizetype k = open + 1; k < close; ++k) {
            if (t[k].isPunct(u"("))
                ++depth;
            else if (t[k].isPunct(u")"))
                --depth;
            if (depth == 0 && t[k].isPunct(u","))
                flush();
            else
                arg.push_back(t[k]);
        }
        flush();
        if (args.size() == 1 && args[0].isEmpty())
            args.clear();

        QString text;
        const bool lite = m_backend == Backend::SQLite;
        if (name == u"getdate" && args.isEmpty()) {
            text = lite ? QStringLiteral("datetime('now','localtime')")
                        : QStringLiteral("CAST(clock_timestamp() AS timestamp(0))");
        } else if (name == u"left" && args.size() == 2) {
            text = QStringLiteral("substr(%1,1,%2)").arg(args[0], args[1]);
        } else if (name == u"right" && args.size() == 2) {
            text = lite ? QStringLiteral("substr(%1,-(%2))").arg(args[0], args[1])
                        : QStringLiteral("right(%1,%2)").arg(args[0], args[1]);
        } else if (name == u"isnull" && args.size() == 2) {
            text = QStringLiteral("coalesce(%1,%2)").arg(args[0], args[1]);
        } else if (name == u"len" && args.size() == 1) {
            text = QStringLiteral("length(rtrim(%1))").arg(args[0]);
        } else {
            unsupported(statement, tok.text().toString() + QStringLiteral("() 的参数个数"));
        }
        out.push_back(word(arena.keep(text)));
        i = close;
    }
    t.swap(out);
}

// SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n, at the end of the same
// parenthesised level (so a sub-select keeps its own limit).
void Dialect::rewriteTop(Tokens& t, const QString& statement) const
{
    Tokens out;
    out.reserve(t.size() + 4);
    std::vector<QStringView> pending(1);
    auto emitLimit = [&](QStringView n) {
        out.push_back(SqlToken::make(SqlToken::Space, u" "));
        out.push_back(word(u"LIMIT"));
        out.push_back(SqlToken::make(SqlToken::Space, u" "));
        out.push_back(SqlToken::make(SqlToken::Number, n));
    };
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        const SqlToken& tok = t[i];
        if (tok.isPunct(u"(")) {
            pending.emplace_back();
            out.push_back(tok);
            continue;
        }
        if (tok.isPunct(u")")) {
            if (pending.size() > 1) {
                if (!pending.back().isEmpty())
                    emitLimit(pending.back());
                pending.pop_back();
            }
            out.push_back(tok);
            continue;
        }
        if (tok.kind != SqlToken::Word) {
            out.push_back(tok);
            continue;
        }
        if (tok.isAnyWord({u"update", u"delete"}) && wordAt(t, nextSig(t, i), u"top"))
            unsupported(statement, QStringLiteral("UPDATE/DELETE TOP"));
        if (!tok.isWord(u"select")) {
            out.push_back(tok);
            continue;
        }
        qsizetype j = nextSig(t, i);
        if (wordAt(t, j, u"distinct") || wordAt(t, j, u"all"))
            j = nextSig(t, j);
        if (!wordAt(t, j, u"top")) {
            out.push_back(tok);
            continue;
        }
        qsizetype k = nextSig(t, j);
        QStringView n;
        if (k < qsizetype(t.size()) && t[k].kind == SqlToken::Number) {
            n = t[k].text();
        } else if (punctAt(t, k, u"(") && nextSig(t, k) < qsizetype(t.size()) &&
                   t[nextSig(t, k)].kind == SqlToken::Number && punctAt(t, nextSig(t, nextSig(t, k)), u")")) {
            k = nextSig(t, k);
            n = t[k].text();
            k = nextSig(t, k);
        } else {
            unsupported(statement, QStringLiteral("TOP 后面不是数字"));
        }
        const qsizetype after = nextSig(t, k);
        if (wordAt(t, after, u"percent") || wordAt(t, after, u"with"))
            unsupported(statement, QStringLiteral("TOP ... PERCENT / WITH TIES"));
        if (!pending.back().isEmpty())
            unsupported(statement, QStringLiteral("同一层的两个 TOP"));
        if (n.contains(QLatin1Char('.')))
            unsupported(statement, QStringLiteral("TOP 后面不是整数"));
        pending.back() = n;
        for (qsizetype c = i; c < j; ++c)
            out.push_back(t[c]);
        i = k; // drops TOP and its count, and the blank after it
        if (i + 1 < qsizetype(t.size()) && t[i + 1].kind == SqlToken::Space)
            ++i;
    }
    if (!pending.front().isEmpty()) {
        qsizetype last = out.size();
        while (last > 0 && (!significant(out[last - 1]) || out[last - 1].isPunct(u";")))
            --last;
        Tokens tail(out.begin() + last, out.end());
        out.resize(last);
        emitLimit(pending.front());
        out.insert(out.end(), tail.begin(), tail.end());
    }
    t.swap(out);
}

// SQL Server's default collation compares without case; PostgreSQL's LIKE does not.
void Dialect::rewriteLike(Tokens& t) const
{
    for (SqlToken& tok : t)
        if (tok.isWord(u"like"))
            tok.setText(u"ILIKE");
}

// On SQLite date-times are text 'yyyy-MM-dd HH:mm:ss'. SQL Server reads '2026-12-12' next to a
// date-time as midnight of that day; writing the literal out in full keeps that meaning
// under a text comparison ("<= '2026-12-12'" still takes a document dated that day).
void Dialect::rewriteDateLiterals(Tokens& t, SqlArena& arena) const
{
    if (m_hints.dateTimeColumns.isEmpty())
        return;
    auto isDateColumn = [&](qsizetype i) {
        return i >= 0 && i < qsizetype(t.size()) && t[i].kind == SqlToken::Word &&
               m_hints.dateTimeColumns.contains(lowered(t[i].text()));
    };
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        // quick test before the pattern: '2026-1-5' to '2026-12-12'
        if (t[i].kind != SqlToken::String || t[i].text().size() < 10 || t[i].text().size() > 12 ||
            !t[i].text()[1].isDigit())
            continue;
        const auto m = dateLiteral().match(t[i].text());
        if (!m.hasMatch())
            continue;
        const qsizetype p = prevSig(t, i);
        const qsizetype n = nextSig(t, i);
        bool dated = false;
        if (p >= 0 && isComparison(t[p]) && isDateColumn(prevSig(t, p)))
            dated = true;
        else if (n < qsizetype(t.size()) && isComparison(t[n]) && isDateColumn(nextSig(t, n)))
            dated = true;
        else if (wordAt(t, p, u"between") && isDateColumn(prevSig(t, p)))
            dated = true;
        else if (wordAt(t, p, u"and")) {
            const qsizetype lo = prevSig(t, p);
            const qsizetype btw = prevSig(t, lo);
            dated = wordAt(t, btw, u"between") && isDateColumn(prevSig(t, btw));
        }
        if (dated)
            t[i].setText(arena.keep(QStringLiteral("'%1-%2-%3 00:00:00'")
                                        .arg(m.captured(1))
                                        .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
                                        .arg(m.captured(3).toInt(), 2, 10, QLatin1Char('0'))));
    }
}

void Dialect::parenthesizeNestedJoins(Tokens& t) const
{
    std::map<qsizetype, QString> before, after;
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        if (!t[i].isWord(u"from"))
            continue;
        std::map<qsizetype, QString> b, a;
        JoinParser parser(t, b, a);
        if (!parser.parseFrom(nextSig(t, i)))
            continue;
        for (auto& [k, v] : b)
            before[k] += v;
        for (auto& [k, v] : a)
            after[k] += v;
    }
    if (before.empty())
        return;
    Tokens out;
    out.reserve(t.size() + before.size() * 2);
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        if (auto it = before.find(i); it != before.end())
            for (QChar c : it->second)
                out.push_back(
                    SqlToken::make(SqlToken::Punct, c == u'(' ? QStringView(u"(") : QStringView(u")")));
        out.push_back(t[i]);
        if (auto it = after.find(i); it != after.end())
            for (QChar c : it->second)
                out.push_back(
                    SqlToken::make(SqlToken::Punct, c == u'(' ? QStringView(u"(") : QStringView(u")")));
    }
    t.swap(out);
}

// SQL Server hands back the rows of a plain one-table SELECT in the order they were written,
// and readers rely on it; the other servers promise no order unless asked.
void Dialect::orderByIdentity(Tokens& t) const
{
    if (m_hints.identityTables.isEmpty())
        return;
    const qsizetype first = nextSig(t, -1);
    if (!wordAt(t, first, u"select"))
        return;
    int depth = 0;
    qsizetype from = -1;
    for (qsizetype i = first; i < qsizetype(t.size()); ++i) {
        const SqlToken& tok = t[i];
        if (tok.isPunct(u"("))
            ++depth;
        else if (tok.isPunct(u")"))
            --depth;
        if (depth != 0 || tok.kind != SqlToken::Word)
            continue;
        if (tok.isAnyWord({u"order", u"group", u"distinct", u"union", u"join", u"having", u"into"}))
            return;
        if (from < 0 && tok.isAnyWord({u"count", u"sum", u"max", u"min", u"avg"}))
            return;
        if (tok.isWord(u"from")) {
            if (from >= 0)
                return;
            from = i;
        }
    }
    if (from < 0)
        return;
    const qsizetype table = nextSig(t, from);
    if (table >= qsizetype(t.size()) || t[table].kind != SqlToken::Word ||
        !m_hints.identityTables.contains(lowered(t[table].text())))
        return;
    const qsizetype after = nextSig(t, table);
    if (!(after >= qsizetype(t.size()) || wordAt(t, after, u"where") || punctAt(t, after, u";")))
        return;
    qsizetype last = t.size();
    while (last > 0 && (!significant(t[last - 1]) || t[last - 1].isPunct(u";")))
        --last;
    Tokens tail(t.begin() + last, t.end());
    t.resize(last);
    t.push_back(SqlToken::make(SqlToken::Space, u" "));
    t.push_back(word(u"ORDER BY 序号"));
    t.insert(t.end(), tail.begin(), tail.end());
}

MaintenanceStatement Dialect::maintenance(const QString& statement)
{
    const Tokens all = lexSql(statement);
    Tokens t;
    for (const SqlToken& tok : all)
        if (significant(tok))
            t.push_back(tok);
    MaintenanceStatement m;
    auto stringValue = [](const SqlToken& tok) {
        QString s = tok.text().mid(1, tok.text().size() - 2).toString();
        return s.replace(QStringLiteral("''"), QStringLiteral("'"));
    };
    auto findDisk = [&](qsizetype from) {
        for (qsizetype i = from; i + 2 < qsizetype(t.size()); ++i)
            if (t[i].isWord(u"disk") && t[i + 1].isPunct(u"=") && t[i + 2].kind == SqlToken::String)
                return stringValue(t[i + 2]);
        return QString();
    };
    if (t.size() >= 3 && t[0].isWord(u"backup") && t[1].isWord(u"database")) {
        m.kind = MaintenanceStatement::BackupDatabase;
        m.database = t[2].text().toString();
        m.path = findDisk(3);
    } else if (t.size() >= 3 && t[0].isWord(u"backup") &&
               (t[1].isWord(u"log") || t[1].isWord(u"transaction"))) {
        m.kind = MaintenanceStatement::BackupLog;
        m.database = t[2].text().toString();
    } else if (t.size() >= 3 && t[0].isWord(u"restore") && t[1].isWord(u"database")) {
        m.kind = MaintenanceStatement::RestoreDatabase;
        m.database = t[2].text().toString();
        m.path = findDisk(3);
    } else if (t.size() >= 2 && t[0].isWord(u"dbcc") &&
               (t[1].isWord(u"shrinkdatabase") || t[1].isWord(u"shrinkfile"))) {
        m.kind = MaintenanceStatement::ShrinkDatabase;
        if (t.size() >= 4 && t[2].isPunct(u"("))
            m.database = t[3].kind == SqlToken::String ? stringValue(t[3]) : t[3].text().toString();
    }
    return m;
}

} // namespace db
