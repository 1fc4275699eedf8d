// Hostile typing in every window: quotes, wildcards, comment starters, characters outside
// GBK and text one longer than a box takes, and in number boxes what no number parser should
// take at face value. Every window of the menu, and every other window the program
// registers (the views and lists those open), is opened through the main window as the
// administrator on an installed database; each string goes into every box the user can type
// into, then the window's own commands run: 新建, Enter in every box, the query commands and
// 保存. No database error may reach the user, and the database afterwards may differ from the
// same run with plain text only where the typed text is kept, which must be the text exactly
// (cut to the box's length), in the log text too.
//
// The second pass fills each window of the registry of writing actions as its save needs, with
// valid codes and lines, and types the strings only into its free-text boxes and cells, so that
// the saves really carry them.
//
// The locale is the process's own, as a workstation's (LANG / LC_ALL): the test command runs it
// under zh_CN.UTF-8 and again under de_DE.UTF-8, whose decimal comma makes 1,5 a number; the C
// locale counts as Chinese, as the client takes it. ERP_PROBE_FULL=1 runs every string; without
// it (the test command, under the sanitizers) a cut of the table: the statement-breaking text
// with its quotes, a backslash before a quote, text outside GBK, the overlong text and three
// number forms.

#include "app/AppModule.h"
#include "app/MainForm.h"
#include "app/MenuTable.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowRegistry.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "tests/MessageRecorder.h"
#include "tests/TestDatabase.h"
#include "tests/WritingActions.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QDialog>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

enum class Kind
{
    Text,    // text boxes take it; number and date boxes a plain number / their default
    Number,  // number and date boxes take it; text boxes their plain token
    Overlong // each text box one character more than it takes
};

struct Probe
{
    const char* name;
    QString text;
    Kind kind;
    bool inCut; // part of the table the test command runs
};

QList<Probe> probeTable()
{
    return {
        {"quote", QStringLiteral("'"), Kind::Text, false},
        {"two quotes", QStringLiteral("''"), Kind::Text, false},
        {"statement", QStringLiteral("O'Neil'); Delete From Bas_机构信息表;--"), Kind::Text, true},
        {"percent", QStringLiteral("%"), Kind::Text, false},
        {"underscore", QStringLiteral("_"), Kind::Text, false},
        {"backslash", QStringLiteral("\\"), Kind::Text, false},
        {"backslash quote", QStringLiteral("\\'"), Kind::Text, true},
        {"dollar quote", QStringLiteral("$$"), Kind::Text, false},
        {"brackets", QStringLiteral("[a]"), Kind::Text, false},
        {"comment", QStringLiteral("--"), Kind::Text, false},
        {"block comment", QStringLiteral("/*"), Kind::Text, false},
        {"full-width quote", QStringLiteral("＇“"), Kind::Text, false},
        {"emoji", QStringLiteral("😀"), Kind::Text, false},
        {"outside GBK", QStringLiteral("𠮷"), Kind::Text, true},
        {"overlong", QString(), Kind::Overlong, true},
        {"1e309", QStringLiteral("1e309"), Kind::Number, true},
        {"NaN", QStringLiteral("NaN"), Kind::Number, true},
        {"-0", QStringLiteral("-0"), Kind::Number, false},
        {"full-width digits", QStringLiteral("１２３"), Kind::Number, false},
        {"decimal comma", QStringLiteral("1,5"), Kind::Number, true},
    };
}

// The process's locale, as the client takes it: a workstation without one (the C locale) is
// Chinese.
void useProcessLocale()
{
    static const bool once = [] {
        if (QLocale::system().language() == QLocale::C)
            QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        std::printf("[ probe    ] locale %s (decimal point '%s')\n", qPrintable(QLocale().name()),
                    qPrintable(QLocale().decimalPoint()));
        return true;
    }();
    Q_UNUSED(once);
}

bool fullRun()
{
    return qEnvironmentVariableIntValue("ERP_PROBE_FULL") != 0;
}

// A window to probe: a menu item, or a registered window no menu item opens.
struct Target
{
    int menuIndex = -1;
    QString component;
    QString label() const
    {
        return menuIndex >= 0 ? app::mainMenu()[menuIndex].caption + QLatin1Char('/') + component : component;
    }
};

