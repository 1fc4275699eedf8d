#include "db/Dialect.h"

#include "db/Error.h"
#include "db/Quote.h"
#include "db/StatementCache.h"

#include <algorithm>
#include <climits>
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

// Index of the ')' that closes the '(' at open, or end when it is not closed before end.
qsizetype matchingClose(const Tokens& t, qsizetype open, qsizetype end)
{
    int depth = 0;
    for (qsizetype i = open; i < end; ++i) {
        if (t[i].isPunct(u"("))
            ++depth;
        else if (t[i].isPunct(u")") && --depth == 0)
            return i;
    }
    return end;
}

qsizetype matchingClose(const Tokens& t, qsizetype open)
{
    return matchingClose(t, open, t.size());
}

SqlToken word(QStringView text)
{
    return SqlToken::make(SqlToken::Word, text);
}

SqlToken space()
{
    return SqlToken::make(SqlToken::Space, u" ");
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

bool isAggregate(const SqlToken& t)
{
    return t.isAnyWord({u"count", u"sum", u"max", u"min", u"avg"});
}

// The functions statements may call, with the numbers of arguments they take (-1: any).
// Each is either the same on every backend or rewritten by the backend's rules; anything
// else would run on one server and fail on another, so it is refused everywhere.
int knownArguments(QStringView lower, bool* known)
{
    static const QHash<QString, int> functions = {
        {QStringLiteral("count"), 1},     {QStringLiteral("sum"), 1},    {QStringLiteral("max"), 1},
        {QStringLiteral("min"), 1},       {QStringLiteral("avg"), 1},    {QStringLiteral("isnull"), 2},
        {QStringLiteral("coalesce"), -1}, {QStringLiteral("nullif"), 2}, {QStringLiteral("left"), 2},
        {QStringLiteral("right"), 2},     {QStringLiteral("len"), 1},    {QStringLiteral("getdate"), 0},
        {QStringLiteral("upper"), 1},     {QStringLiteral("lower"), 1},  {QStringLiteral("ltrim"), 1},
        {QStringLiteral("rtrim"), 1},     {QStringLiteral("abs"), 1},    {QStringLiteral("substring"), 3},
        {QStringLiteral("replace"), 3},   {QStringLiteral("cast"), -1},
    };
    const auto it = functions.constFind(lower.toString());
    *known = it != functions.constEnd();
    return *known ? *it : 0;
}

// Words that stand before a parenthesis without calling a function.
bool keywordBeforeParen(const SqlToken& t)
{
    return t.isAnyWord({u"in",     u"exists", u"values", u"not",     u"and",      u"or",        u"when",
                        u"then",   u"else",   u"select", u"where",   u"on",       u"set",       u"as",
                        u"join",   u"from",   u"having", u"by",      u"union",    u"all",       u"any",
                        u"some",   u"like",   u"is",     u"case",    u"distinct", u"into",      u"table",
                        u"view",   u"return", u"top",    u"between", u"except",   u"intersect", u"using",
                        u"escape", u"ilike",  u"over"});
}

bool isTableHint(const SqlToken& t)
{
    return t.isAnyWord({u"nolock", u"holdlock", u"updlock", u"rowlock", u"tablock", u"tablockx", u"paglock",
                        u"readpast", u"readuncommitted", u"readcommitted", u"repeatableread", u"serializable",
                        u"xlock", u"nowait", u"index", u"forceseek", u"noexpand"});
}

// The arguments of the call whose '(' is at open and ')' at close, as token ranges.
std::vector<std::pair<qsizetype, qsizetype>> arguments(const Tokens& t, qsizetype open, qsizetype close)
{
    std::vector<std::pair<qsizetype, qsizetype>> args;
    int depth = 0;
    qsizetype start = open + 1;
    bool any = false;
    for (qsizetype k = open + 1; k < close; ++k) {
        if (t[k].isPunct(u"("))
            ++depth;
        else if (t[k].isPunct(u")"))
            --depth;
        if (depth == 0 && t[k].isPunct(u",")) {
            args.emplace_back(start, k);
            start = k + 1;
        } else if (significant(t[k])) {
            any = true;
        }
    }
    if (any || !args.empty())
        args.emplace_back(start, close);
    return args;
}

// What no backend may be sent: a second statement after ';', a table hint, a function that
// not every backend has. Checked on the statement as written, before any rewrite, and on
// every backend, so that such a statement fails on the workstation that tries it first.
void checkSupported(const Tokens& t, const QString& statement)
{
    const qsizetype first = nextSig(t, -1);
    const bool creates = wordAt(t, first, u"create");
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        const SqlToken& tok = t[i];
        if (tok.isPunct(u";")) {
            if (nextSig(t, i) < qsizetype(t.size()))
                unsupported(statement, QStringLiteral("分号后的第二条语句"));
            continue;
        }
        if (!tok.isPunct(u"("))
            continue;
        const qsizetype inner = nextSig(t, i);
        if (inner < qsizetype(t.size()) && isTableHint(t[inner]) &&
            (punctAt(t, nextSig(t, inner), u")") || punctAt(t, nextSig(t, inner), u",")))
            unsupported(statement, QStringLiteral("表提示 (%1)").arg(t[inner].text()));
        const qsizetype name = prevSig(t, i);
        if (name < 0 || t[name].kind != SqlToken::Word || t[name].bracketed)
            continue;
        if (t[name].isWord(u"with"))
            unsupported(statement, QStringLiteral("表提示 WITH (...)"));
        if (keywordBeforeParen(t[name]))
            continue;
        // a table's column list: INSERT INTO t (..), CREATE TABLE t (..), CREATE INDEX i ON t (..);
        // a type: CAST(x AS varchar(20))
        qsizetype before = prevSig(t, name);
        const bool qualified = punctAt(t, before, u".");
        while (punctAt(t, before, u"."))
            before = prevSig(t, prevSig(t, before));
        if (before >= 0 && (t[before].isAnyWord({u"into", u"table", u"view", u"insert"}) ||
                            (creates && t[before].isWord(u"on")) || (!qualified && t[before].isWord(u"as"))))
            continue;
        bool known = false;
        const int wanted = knownArguments(lowered(t[name].text()), &known);
        if (!known || qualified)
            unsupported(statement, QStringLiteral("函数 %1()").arg(t[name].text()));
        const qsizetype close = matchingClose(t, i);
        if (close >= qsizetype(t.size()))
            unsupported(statement, t[name].text().toString() + QStringLiteral("( 缺少右括号"));
        if (wanted >= 0 && qsizetype(arguments(t, i, close).size()) != wanted)
            unsupported(statement, t[name].text().toString() + QStringLiteral("() 的参数个数"));
    }
}