QList<Target> targets()
{
    static const bool registered = (app::registerModules(), true);
    Q_UNUSED(registered);
    QList<Target> out;
    QSet<QString> inMenu;
    const QList<app::MenuEntry>& menu = app::mainMenu();
    for (int i = 0; i < menu.size(); ++i) {
        const app::MenuEntry& e = menu[i];
        if (e.action != app::MenuEntry::Action::OpenWindow || e.disabled || e.component.isEmpty())
            continue;
        out.append({i, e.component});
        inMenu.insert(e.component);
    }
    for (const QString& c : core::registeredWindows())
        if (!inMenu.contains(c))
            out.append({-1, c});
    return out;
}

// The caption a window no menu item opens gets: that of the menu item whose window has the
// same subject (Lib_ShowInLibNoteForm is opened from Lib_FindInLibNoteForm), which is the
// caption the main window hands on to a row's window and the function its rights are read for.
QString captionFor(const QString& component)
{
    static const QRegularExpression verbs(
        QStringLiteral("^[A-Za-z]+_(Enter|Find|Show|List|Sure|Init|Alter|Set|Edit|Select|Give)?"));
    QString subject = component;
    subject.remove(verbs);
    const QString prefix = component.section(QLatin1Char('_'), 0, 0);
    QString fallback;
    for (const app::MenuEntry& e : app::mainMenu()) {
        if (e.component.isEmpty())
            continue;
        QString other = e.component;
        other.remove(verbs);
        if (other == subject)
            return e.caption;
        if (fallback.isEmpty() && e.component.startsWith(prefix + QLatin1Char('_')))
            fallback = e.caption;
    }
    return fallback.isEmpty() ? component : fallback;
}

QString normalized(QString text)
{
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1Char(' '));
    return text;
}

bool isDbError(test::MessageRecorder::Entry e, const QStringList& typed = {})
{
    // The settings file beside the program is named Database.bin; saying it cannot be written
    // is no database error.
    e.text.remove(QStringLiteral("Database.bin"));
    // A refusal may quote what was typed; the typed text is no sign of a database error.
    for (const QString& t : typed)
        if (!t.isEmpty())
            e.text.remove(t);
    static const QStringList marks{
        QStringLiteral("因为通讯质量问题"), QStringLiteral("syntax"),
        QStringLiteral("ERROR:"),           QStringLiteral("unrecognized token"),
        QStringLiteral("no such"),          QStringLiteral("value too long"),
        QStringLiteral("invalid input"),    QStringLiteral("unterminated"),
        QStringLiteral("near \""),          QStringLiteral("SQL"),
        QStringLiteral("Select "),          QStringLiteral("Insert "),
        QStringLiteral("Update "),          QStringLiteral("Delete "),
        QStringLiteral("out of range"),     QStringLiteral("character with byte sequence"),
        QStringLiteral("database")};
    for (const QString& m : marks)
        if (e.text.contains(m, Qt::CaseInsensitive) || e.title.contains(m, Qt::CaseInsensitive))
            return true;
    return false;
}

// Every table's rows as text, each table's rows sorted.
using Dump = QMap<QString, QStringList>;

Dump dump(db::Connection& c)
{
    Dump out;
    for (const QString& table : c.tables()) {
        const db::RowSet rows = c.query(QStringLiteral("Select * From ") + table);
        QStringList lines;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < rows.columnCount(); ++col) {
                const QVariant& v = rows.value(r, col);
                cells << (v.isNull()                            ? QStringLiteral("<null>")
                          : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                : v.toString());
            }
            lines << cells.join(QChar(0x1f));
        }
        lines.sort();
        out.insert(table, lines);
    }
    return out;
}

QString describeDifference(const Dump& expected, const Dump& actual)
{
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QStringList& a = actual.value(it.key());
        if (a == it.value())
            continue;
        const QSet<QString> e(it.value().cbegin(), it.value().cend());
        const QSet<QString> g(a.cbegin(), a.cend());
        for (const QString& line : e - g)
            out << it.key() + QStringLiteral(" expected: ") +
                       QString(line).replace(QChar(0x1f), QLatin1Char('|'));
        for (const QString& line : g - e)
            out << it.key() + QStringLiteral(" found:    ") +
                       QString(line).replace(QChar(0x1f), QLatin1Char('|'));
    }
    while (out.size() > 12)
        out.removeLast();
    return out.join(QLatin1Char('\n'));
}

// A box the probe types into.
struct Box
{
    QPointer<QWidget> widget;
    QLineEdit* line = nullptr; // the line edit typed into, if it is one
    bool numeric = false;      // a number or a date box
    int limit = -1;            // characters the box takes (-1: no limit)
};