bool isComparison(const SqlToken& t)
{
    if (t.kind != SqlToken::Punct)
        return false;
    const QStringView p = t.text();
    return p == u"=" || p == u"<" || p == u">" || p == u"<=" || p == u">=" || p == u"<>" || p == u"!=";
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

// Whether the select-list expression t[b..e) gives a date-time: a date-time column, GetDate(),
// or Max, Min, IsNull of one.
bool isDateExpression(const Tokens& t, qsizetype b, qsizetype e, const SchemaHints& hints)
{
    qsizetype first = b;
    while (first < e && !significant(t[first]))
        ++first;
    qsizetype last = e - 1;
    while (last >= first && !significant(t[last]))
        --last;
    if (first > last)
        return false;
    if (t[first].isPunct(u"(") && matchingClose(t, first, e) == last)
        return isDateExpression(t, first + 1, last, hints);
    if (t[first].kind == SqlToken::Word && punctAt(t, nextSig(t, first), u"(") &&
        matchingClose(t, nextSig(t, first), e) == last) {
        const qsizetype open = nextSig(t, first);
        if (t[first].isWord(u"getdate"))
            return true;
        if (t[first].isAnyWord({u"max", u"min", u"isnull", u"coalesce"})) {
            const auto args = arguments(t, open, last);
            return !args.empty() && isDateExpression(t, args[0].first, args[0].second, hints);
        }
        return false;
    }
    // a column, qualified or not
    for (qsizetype i = first; i <= last; ++i) {
        if (!significant(t[i]))
            return false;
        const bool expectWord = ((i - first) % 2) == 0;
        if (expectWord ? t[i].kind != SqlToken::Word : !t[i].isPunct(u"."))
            return false;
    }
    return t[last].kind == SqlToken::Word && hints.dateTimeColumns.contains(lowered(t[last].text()));
}

// The names of the result columns that the outermost select list computes as date-times.
QSet<QString> dateTimeNames(const Tokens& t, const SchemaHints& hints)
{
    QSet<QString> names;
    qsizetype i = nextSig(t, -1);
    if (!wordAt(t, i, u"select"))
        return names;
    i = nextSig(t, i);
    if (wordAt(t, i, u"distinct") || wordAt(t, i, u"all"))
        i = nextSig(t, i);
    if (wordAt(t, i, u"top")) {
        i = nextSig(t, i);
        if (punctAt(t, i, u"("))
            i = matchingClose(t, i);
        i = nextSig(t, i);
    }
    const qsizetype n = t.size();
    while (i < n) {
        // one item, up to a comma or FROM at this level
        qsizetype end = i;
        int depth = 0;
        for (; end < n; ++end) {
            if (t[end].isPunct(u"("))
                ++depth;
            else if (t[end].isPunct(u")"))
                --depth;
            if (depth == 0 &&
                (t[end].isPunct(u",") || t[end].isAnyWord({u"from", u"into"}) || t[end].isPunct(u";")))
                break;
            if (depth < 0)
                break;
        }
        const qsizetype last = prevSig(t, end);
        if (last >= i) {
            const qsizetype before = prevSig(t, last);
            QString name;
            qsizetype exprEnd = end;
            if (t[last].kind == SqlToken::Word && before >= i &&
                (t[before].isWord(u"as") || t[before].isPunct(u")") || t[before].kind == SqlToken::Word)) {
                name = lowered(t[last].text());
                exprEnd = t[before].isWord(u"as") ? before : last;
            } else if (t[last].kind == SqlToken::Word) {
                name = lowered(t[last].text());
            }
            if (!name.isEmpty() && isDateExpression(t, i, exprEnd, hints))
                names.insert(name);
        }
        if (end >= n || !t[end].isPunct(u","))
            break;
        i = end + 1;
    }
    return names;
}

// The rewrite of one statement for one backend, pass by pass. Every pass sees the whole
// statement, function arguments included.
class Rewriter
{
public:
    Rewriter(const BackendRules& rules, const SchemaHints& hints, const QString& statement, SqlArena& arena)
        : m_rules(rules), m_hints(hints), m_statement(statement), m_arena(arena)
    {
    }

    void run(Tokens& t)
    {
        // One look over the tokens decides which rewrites have anything to do.
        bool owner = false, functions = false, top = false, like = false, dates = false, brackets = false;
        int joins = 0;
        for (const SqlToken& tok : t) {
            if (tok.kind == SqlToken::String || tok.kind == SqlToken::Param) {
                dates = true;
            } else if (tok.kind == SqlToken::Word) {
                brackets = brackets || tok.bracketed;
                if (tok.isWord(u"dbo"))
                    owner = true;
                else if (tok.isAnyWord({u"getdate", u"left", u"right", u"isnull", u"len", u"substring"}))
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
            rewriteFunctions(t);
        orderByIdentity(t);
        if (top)
            rewriteTop(t);
        if (like)
            rewriteLike(t);
        if (dates && m_rules.datesAreText())
            rewriteDateLiterals(t);
        if (joins >= 2)
            parenthesizeNestedJoins(t);
        if (brackets)
            quoteBracketed(t);
    }

    // Values (Param tokens) compared with a date-time column.
    QSet<int> dateParams;

private:
    void stripOwner(Tokens& t);
    void rewriteFunctions(Tokens& t);
    void expandCalls(const Tokens& t, qsizetype b, qsizetype e, Tokens& out);
    void expandForm(const QString& form, const Tokens& t,
                    const std::vector<std::pair<qsizetype, qsizetype>>& args, Tokens& out);
    void orderByIdentity(Tokens& t);
    void rewriteTop(Tokens& t);
    void topLevel(const Tokens& t, qsizetype b, qsizetype e, Tokens& out);
    void rewriteLike(Tokens& t);
    void rewriteDateLiterals(Tokens& t);
    void parenthesizeNestedJoins(Tokens& t);
    void quoteBracketed(Tokens& t);

    const BackendRules& m_rules;
    const SchemaHints& m_hints;
    const QString& m_statement;
    SqlArena& m_arena;
    int m_wrapped = 0;
};

// "dbo.Bas_物料信息表" and "Lumra_EAP_DB.dbo.Bas_物料信息表" name the same table everywhere.
void Rewriter::stripOwner(Tokens& t)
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

// SQL Server functions become the backend's calls. The arguments keep their own tokens,
// comments and line ends included, and are rewritten like any other part of the statement.
void Rewriter::rewriteFunctions(Tokens& t)
{
    Tokens out;
    out.reserve(t.size() + 8);
    expandCalls(t, 0, t.size(), out);
    t.swap(out);
}

void Rewriter::expandCalls(const Tokens& t, qsizetype b, qsizetype e, Tokens& out)
{
    for (qsizetype i = b; i < e; ++i) {
        const SqlToken& tok = t[i];
        const qsizetype open = tok.kind == SqlToken::Word && !tok.bracketed ? nextSig(t, i) : e;
        if (open >= e || !t[open].isPunct(u"(") || keywordBeforeParen(tok)) {
            out.push_back(tok);
            continue;
        }
        const qsizetype close = matchingClose(t, open, e);
        if (close >= e) {
            out.push_back(tok);
            continue;
        }
        const auto args = arguments(t, open, close);
        const QString form = m_rules.functionForm(lowered(tok.text()), int(args.size()));
        if (form.isEmpty()) {
            out.push_back(tok);
            continue;
        }
        expandForm(form, t, args, out);
        i = close;
    }
}

void Rewriter::expandForm(const QString& form, const Tokens& t,
                          const std::vector<std::pair<qsizetype, qsizetype>>& args, Tokens& out)
{
    auto text = [&](qsizetype from, qsizetype to) {
        if (to <= from)
            return;
        const Tokens piece = lexSql(m_arena.keep(form.mid(from, to - from)));
        out.insert(out.end(), piece.begin(), piece.end());
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < form.size(); ++i) {
        if (form[i] != u'%' || !form[i + 1].isDigit())
            continue;
        text(start, i);
        const int n = form[i + 1].digitValue() - 1;
        // the argument as written (a comment in it keeps its line end), rewritten in turn
        if (n >= 0 && n < int(args.size()))
            expandCalls(t, args[size_t(n)].first, args[size_t(n)].second, out);
        start = i + 2;
        ++i;
    }
    text(start, form.size());
}

// SQL Server hands back the rows of a plain one-table SELECT in the order they were written,
// and readers rely on it; the other servers promise no order unless asked.
void Rewriter::orderByIdentity(Tokens& t)
{
    if (m_hints.identityTables.isEmpty())
        return;
    const qsizetype first = nextSig(t, -1);
    if (!wordAt(t, first, u"select"))
        return;
    int depth = 0;
    std::vector<bool> subSelect; // per open parenthesis: a sub-select starts there
    int inSubSelect = 0;
    qsizetype from = -1;
    for (qsizetype i = first; i < qsizetype(t.size()); ++i) {
        const SqlToken& tok = t[i];
        if (tok.isPunct(u"(")) {
            ++depth;
            subSelect.push_back(wordAt(t, nextSig(t, i), u"select"));
            inSubSelect += subSelect.back() ? 1 : 0;
            continue;
        }
        if (tok.isPunct(u")")) {
            --depth;
            if (!subSelect.empty()) {
                inSubSelect -= subSelect.back() ? 1 : 0;
                subSelect.pop_back();
            }
            continue;
        }
        if (tok.kind != SqlToken::Word)
            continue;
        // an aggregate anywhere in the select list, a function's argument included, makes
        // one row with no 序号 to order by
        if (from < 0 && inSubSelect == 0 && isAggregate(tok) && punctAt(t, nextSig(t, i), u"("))
            return;
        if (depth != 0)
            continue;
        if (tok.isAnyWord({u"order", u"group", u"distinct", u"union", u"join", u"having", u"into"}))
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
    t.push_back(space());
    t.push_back(word(u"ORDER BY 序号"));
    t.insert(t.end(), tail.begin(), tail.end());
}

// SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n at the end of the same
// parenthesised level, so a sub-select keeps its own limit. In a UNION each branch with a
// TOP of its own is limited on its own (as a sub-select), and an ORDER BY after the last
// branch stays with the whole union.
void Rewriter::rewriteTop(Tokens& t)
{
    Tokens out;
    out.reserve(t.size() + 8);
    topLevel(t, 0, t.size(), out);
    t.swap(out);
}

void Rewriter::topLevel(const Tokens& t, qsizetype b, qsizetype e, Tokens& out)
{
    // the level, with the levels inside it done first
    Tokens level;
    level.reserve(size_t(e - b));
    for (qsizetype i = b; i < e; ++i) {
        level.push_back(t[i]);
        if (t[i].isPunct(u"(")) {
            const qsizetype close = matchingClose(t, i, e);
            topLevel(t, i + 1, close, level);
            if (close < e)
                level.push_back(t[close]);
            i = close;
        }
    }
    const qsizetype n = level.size();
    struct Branch
    {
        qsizetype begin, end;
        qsizetype select = -1, top = -1, count = -1, after = -1; // TOP and its count
    };
    std::vector<Branch> branches;
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n) {
            if (level[i].isPunct(u"("))
                ++depth;
            else if (level[i].isPunct(u")"))
                --depth;
            if (depth != 0 || !level[i].isAnyWord({u"union", u"except", u"intersect"}))
                continue;
        }
        branches.push_back({start, i});
        if (i < n) {
            start = nextSig(level, i);
            if (start < n && level[start].isAnyWord({u"all", u"distinct"}))
                start = nextSig(level, start);
            start = qMin(start, n);
        }
    }
    bool any = false;
    for (Branch& br : branches) {
        depth = 0;
        for (qsizetype i = br.begin; i < br.end; ++i) {
            if (level[i].isPunct(u"("))
                ++depth;
            else if (level[i].isPunct(u")"))
                --depth;
            if (depth != 0 || level[i].kind != SqlToken::Word)
                continue;
            if (level[i].isAnyWord({u"update", u"delete"}) && wordAt(level, nextSig(level, i), u"top"))
                unsupported(m_statement, QStringLiteral("UPDATE/DELETE TOP"));
            if (!level[i].isWord(u"select"))
                continue;
            qsizetype j = nextSig(level, i);
            if (wordAt(level, j, u"distinct") || wordAt(level, j, u"all"))
                j = nextSig(level, j);
            if (wordAt(level, j, u"top")) {
                qsizetype k = nextSig(level, j);
                qsizetype count = -1;
                if (k < n && level[k].kind == SqlToken::Number) {
                    count = k;
                } else if (punctAt(level, k, u"(") && nextSig(level, k) < n &&
                           level[nextSig(level, k)].kind == SqlToken::Number &&
                           punctAt(level, nextSig(level, nextSig(level, k)), u")")) {
                    count = nextSig(level, k);
                    k = nextSig(level, count);
                } else {
                    unsupported(m_statement, QStringLiteral("TOP 后面不是数字"));
                }
                const qsizetype after = nextSig(level, k);
                if (wordAt(level, after, u"percent") || wordAt(level, after, u"with"))
                    unsupported(m_statement, QStringLiteral("TOP ... PERCENT / WITH TIES"));
                if (level[count].text().contains(QLatin1Char('.')) ||
                    level[count].text().contains(QLatin1Char('e'), Qt::CaseInsensitive))
                    unsupported(m_statement, QStringLiteral("TOP 后面不是整数"));
                br.select = i;
                br.top = j;
                br.count = count;
                br.after = k; // last token of the TOP clause
                any = true;
            }
            break; // the branch's own SELECT
        }
    }
    if (!any) {
        out.insert(out.end(), level.begin(), level.end());
        return;
    }
    auto emitLimit = [&](Tokens& to, const SqlToken& count) {
        to.push_back(space());
        to.push_back(word(u"LIMIT"));
        to.push_back(space());
        to.push_back(count);
    };
    // copies [from, to) of the level without its TOP clause
    auto copyWithoutTop = [&](Tokens& to, const Branch& br, qsizetype from, qsizetype end) {
        for (qsizetype i = from; i < end; ++i) {
            if (i == br.top) {
                i = br.after;
                if (i + 1 < end && level[i + 1].kind == SqlToken::Space)
                    ++i; // and the blank after it
                continue;
            }
            to.push_back(level[i]);
        }
    };
    if (branches.size() == 1) {
        const Branch& br = branches.front();
        qsizetype last = n;
        while (last > 0 && (!significant(level[last - 1]) || level[last - 1].isPunct(u";")))
            --last;
        copyWithoutTop(out, br, 0, last);
        emitLimit(out, level[br.count]);
        out.insert(out.end(), level.begin() + last, level.end());
        return;
    }
    // the ORDER BY after the last branch orders the whole union
    Branch& lastBranch = branches.back();
    qsizetype orderBy = lastBranch.end;
    depth = 0;
    for (qsizetype i = lastBranch.begin; i < lastBranch.end; ++i) {
        if (level[i].isPunct(u"("))
            ++depth;
        else if (level[i].isPunct(u")"))
            --depth;
        else if (depth == 0 && level[i].isWord(u"order") && wordAt(level, nextSig(level, i), u"by")) {
            orderBy = i;
            break;
        }
    }
    if (orderBy == lastBranch.end) {
        while (orderBy > lastBranch.begin &&
               (!significant(level[orderBy - 1]) || level[orderBy - 1].isPunct(u";")))
            --orderBy;
    }
    lastBranch.end = orderBy;
    qsizetype copied = 0;
    for (const Branch& br : branches) {
        out.insert(out.end(), level.begin() + copied, level.begin() + br.begin); // UNION [ALL]
        if (br.top < 0) {
            out.insert(out.end(), level.begin() + br.begin, level.begin() + br.end);
        } else {
            qsizetype end = br.end;
            while (end > br.select && !significant(level[end - 1]))
                --end;
            out.insert(out.end(), level.begin() + br.begin, level.begin() + br.select);
            for (QStringView w : {u"SELECT", u" ", u"*", u" ", u"FROM", u" ", u"("})
                out.push_back(w == u" "                ? space()
                              : w == u"*" || w == u"(" ? SqlToken::make(SqlToken::Punct, w)
                                                       : word(w));
            copyWithoutTop(out, br, br.select, end);
            emitLimit(out, level[br.count]);
            out.push_back(SqlToken::make(SqlToken::Punct, u")"));
            out.push_back(space());
            out.push_back(word(u"AS"));
            out.push_back(space());
            out.push_back(word(m_arena.keep(QStringLiteral("erp_top%1").arg(++m_wrapped))));
            out.insert(out.end(), level.begin() + end, level.begin() + br.end);
        }
        copied = br.end;
    }
    out.insert(out.end(), level.begin() + copied, level.end());
}

// SQL Server's usual collation compares without case; PostgreSQL's LIKE does not.
void Rewriter::rewriteLike(Tokens& t)
{
    const QString like = m_rules.caseBlindLike();
    if (like.compare(u"like", Qt::CaseInsensitive) == 0)
        return;
    const QStringView kept = m_arena.keep(like);
    for (SqlToken& tok : t)
        if (tok.isWord(u"like"))
            tok.setText(kept);
}

// Date-times held as text 'yyyy-MM-dd HH:mm:ss'. SQL Server reads '2026-12-12' next to a
// date-time as midnight of that day; writing the literal out in full keeps that meaning
// under a text comparison ("<= '2026-12-12'" still takes a document dated that day). A value
// bound in that place is written out the same way when it is bound.
void Rewriter::rewriteDateLiterals(Tokens& t)
{
    if (m_hints.dateTimeColumns.isEmpty())
        return;
    auto isDateColumn = [&](qsizetype i) {
        return i >= 0 && i < qsizetype(t.size()) && t[i].kind == SqlToken::Word &&
               m_hints.dateTimeColumns.contains(lowered(t[i].text()));
    };
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        const bool param = t[i].kind == SqlToken::Param;
        // quick test before the pattern: '2026-1-5' to '2026-12-12'
        if (!param && (t[i].kind != SqlToken::String || t[i].text().size() < 10 || t[i].text().size() > 12 ||
                       !t[i].text()[1].isDigit()))
            continue;
        QString full;
        if (!param && !Dialect::expandDate(t[i].text().mid(1, t[i].text().size() - 2), &full))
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
        if (!dated)
            continue;
        if (param)
            dateParams.insert(t[i].param);
        else
            t[i].setText(m_arena.keep(QLatin1Char('\'') + full + QLatin1Char('\'')));
    }
}

void Rewriter::parenthesizeNestedJoins(Tokens& t)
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

// A [bracketed] name keeps its quoting, so a reserved word or a blank in it stays one name.
void Rewriter::quoteBracketed(Tokens& t)
{
    for (SqlToken& tok : t)
        if (tok.kind == SqlToken::Word && tok.bracketed) {
            tok.setText(m_arena.keep(m_rules.quotedName(tok.text())));
            tok.bracketed = false;
        }
}

// The text of a complete string literal, or false when it is not closed.
bool stringValue(QStringView literal, QString* value)
{
    if (literal.size() < 2 || literal.back() != u'\'')
        return false;
    const QStringView inner = literal.sliced(1, literal.size() - 2);
    if (!inner.contains(u'\'')) { // mostly: a number, a name, a date
        *value = inner.toString();
        return true;
    }
    QString out;
    out.reserve(literal.size() - 2);
    for (qsizetype i = 1; i < literal.size() - 1; ++i) {
        if (literal[i] == u'\'') {
            if (i + 1 >= literal.size() - 1 || literal[i + 1] != u'\'')
                return false; // the literal ended before its last character
            ++i;
        }
        out += literal[i];
    }
    *value = out;
    return true;
}

bool isTypeName(const SqlToken& t)
{
    return t.isAnyWord({u"varchar", u"nvarchar", u"char", u"nchar", u"decimal", u"numeric", u"float",
                        u"varbinary", u"binary", u"datetime2", u"time"});
}

// A literal that stands where any value may stand: after an operator, an opening parenthesis,
// a comma or a keyword that starts an expression. A string right after a name is a column
// alias, and the text after ESCAPE or a type's length belongs to the statement's shape.
bool inValuePosition(const Tokens& t, qsizetype i)
{
    const qsizetype p = prevSig(t, i);
    if (p < 0)
        return false;
    const SqlToken& prev = t[p];
    if (prev.kind == SqlToken::Punct)
        return !prev.isPunct(u")") && !prev.isPunct(u".") && !prev.isPunct(u";") && !prev.isPunct(u"?");
    return prev.isAnyWord({u"select", u"where", u"and", u"or", u"not", u"when", u"then", u"else", u"like",
                           u"between", u"case", u"on", u"having"});
}

constexpr int kMaxCompiled = 2000;

// The statement with each string literal (its quotes included) written as one \x01, and the
// literals in the order they stand, as the lexer reads them. False where a quote may stand
// outside a literal (a [name], a comment) or the text holds a NUL or the marker itself: such
// a statement goes the lexer's way.
bool skeletonOf(const QString& statement, QString* skeleton, std::vector<QStringView>* literals)
{
    const char16_t* s = reinterpret_cast<const char16_t*>(statement.utf16());
    const qsizetype n = statement.size();
    skeleton->reserve(n);
    qsizetype i = 0, from = 0;
    while (i < n) {
        const char16_t c = s[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    closed = true;
                    break;
                }
                if (s[j] == 0)
                    return false;
                ++j;
            }
            if (!closed)
                return false;
            skeleton->append(QStringView(s + from, i - from));
            skeleton->append(QChar(1));
            literals->push_back(QStringView(s + i, j - i));
            i = from = j;
            continue;
        }
        if (c == 0 || c == 1 || c == u'[' || (c == u'-' && i + 1 < n && s[i + 1] == u'-') ||
            (c == u'/' && i + 1 < n && s[i + 1] == u'*'))
            return false;
        ++i;
    }
    skeleton->append(QStringView(s + from, n - from));
    return true;
}

} // namespace