bool hasNumberValidator(const QLineEdit* e)
{
    const QValidator* v = e->validator();
    return qobject_cast<const QDoubleValidator*>(v) || qobject_cast<const QIntValidator*>(v);
}

QList<Box> boxesOf(QWidget* window)
{
    QList<Box> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (e->isReadOnly())
                continue;
            QWidget* parent = e->parentWidget();
            if (qobject_cast<QAbstractItemView*>(parent) ||
                (parent && qobject_cast<QAbstractItemView*>(parent->parentWidget())))
                continue; // a grid's editor, typed into cell by cell
            Box b;
            b.widget = e;
            b.line = e;
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(parent)) {
                if (spin->isReadOnly())
                    continue;
                b.numeric = true;
            } else if (auto* combo = qobject_cast<QComboBox*>(parent); combo && !combo->isEditable()) {
                continue;
            } else {
                b.numeric = hasNumberValidator(e) || e->inherits("core::DateBox");
            }
            b.limit = e->maxLength() < 32767 ? e->maxLength() : -1;
            out << b;
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly()) {
            out << Box{p, nullptr, false, -1};
        } else if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly()) {
            out << Box{t, nullptr, false, -1};
        }
    }
    return out;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Commands of a window by caption, each once (a toolbar button and its action are one).
QList<QObject*> commands(QWidget* window, const QStringList& captions)
{
    QList<QObject*> out;
    for (QAction* a : window->findChildren<QAction*>())
        if (captions.contains(normalized(a->text())) && !a->menu())
            out << a;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || !captions.contains(normalized(b->text())))
            continue;
        if (auto* tb = qobject_cast<QToolButton*>(b); tb && tb->defaultAction())
            continue;
        out << b;
    }
    return out;
}

void run(const QList<QObject*>& list)
{
    for (const QPointer<QObject> o : list) {
        if (auto* a = qobject_cast<QAction*>(o.data())) {
            if (a->isEnabled())
                a->trigger();
        } else if (auto* b = qobject_cast<QAbstractButton*>(o.data())) {
            if (b->isEnabled() && b->isVisible())
                b->click();
        }
        settle();
    }
}

// What one pass through a window left behind.
struct Outcome
{
    Dump before;
    Dump after;
    QList<test::MessageRecorder::Entry> messages;
    QStringList typed;       // the boxes typed into, for the report
    QMap<int, QString> kept; // box number -> the text the box kept
};

class InjectionProbe : public ::testing::TestWithParam<std::tuple<db::Backend, int>>
{
protected:
    db::Backend backend() const { return std::get<0>(GetParam()); }
    const Target& target() const
    {
        static const QList<Target> all = targets();
        return all[std::get<1>(GetParam())];
    }

    // One pass on a fresh installed database: the window opened through the main window,
    // probe (or plain text where probe is null) typed, the commands run.
    Outcome pass(const Probe* probe);
};

// Plain text unique to a box even where the box keeps only its first two characters.
QString plainToken(int box)
{
    return QString(QChar(0x0436 + box / 26)) + QChar(u'a' + box % 26) + QStringLiteral("q9x");
}

Outcome InjectionProbe::pass(const Probe* probe)
{
    Outcome out;
    test::TestDatabase database(backend(), test::TestDatabase::Content::Installed);
    db::Connection connection;
    connection.open(database.settings());
    db::Connection::setMain(&connection);
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    test::MessageRecorder recorder;
    core::MessageService::install(&recorder);
    out.before = dump(connection);

    const QSet<QWidget*> topLevelsBefore = [] {
        const QWidgetList l = QApplication::topLevelWidgets();
        return QSet<QWidget*>(l.cbegin(), l.cend());
    }();
    // A dialog a command opens (a pick list, a chooser) is dismissed as soon as it shows: the
    // probe runs unattended.
    QTimer dismiss;
    dismiss.setInterval(30);
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
            else
                modal->close();
        }
    });
    dismiss.start();

    QTemporaryDir programDirectory;
    {
        app::MainForm form(programDirectory.path());
        form.resize(1200, 800);
        form.show();
        (void)QTest::qWaitForWindowActive(&form);
        form.updateStatusBar();
        QWidget* window = nullptr;
        if (target().menuIndex >= 0) {
            window = form.openFunction(app::mainMenu()[target().menuIndex]);
        } else {
            window = form.openWindow(target().component, captionFor(target().component), false, {}, {}, true);
        }
        settle();
        if (window) {
            QPointer<QWidget> guard(window);
            run(commands(window, {QStringLiteral("新建")}));
            int index = 0;
            const QList<Box> boxes = guard ? boxesOf(window) : QList<Box>{};
            for (const Box& b : boxes) {
                const QString token = plainToken(index++);
                if (!b.widget)
                    continue;
                QString text;
                if (b.numeric) {
                    if (probe && probe->kind == Kind::Number)
                        text = probe->text;
                    else if (b.widget->inherits("core::DateBox"))
                        continue; // keeps the date it shows
                    else
                        text = QStringLiteral("1");
                } else if (probe && probe->kind == Kind::Text) {
                    text = probe->text;
                } else if (probe && probe->kind == Kind::Overlong) {
                    // One more than the box takes; a box without a limit gets more than any
                    // column holds.
                    text = QString(b.limit >= 0 ? b.limit + 1 : 300, QChar(0x957f));
                } else {
                    text = token;
                }
                b.widget->setFocus();
                if (b.line) {
                    b.line->selectAll();
                    b.line->insert(text);
                    if (!b.numeric)
                        out.kept.insert(index - 1, b.line->text());
                } else if (auto* p = qobject_cast<QPlainTextEdit*>(b.widget.data())) {
                    p->selectAll();
                    p->insertPlainText(text);
                    out.kept.insert(index - 1, p->toPlainText());
                } else if (auto* t = qobject_cast<QTextEdit*>(b.widget.data())) {
                    t->selectAll();
                    t->insertPlainText(text);
                    out.kept.insert(index - 1, t->toPlainText());
                }
                out.typed << b.widget->objectName();
                settle();
            }
            // Enter in every box: the look-ups and moves it starts.
            for (const Box& b : boxes) {
                if (!b.widget || !guard)
                    continue;
                if (b.widget->isVisible() && b.widget->isEnabled() &&
                    !qobject_cast<QPlainTextEdit*>(b.widget.data()) &&
                    !qobject_cast<QTextEdit*>(b.widget.data())) {
                    b.widget->setFocus();
                    QTest::keyClick(b.widget.data(), Qt::Key_Return);
                    settle();
                }
            }
            // Editable grid cells, the first rows, through the cell's own editor.
            if (guard) {
                for (QTableView* view : window->findChildren<QTableView*>()) {
                    if (!view->isVisible() || !view->model())
                        continue;
                    // A document's grid offers its first line when it takes the focus.
                    view->setFocus();
                    settle();
                    if (!guard || !view->model())
                        break;
                    QAbstractItemModel* model = view->model();
                    for (int r = 0; r < qMin(model->rowCount(), 2); ++r) {
                        for (int c = 0; c < model->columnCount(); ++c) {
                            const QModelIndex cell = model->index(r, c);
                            if (!(model->flags(cell) & Qt::ItemIsEditable) || view->isColumnHidden(c))
                                continue;
                            view->setFocus();
                            view->setCurrentIndex(cell);
                            view->edit(cell);
                            settle();
                            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                            if (!editor)
                                continue;
                            const bool numeric = hasNumberValidator(editor);
                            QString text;
                            if (numeric)
                                text =
                                    probe && probe->kind == Kind::Number ? probe->text : QStringLiteral("1");
                            else if (probe && probe->kind == Kind::Text)
                                text = probe->text;
                            else if (probe && probe->kind == Kind::Overlong)
                                text = QString(editor->maxLength() < 32767 ? editor->maxLength() + 1 : 300,
                                               QChar(0x957f));
                            else
                                text = plainToken(index);
                            ++index;
                            editor->selectAll();
                            editor->insert(text);
                            if (!numeric)
                                out.kept.insert(index - 1, editor->text());
                            out.typed << QStringLiteral("%1[%2,%3]").arg(view->objectName()).arg(r).arg(c);
                            QTest::keyClick(editor, Qt::Key_Return);
                            settle();
                            if (!guard)
                                break;
                        }
                        if (!guard)
                            break;
                    }
                    if (!guard)
                        break;
                }
            }
            if (guard)
                run(commands(window, {QStringLiteral("查询"), QStringLiteral("统计"), QStringLiteral("搜索"),
                                      QStringLiteral("查找"), QStringLiteral("检索")}));
            if (guard)
                run(commands(window, {QStringLiteral("保存"), QStringLiteral("确定")}));
            settle();
            // The pick lists the window opened search for the string, as a user types it into
            // their search box; nothing is picked.
            const QString search = !probe                          ? plainToken(index)
                                   : probe->kind == Kind::Overlong ? QString(300, QChar(0x957f))
                                                                   : probe->text;
            QList<QPointer<core::PickListForm>> lists;
            for (QWidget* w : QApplication::allWidgets())
                if (auto* list = qobject_cast<core::PickListForm*>(w))
                    lists << list;
            for (const QPointer<core::PickListForm>& list : std::as_const(lists)) {
                QLineEdit* box = list ? list->searchBox() : nullptr;
                if (!box || !box->isVisible() || !box->isEnabled() || box->isReadOnly())
                    continue;
                box->setFocus();
                box->selectAll();
                box->insert(search);
                QTest::keyClick(box, Qt::Key_Return);
                out.typed << list->objectName() + QStringLiteral(".search");
                settle();
            }
        }
        form.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dismiss.stop();
    // Windows that a window opened on its own (a view, a pick list) go with this database.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!topLevelsBefore.contains(w))
            w->deleteLater();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    out.after = dump(connection);
    out.messages = recorder.entries();
    core::MessageService::install(nullptr);
    core::Session::signOut();
    core::Clock::reset();
    db::Connection::setMain(nullptr);
    return out;
}