QString Dialect::translate(const QString& statement) const
{
    checkText(statement);
    Tokens t = lexSql(statement);
    checkSupported(t, statement);
    if (!m_rules->rewrites())
        return statement;
    SqlArena arena;
    Rewriter(*m_rules, m_hints, statement, arena).run(t);
    return joinSql(t);
}

void Dialect::keepText(const QString& statement, const std::shared_ptr<const CompiledStatement>& compiled,
                       qsizetype parameters, const QVariantList& values,
                       const std::vector<qsizetype>& callerSlots) const
{
    if (m_byText.size() >= kMaxCompiled)
        m_byText.clear();
    ByText known{compiled, parameters, {}, {}};
    // where every value is the caller's, in order, the caller's values are taken as they are
    if (callerSlots.size() != size_t(values.size())) {
        known.values = values;
        for (const qsizetype slot : callerSlots)
            known.values[slot] = QVariant();
        known.callerSlots = callerSlots;
    }
    m_byText.insert(statement, std::move(known));
}

std::shared_ptr<const CompiledStatement>
Dialect::compile(const QString& statement, const QVariantList& params, QVariantList* values) const
{
    // The same text compiles the same every time: the program's appends and updates send the
    // same text for every row, their own literals included. A text that quotes its values and
    // binds none (a key lookup of the older windows) is never kept by its text, and is not
    // looked for there: a lookup of each of a thousand materials would push the program's own
    // statements out.
    const bool byText = !params.isEmpty() || !statement.contains(u'\'');
    if (const auto it = byText ? m_byText.constFind(statement) : m_byText.constEnd();
        it != m_byText.constEnd() && it->parameters == params.size()) {
        if (it->values.isEmpty()) {
            *values = params;
        } else {
            *values = it->values;
            for (size_t i = 0; i < it->callerSlots.size(); ++i)
                (*values)[it->callerSlots[i]] = params[qsizetype(i)];
        }
        return it->compiled;
    }
    // A statement of a shape seen before with other literals: they are read off its text.
    // The skeleton and the literals are made in buffers kept from statement to statement.
    QString& skeleton = m_skeleton;
    std::vector<QStringView>& literals = m_literals;
    skeleton.resize(0);
    literals.clear();
    const bool skeletal = skeletonOf(statement, &skeleton, &literals);
    if (skeletal) {
        const auto it = m_bySkeleton.constFind(skeleton);
        if (it != m_bySkeleton.constEnd() && it->parameters == params.size() &&
            it->literals == qsizetype(literals.size()) &&
            std::all_of(it->kept.begin(), it->kept.end(),
                        [&](const auto& kept) { return literals[size_t(kept.first)] == kept.second; })) {
            QVariantList out = it->values;
            bool read = true;
            for (const auto& [literal, slot] : it->literalSlots) {
                QString value;
                if (!stringValue(literals[size_t(literal)], &value)) {
                    read = false;
                    break;
                }
                out[slot] = std::move(value);
            }
            if (read) {
                for (size_t i = 0; i < it->callerSlots.size(); ++i)
                    out[it->callerSlots[i]] = params[qsizetype(i)];
                *values = std::move(out);
                // The next time the text is found by its text: at once where it has no literal
                // of its own to read (a line's update, sent for every line), else once it comes
                // again (a flag set with the same literal for every line).
                bool keep = byText && it->literalSlots.empty();
                if (byText && !keep) {
                    size_t hash = size_t(quintptr(it->compiled.get()));
                    for (const auto& [literal, slot] : it->literalSlots)
                        hash = qHash(literals[size_t(literal)], hash);
                    size_t& seen = m_seenOnce[hash % m_seenOnce.size()];
                    keep = seen == hash;
                    seen = hash;
                }
                if (keep)
                    keepText(statement, it->compiled, params.size(), *values, it->callerSlots);
                return it->compiled;
            }
        }
    }

    checkText(statement);
    Tokens t = lexSql(statement);
    const qsizetype first = nextSig(t, -1);
    const bool dml =
        first < qsizetype(t.size()) && t[first].isAnyWord({u"select", u"insert", u"update", u"delete"});
    const bool lift = dml && m_rules->rewrites() && m_rules->bindsLiterals();

    // The shape of the statement: its text with every value taken out. Statements of one
    // shape share their compiled form, whatever values they carry.
    QString key;
    key.reserve(statement.size() + 8);
    std::vector<char> kinds; // per value: '?' the caller's, 's' text, 'i' 'b' 'd' numbers
    values->clear();
    qsizetype caller = 0;
    struct Level
    {
        bool byList = false;   // ORDER BY / GROUP BY: a number there is a column position
        bool typeArgs = false; // varchar(20): a number there is part of the type
    };
    std::vector<Level> levels(1);
    qsizetype literal = 0; // the place of a string literal among the statement's literals
    std::vector<std::pair<qsizetype, qsizetype>> literalSlots;
    std::vector<std::pair<qsizetype, QString>> keptLiterals;
    for (qsizetype i = 0; i < qsizetype(t.size()); ++i) {
        SqlToken& tok = t[i];
        switch (tok.kind) {
        case SqlToken::Space:
            key += QLatin1Char(' ');
            continue;
        case SqlToken::Comment:
            key += QLatin1Char(' ');
            if (m_rules->rewrites())
                tok = space(); // a comment means nothing to the server; a quote in it would
                               // confuse the placeholder numbering of the driver
            continue;
        case SqlToken::Punct:
            if (tok.isPunct(u"(")) {
                Level l;
                const qsizetype p = prevSig(t, i);
                l.typeArgs = p >= 0 && isTypeName(t[p]);
                levels.push_back(l);
            } else if (tok.isPunct(u")")) {
                if (levels.size() > 1)
                    levels.pop_back();
            } else if (tok.isPunct(u"?")) {
                if (caller >= params.size())
                    throw Error(Error::Kind::Statement, statement, QStringLiteral("语句中的 ? 多于给出的值"));
                tok.kind = SqlToken::Param;
                tok.param = int(values->size());
                values->append(params[caller++]);
                kinds.push_back('?');
                key += QLatin1Char('?');
                continue;
            }
            key += tok.text();
            continue;
        case SqlToken::Word:
            if (tok.isWord(u"by") &&
                (wordAt(t, prevSig(t, i), u"order") || wordAt(t, prevSig(t, i), u"group")))
                levels.back().byList = true;
            else if (tok.isAnyWord({u"select", u"from", u"where", u"having", u"union", u"except",
                                    u"intersect", u"set", u"values", u"on", u"into", u"limit"}))
                levels.back().byList = false;
            if (tok.bracketed) {
                key += QLatin1Char('[');
                key += tok.text();
                key += QLatin1Char(']');
            } else {
                key += tok.text();
            }
            continue;
        case SqlToken::String: {
            QString value;
            const qsizetype place = literal++;
            if (lift && inValuePosition(t, i) && stringValue(tok.text(), &value)) {
                tok.kind = SqlToken::Param;
                tok.param = int(values->size());
                literalSlots.emplace_back(place, values->size());
                values->append(value);
                kinds.push_back('s');
                key += QStringLiteral("\x01s");
                continue;
            }
            keptLiterals.emplace_back(place, tok.text().toString());
            key += tok.text();
            continue;
        }
        case SqlToken::Number: {
            const qsizetype p = prevSig(t, i);
            const bool count =
                wordAt(t, p, u"top") || (punctAt(t, p, u"(") && wordAt(t, prevSig(t, p), u"top"));
            if (lift && !count && !levels.back().byList && !levels.back().typeArgs && inValuePosition(t, i)) {
                const QString text = tok.text().toString();
                char kind = 'd';
                QVariant value;
                bool integral = false;
                const qlonglong n = text.toLongLong(&integral);
                if (integral) {
                    kind = n <= INT_MAX ? 'i' : 'b';
                    value = n;
                } else {
                    value = text.toDouble();
                }
                tok.kind = SqlToken::Param;
                tok.param = int(values->size());
                values->append(value);
                kinds.push_back(kind);
                key += QLatin1Char('\x01');
                key += QLatin1Char(kind);
                continue;
            }
            key += tok.text();
            continue;
        }
        case SqlToken::Param:
            break;
        }
    }
    if (caller != params.size())
        throw Error(Error::Kind::Statement, statement, QStringLiteral("给出的值多于语句中的 ?"));

    auto remember = [&](const std::shared_ptr<const CompiledStatement>& compiled) {
        // A text is kept from its second sighting on. A save sends its appends and flags with
        // the same text again and again; a key lookup quotes a new value each time and never
        // does, and keeping each of those would cost more than lexing it.
        if (!byText)
            return;
        const size_t hash = qHash(statement, 0);
        size_t& seen = m_seenOnce[hash % m_seenOnce.size()];
        if (seen != hash) {
            seen = hash;
            return;
        }
        std::vector<qsizetype> callerSlots;
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == '?')
                callerSlots.push_back(qsizetype(i));
        keepText(statement, compiled, params.size(), *values, callerSlots);
    };
    auto rememberShape = [&](const std::shared_ptr<const CompiledStatement>& compiled) {
        if (!skeletal || literal != qsizetype(literals.size()))
            return;
        if (m_bySkeleton.size() >= kMaxCompiled)
            m_bySkeleton.clear();
        BySkeleton known{compiled, literal, params.size(), *values, literalSlots, {}, keptLiterals};
        for (const auto& [place, slot] : literalSlots)
            known.values[slot] = QVariant();
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == '?') {
                known.values[qsizetype(i)] = QVariant();
                known.callerSlots.push_back(qsizetype(i));
            }
        m_bySkeleton.insert(skeleton, std::move(known));
    };
    if (auto it = m_compiled.constFind(key); it != m_compiled.constEnd()) {
        remember(*it);
        rememberShape(*it);
        return *it;
    }

    checkSupported(t, statement);
    auto compiled = std::make_shared<CompiledStatement>();
    compiled->reads = wordAt(t, first, u"select");
    compiled->prepared = dml;
    if (!m_rules->rewrites()) {
        compiled->sql = statement;
        for (const SqlToken& tok : t)
            if (tok.kind == SqlToken::Param)
                compiled->values.push_back({tok.param, false});
    } else {
        if (m_rules->datesAreText())
            compiled->dateTimeNames = dateTimeNames(t, m_hints);
        SqlArena arena;
        Rewriter rewriter(*m_rules, m_hints, statement, arena);
        rewriter.run(t);
        for (SqlToken& tok : t) {
            if (tok.kind != SqlToken::Param)
                continue;
            const char kind = kinds[size_t(tok.param)];
            if (kind == 'i' || kind == 'b' || kind == 'd')
                tok.setText(arena.keep(m_rules->numberParameter(kind == 'i'   ? NumberKind::Integer
                                                                : kind == 'b' ? NumberKind::BigInteger
                                                                              : NumberKind::Decimal)));
            else
                tok.setText(u"?");
            compiled->values.push_back({tok.param, rewriter.dateParams.contains(tok.param)});
        }
        compiled->sql = joinSql(t);
    }
    if (m_compiled.size() >= kMaxCompiled)
        m_compiled.clear();
    m_compiled.insert(key, compiled);
    remember(compiled);
    rememberShape(compiled);
    return compiled;
}