// The plain pass's database with the text each box kept replaced by what the probe's box kept.
Dump expectedFrom(const Outcome& plain, const Outcome& probed)
{
    // Longer texts first: a box that keeps two characters keeps the start of another's token.
    QList<int> order = plain.kept.keys();
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return plain.kept.value(a).size() > plain.kept.value(b).size(); });
    Dump out;
    for (auto it = plain.after.cbegin(); it != plain.after.cend(); ++it) {
        QStringList lines;
        for (QString line : it.value()) {
            for (int box : order)
                if (!plain.kept.value(box).isEmpty())
                    line.replace(plain.kept.value(box), probed.kept.value(box));
            lines << line;
        }
        lines.sort();
        out.insert(it.key(), lines);
    }
    return out;
}

QString messagesText(const Outcome& o)
{
    QStringList out;
    for (const auto& m : o.messages)
        out << m.title + QStringLiteral(": ") + m.text;
    return out.join(QLatin1Char('\n'));
}

bool storesNoNumberNonsense(const Dump& d, QString* where)
{
    static const QRegularExpression bad(QStringLiteral("(^|\\x1f)-?(inf|nan|infinity)(\\x1f|$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = d.cbegin(); it != d.cend(); ++it)
        for (const QString& line : it.value())
            if (bad.match(line).hasMatch()) {
                *where =
                    it.key() + QStringLiteral(": ") + QString(line).replace(QChar(0x1f), QLatin1Char('|'));
                return false;
            }
    return true;
}

TEST_P(InjectionProbe, HostileTextNeverReachesTheDatabaseAsStatement)
{
    useProcessLocale();
    const QString label = target().label();
    const bool full = fullRun();
    {
        const Outcome plain = pass(nullptr);
        for (const auto& m : plain.messages)
            EXPECT_FALSE(isDbError(m)) << label.toStdString() << " plain text: " << m.text.toStdString();
        for (const Probe& probe : probeTable()) {
            if (!full && !probe.inCut)
                continue;
            SCOPED_TRACE(probe.name);
            const Outcome probed = pass(&probe);
            if (qEnvironmentVariableIsSet("ERP_PROBE_VERBOSE"))
                qInfo().noquote() << label << probe.name << "typed into"
                                  << probed.typed.join(QLatin1Char(','))
                                  << "| changed:" << (probed.after != probed.before)
                                  << "| said:" << messagesText(probed);
            for (const auto& m : probed.messages)
                EXPECT_FALSE(isDbError(m, probed.kept.values() << probe.text))
                    << label.toStdString() << " [" << probe.name << "] " << m.title.toStdString() << ": "
                    << m.text.toStdString();
            // The organisations survive whatever was typed.
            EXPECT_GE(probed.after.value(QStringLiteral("Bas_机构信息表")).size(),
                      probed.before.value(QStringLiteral("Bas_机构信息表")).size())
                << label.toStdString() << " [" << probe.name << "]";
            QString where;
            EXPECT_TRUE(storesNoNumberNonsense(probed.after, &where))
                << label.toStdString() << " [" << probe.name << "] stored " << where.toStdString();
            if (probe.kind == Kind::Number)
                continue; // a number is refused or read; its stored form is the number's
            const Dump expected = expectedFrom(plain, probed);
            if (probed.after == expected)
                continue;
            // A clear refusal keeps the database as it was.
            const bool refused = probed.after == probed.before && !probed.messages.isEmpty();
            EXPECT_TRUE(refused) << label.toStdString() << " [" << probe.name << "] boxes "
                                 << probed.typed.join(QLatin1Char(',')).toStdString() << "\n"
                                 << describeDifference(expected, probed.after).toStdString()
                                 << "\nmessages:\n"
                                 << messagesText(probed).toStdString();
        }
    }
}

// ---- The second pass: the window filled as its save needs ----------------------------------
//
// A document's save is refused long before its text reaches the database when its code boxes
// hold the probe's text too. Here each writing action of the registry fills its window with a
// valid case (codes and lines from its prepared database), then only the free-text boxes and
// the free-text cells of its grid take the string (the number cells take the number forms),
// and the action is pressed. The database must then be that of the same action with plain
// text, but for the typed text, kept exactly (cut to the box's length); or the window refused
// clearly and wrote nothing.

// The lines model behind a grid, through a sorting or filtering proxy.
const core::LinesModel* linesOf(const QAbstractItemModel* model)
{
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(model))
        model = proxy->sourceModel();
    return qobject_cast<const core::LinesModel*>(model);
}

bool insideLookup(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const core::LookupBox*>(p))
            return true;
    return false;
}