bool Dialect::expandDate(QStringView s, QString* full)
{
    const qsizetype n = s.size();
    if (n < 8 || n > 10 || s[4] != u'-')
        return false;
    const qsizetype dash = s.indexOf(u'-', 5);
    if (dash < 6 || dash > 7)
        return false;
    const int y = decimalDigits(s.data(), 4);
    const int m = decimalDigits(s.data() + 5, dash - 5);
    const int d = decimalDigits(s.data() + dash + 1, n - dash - 1);
    if (y < 0 || m < 0 || d < 0 || n - dash - 1 < 1 || n - dash - 1 > 2)
        return false;
    *full = QStringLiteral("%1-%2-%3 00:00:00")
                .arg(y, 4, 10, QLatin1Char('0'))
                .arg(m, 2, 10, QLatin1Char('0'))
                .arg(d, 2, 10, QLatin1Char('0'));
    return true;
}

MaintenanceStatement Dialect::maintenance(const QString& statement)
{
    // Nearly every statement is no maintenance order; its first word tells without a lexer,
    // and its first letter mostly does.
    qsizetype start = 0;
    while (start < statement.size() && statement[start].isSpace())
        ++start;
    const char16_t first = start < statement.size() ? char16_t(statement[start].unicode() | 0x20) : u'\0';
    if (first != u'b' && first != u'r' && first != u'd')
        return {};
    const QStringView head = QStringView(statement).trimmed();
    if (!head.startsWith(u"backup", Qt::CaseInsensitive) &&
        !head.startsWith(u"restore", Qt::CaseInsensitive) && !head.startsWith(u"dbcc", Qt::CaseInsensitive))
        return {};
    const Tokens all = lexSql(statement);
    Tokens t;
    for (const SqlToken& tok : all)
        if (significant(tok))
            t.push_back(tok);
    MaintenanceStatement m;
    auto literal = [](const SqlToken& tok) {
        QString value;
        stringValue(tok.text(), &value);
        return value;
    };
    auto findDisk = [&](qsizetype from) {
        for (qsizetype i = from; i + 2 < qsizetype(t.size()); ++i)
            if (t[i].isWord(u"disk") && t[i + 1].isPunct(u"=") && t[i + 2].kind == SqlToken::String)
                return literal(t[i + 2]);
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
            m.database = t[3].kind == SqlToken::String ? literal(t[3]) : t[3].text().toString();
    }
    return m;
}

} // namespace db