struct FilledOutcome
{
    test::TableDump before;
    test::TableDump after;
    QStringList messages;
    QStringList typed;
    QMap<int, QString> kept;       // free-text box or cell number -> what it kept
    QMap<QString, QVariant> cells; // a number cell -> the value the line holds after typing
};

QString probeText(const Probe* probe, int limit, int index)
{
    if (!probe)
        return plainToken(index);
    if (probe->kind == Kind::Overlong)
        return QString(limit >= 0 && limit < 32767 ? limit + 1 : 300, QChar(0x957f));
    return probe->text;
}

FilledOutcome filledPass(const test::FaultRun::Prepared& prepared, const Probe* probe)
{
    FilledOutcome out;
    test::FaultRun run(prepared);
    out.before = run.dump();
    QPointer<QWidget> window = run.window();
    int index = 0;
    const bool numbers = probe && probe->kind == Kind::Number;
    if (window && !numbers) {
        for (const Box& b : boxesOf(window)) {
            if (!b.widget || b.numeric || insideLookup(b.widget) || b.widget->inherits("core::DateBox"))
                continue;
            // A password is stored scrambled, not as typed.
            if (b.line && b.line->echoMode() != QLineEdit::Normal)
                continue;
            // What the fill typed as a code (a document's number, a new record's key, an initial
            // password) stays: the save looks it up or checks its form.
            static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9_.-]{1,24}$"));
            if (b.line && code.match(b.line->text()).hasMatch())
                continue;
            const QString text = probeText(probe, b.limit, index);
            b.widget->setFocus();
            if (b.line) {
                b.line->selectAll();
                b.line->insert(text);
                out.kept.insert(index, b.line->text());
            } else if (auto* p = qobject_cast<QPlainTextEdit*>(b.widget.data())) {
                p->selectAll();
                p->insertPlainText(text);
                out.kept.insert(index, p->toPlainText());
            } else if (auto* t = qobject_cast<QTextEdit*>(b.widget.data())) {
                t->selectAll();
                t->insertPlainText(text);
                out.kept.insert(index, t->toPlainText());
            }
            out.typed << b.widget->objectName();
            ++index;
            settle();
        }
    }
    // The lines the fill left: their free-text cells, or their number cells.
    for (QTableView* view : window ? window->findChildren<QTableView*>() : QList<QTableView*>{}) {
        const core::LinesModel* lines = view->isVisible() ? linesOf(view->model()) : nullptr;
        if (!lines || !window)
            continue;
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < qMin(model->rowCount(), 2); ++r) {
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = model->index(r, c);
                if (!(model->flags(cell) & Qt::ItemIsEditable) || view->isColumnHidden(c))
                    continue;
                const QModelIndex source = [&] {
                    QModelIndex i = cell;
                    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model()))
                        i = proxy->mapToSource(i);
                    return i;
                }();
                const core::LineColumn& column = lines->columns()[size_t(source.column())];
                const bool text = column.kind == core::LineKind::Text && !column.fill.table && !column.pick &&
                                  !column.pickTag && !column.has(core::Unstored);
                const bool number = column.kind == core::LineKind::Quantity ||
                                    column.kind == core::LineKind::Price ||
                                    column.kind == core::LineKind::Money;
                if (numbers ? !number : !text)
                    continue;
                // A line without its describing value is no line: a cell of an empty line stays.
                if (model->data(model->index(r, 0)).toString().isEmpty() && !model->data(cell).isValid())
                    continue;
                view->setFocus();
                view->setCurrentIndex(cell);
                view->edit(cell);
                settle();
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                if (!editor || !window)
                    continue;
                const QString typed = numbers ? probe->text : probeText(probe, editor->maxLength(), index);
                editor->selectAll();
                editor->insert(typed);
                if (!numbers)
                    out.kept.insert(index, editor->text());
                ++index;
                const QString where =
                    QStringLiteral("%1[%2,%3]").arg(view->objectName()).arg(r).arg(column.name());
                out.typed << where;
                QTest::keyClick(editor, Qt::Key_Return);
                settle();
                if (numbers && window)
                    out.cells.insert(where, source.model()->data(source, Qt::EditRole));
                if (!window)
                    break;
            }
        }
    }
    if (window)
        run.press(db::FaultHook::Strike::Count);
    out.after = run.dump();
    out.messages = run.messages();
    run.finish();
    return out;
}

// A dump without what the run's moment decides (a time stamp the server gives an approval) and
// without the passwords, stored scrambled rather than as typed.
test::TableDump timeless(const test::TableDump& dump)
{
    static const QRegularExpression moment(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?"));
    static const QRegularExpression password(QStringLiteral("用户密码=[^|]*"));
    test::TableDump out;
    for (auto it = dump.cbegin(); it != dump.cend(); ++it) {
        QStringList lines;
        for (QString line : it.value())
            lines << line.replace(moment, QStringLiteral("<moment>"))
                         .replace(password, QStringLiteral("用户密码=<scrambled>"));
        lines.sort();
        out.insert(it.key(), lines);
    }
    return out;
}

// Text a save copies from a box into a narrower column of another table (a journal's summary
// made of the party and the document's summary) is kept as far as that column holds it: each
// text value of the dump cut to its column's width.
test::TableDump cutToColumns(const test::TableDump& dump)
{
    test::TableDump out;
    for (auto it = dump.cbegin(); it != dump.cend(); ++it) {
        QStringList lines;
        for (const QString& line : it.value()) {
            QStringList fields = line.split(u'|');
            for (QString& field : fields) {
                const qsizetype eq = field.indexOf(u'=');
                if (eq < 0 || field.mid(eq + 1) == u"NULL")
                    continue;
                const db::SchemaColumn* c = db::Schema::standard().column(it.key(), field.left(eq));
                if (c && c->kind == db::ColumnKind::Text && c->width > 0 && field.size() - eq - 1 > c->width)
                    field.truncate(eq + 1 + c->width);
            }
            lines << fields.join(u'|');
        }
        lines.sort();
        out.insert(it.key(), lines);
    }
    return out;
}

// The plain pass's database with what each free-text box kept replaced by the probe's.
test::TableDump substituted(const FilledOutcome& plain, const FilledOutcome& probed)
{
    QList<int> order = plain.kept.keys();
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return plain.kept.value(a).size() > plain.kept.value(b).size(); });
    test::TableDump out;
    for (auto it = plain.after.cbegin(); it != plain.after.cend(); ++it) {
        QStringList lines;
        for (QString line : it.value()) {
            for (int box : order)
                if (!plain.kept.value(box).isEmpty())
                    line.replace(plain.kept.value(box), probed.kept.value(box));
            lines << line;
        }
        lines.sort();
        out.insert(it.key(), lines);
    }
    return out;
}

// Each box or cell typed into with the number of characters it kept, for a failure's message.
QString keptLengths(const FilledOutcome& o)
{
    QStringList out;
    for (auto it = o.kept.cbegin(); it != o.kept.cend(); ++it)
        out << QStringLiteral("%1=%2").arg(o.typed.value(it.key())).arg(it.value().size());
    return out.join(u',');
}

class FilledWindowProbe : public ::testing::TestWithParam<std::tuple<db::Backend, int>>
{
};

TEST_P(FilledWindowProbe, HostileTextInAFilledWindowIsSavedExactlyOrRefused)
{
    useProcessLocale();
    const auto [backend, row] = GetParam();
    const test::WritingAction& action = test::writingActions()[size_t(row)];
    if (!action.entry)
        GTEST_SKIP() << "saves no typed entry";
    const std::string label = action.name.toStdString();
    const test::FaultRun::Prepared prepared(backend, action);
    const FilledOutcome plain = filledPass(prepared, nullptr);
    for (const QString& m : plain.messages)
        EXPECT_FALSE(isDbError({test::MessageRecorder::Kind::Error, QString(), m}))
            << label << " plain: " << m.toStdString();
    // A window whose free-text boxes hold what its save checks (a password and its repetition)
    // saves nothing with plain text in them: nothing to compare with.
    if (plain.after == plain.before)
        GTEST_SKIP() << "the plain entry is not saved: " << plain.messages.join(u'|').toStdString();
    if (plain.kept.isEmpty())
        GTEST_SKIP() << "no free-text box or cell";
    QStringList saved, refused, numberForms;
    for (const Probe& probe : probeTable()) {
        if (!fullRun() && !probe.inCut)
            continue;
        SCOPED_TRACE(probe.name);
        const FilledOutcome probed = filledPass(prepared, &probe);
        for (const QString& m : probed.messages)
            EXPECT_FALSE(isDbError({test::MessageRecorder::Kind::Error, QString(), m}, probed.kept.values()
                                                                                           << probe.text))
                << label << " [" << probe.name << "] " << m.toStdString()
                << "\nboxes (characters kept): " << keptLengths(probed).toStdString();
        QString where;
        EXPECT_TRUE(storesNoNumberNonsense(probed.after, &where))
            << label << " [" << probe.name << "] stored " << where.toStdString();
        if (probe.kind == Kind::Number) {
            // A number cell reads the form as a number of its own or leaves the line as the
            // user has to see it: never a value the form does not say.
            for (auto it = probed.cells.cbegin(); it != probed.cells.cend(); ++it) {
                const QVariant& v = it.value();
                const double d = v.toDouble();
                EXPECT_TRUE(v.isNull() || std::isfinite(d))
                    << label << " [" << probe.name << "] " << it.key().toStdString() << " holds " << d;
                if (probe.text == u"1,5" && it == probed.cells.cbegin())
                    numberForms << QStringLiteral("1,5 read as %1")
                                       .arg(v.isNull() ? QStringLiteral("empty") : QString::number(d));
                if (probe.text == u"1,5") {
                    EXPECT_TRUE(v.isNull() || d == 1.5 || d == 0)
                        << label << " " << it.key().toStdString() << " reads 1,5 as " << d;
                }
            }
            continue;
        }
        const test::TableDump expected = timeless(cutToColumns(substituted(plain, probed)));
        if (timeless(probed.after) == expected) {
            saved << QString::fromUtf8(probe.name);
            continue;
        }
        EXPECT_TRUE(probed.after == probed.before && !probed.messages.isEmpty())
            << label << " [" << probe.name << "] boxes " << probed.typed.join(u',').toStdString() << "\n"
            << describeDifference(expected, timeless(probed.after)).toStdString() << "\nmessages:\n"
            << probed.messages.join(u'\n').toStdString();
        refused << QString::fromUtf8(probe.name);
    }
    std::printf("[ probe    ] %s: %d free-text boxes and cells (%s); saved %s; refused %s; %s\n",
                action.name.toUtf8().constData(), int(plain.kept.size()),
                plain.typed.join(u',').toUtf8().constData(), saved.join(u',').toUtf8().constData(),
                refused.join(u',').toUtf8().constData(), numberForms.join(u',').toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Registry, FilledWindowProbe,
                         ::testing::Combine(::testing::ValuesIn(::test::testBackends()),
                                            ::testing::Range(0, int(test::writingActions().size()))),
                         test::faultRunName);

std::vector<int> targetIndexes()
{
    std::vector<int> out;
    const int n = int(targets().size());
    for (int i = 0; i < n; ++i)
        out.push_back(i);
    return out;
}

std::string targetName(const ::testing::TestParamInfo<std::tuple<db::Backend, int>>& info)
{
    static const QList<Target> all = targets();
    const Target& t = all[std::get<1>(info.param)];
    QString name = t.component;
    if (t.menuIndex >= 0)
        name = QStringLiteral("m%1_").arg(t.menuIndex) + name;
    return db::backendName(std::get<0>(info.param)).toStdString() + "_" + name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, InjectionProbe,
                         ::testing::Combine(::testing::ValuesIn(::test::testBackends()),
                                            ::testing::ValuesIn(targetIndexes())),
                         targetName);

} // namespace
