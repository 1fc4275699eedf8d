#pragma once

#include "core/FunctionWindow.h"

#include <QHash>
#include <QKeySequence>
#include <QStyle>
#include <functional>
#include <optional>
#include <span>

class QAction;
class QGridLayout;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace core {

class GridFindDialog;
struct Field;

// What the record-editing and the document-entry windows share: the toolbar of numbered
// buttons, each the face of a command (a QAction) with its hint, the status bar with
// "操作提示" and the hint line, the grid with its find dialog, and the window's keys: Ctrl+N
// and Ctrl+S belong to their commands, Enter moves from box to box, and Enter, Delete and
// Ctrl+F act in the grid. The keys are the window's own: nothing watches the whole program.
class EditFormBase : public FunctionWindow
{
    Q_OBJECT
public:
    // What a command needs to be clickable.
    enum class Needs
    {
        Nothing,   // always
        Pending,   // a record or document being entered or modified (保存, and 取消 of some)
        Selection, // a selected row
    };
    // The window's situation the commands depend on.
    struct CommandState
    {
        bool pending = false;
        bool hasSelection = false;
    };
    // The one rule for every command of every window. The user's rights are not part of
    // it: a command the user may not use stays clickable and says so ("您没有被授权使用本功能，
    // 谢谢使用本系统！"), which is how the users learn that a right is missing.
    static bool commandEnabled(Needs needs, const CommandState& state);

    ~EditFormBase() override;

    QToolButton* toolButton(const QString& objectName) const;
    QAction* command(const QString& objectName) const;
    QToolBar* toolBar() const { return m_toolBar; }
    // The hint line of the status bar.
    QString hintText() const;
    QTableView* grid() const { return m_grid; }
    // The grid's find dialog (Ctrl+F); created on first use.
    GridFindDialog* findDialog() const { return m_findDialog; }
    void openFindDialog();
    // Closes the window (its MDI frame when it has one); input not saved is dropped.
    void closeWindow();
    // The box of a field's column; null when the window has none.
    QWidget* box(const char* column) const;

protected:
    explicit EditFormBase(QWidget* parent = nullptr);

    // Appends a command with its toolbar button, named after the system's control
    // (ToolButton1 ...), or puts it before the button named before. The shortcut works
    // anywhere in the window while the command is enabled.
    QAction* addCommand(const QString& objectName, const QString& caption, const QString& hint,
                        QStyle::StandardPixmap icon, std::function<void()> action,
                        Needs needs = Needs::Nothing, const QKeySequence& shortcut = {},
                        const QString& before = QString());
    // A toolbar command of a window class W, as data.
    template <class W> struct CommandEntry
    {
        const char* objectName;
        const char* caption;
        const char* hint;
        QStyle::StandardPixmap icon;
        void (W::*run)();
        Needs needs = Needs::Nothing;
        QKeyCombination shortcut = {};
    };
    template <class W> void addCommands(W* window, std::span<const CommandEntry<W>> commands)
    {
        for (const CommandEntry<W>& c : commands)
            addCommand(
                QString::fromUtf8(c.objectName), QString::fromUtf8(c.caption), QString::fromUtf8(c.hint),
                c.icon, [window, run = c.run] { (window->*run)(); }, c.needs,
                c.shortcut == QKeyCombination() ? QKeySequence() : QKeySequence(c.shortcut));
    }
    // Takes a command the window does not have off it: its button leaves the toolbar, its
    // shortcut goes and nothing runs it any more. An action merely made invisible would leave
    // its button standing, greyed and dead.
    void hideCommand(const QString& objectName);
    // Gives a command another caption (重做 that reads 取消): the button shows it too.
    void renameCommand(const QString& objectName, const QString& caption);
    // Recomputes every command's enabled state; call after the state or the selection changed.
    void refreshCommands();
    virtual CommandState commandState() const = 0;

    // The text of a box (QLineEdit, QLabel, QComboBox,
    // QPlainTextEdit, QDateEdit as yyyy-MM-dd; a QCheckBox gives "1" or "0"), and the reverse.
    static QString boxText(const QWidget* box);
    static void setBoxText(QWidget* box, const QString& text);
    // Shown on the hint line while the mouse is over the widget.
    void setHint(QWidget* widget, const QString& hint);
    void showHint(const QString& text);
    // Puts a box with its caption in a grid layout (row, pair of columns); the box is the
    // caption's buddy and is named after it for accessibility, except a label showing a value,
    // which is read by its value and has the caption as its description. Enter in the box
    // moves to the next one.
    QLabel* placeCaptioned(QGridLayout* layout, int row, int column, const QString& caption, QWidget* box,
                           int columnSpan = 1);
    // Makes the control of a field for a column of table and puts it in an area's layout: a
    // check box carries its caption, every other box gets one beside it. The window's fields
    // are the ones placed, in that order.
    QWidget* placeField(QGridLayout* layout, const Field& field, const QString& table);
    struct Bound
    {
        const Field* field;
        QWidget* box;
    };
    const QList<Bound>& fields() const { return m_fields; }
    // The first required field left empty: shows its message (or fallback), puts the cursor in
    // it and returns false. True when every required field is filled.
    bool requiredFieldsFilled(const QString& fallback);
    // Fills a log text's fields from the boxes; own() may answer a column first.
    QString fillFromBoxes(const char* text,
                          const std::function<std::optional<QString>(const QString&)>& own) const;
    // Lets the box columns of an area's layout take the width left.
    static void stretchBoxColumns(QGridLayout* layout);
    // Enter in the box moves on to the next box (a multi-line box keeps Enter for its lines).
    void moveOnWithEnter(QWidget* box);
    // The area between the toolbar and the status bar.
    QVBoxLayout* body() const { return m_body; }

    // Gives the grid its hint and its keys: Enter, Delete (deleteInGrid) and Ctrl+F.
    void setGrid(QTableView* grid, const QString& hint);
    // Enter in the grid moves to the next column and from the last back to the first of the
    // same row; some windows leave it to the grid, which goes on to the next row.
    void setEnterWrapsToNextRow(bool on) { m_enterWrapsToNextRow = on; }
    virtual void deleteInGrid() = 0;

    // Runs boxLeft(box) when the user leaves the box for another control of the window (Tab,
    // Enter, a click). A message box or a popup taking the focus is no leaving, nor is the
    // focus a check puts back: one refused value gives one message, never a second one about a
    // box the user did not leave. One check runs at a time.
    void checkOnLeaving(QWidget* box);
    virtual void boxLeft(QWidget* /*box*/) {}
    // Whether a focus change of that reason is the user leaving a box.
    static bool userLeaves(Qt::FocusReason reason);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Command
    {
        QAction* action;
        Needs needs;
        bool hidden = false;
    };
    void moveInGrid();
    void runLeaveCheck(QWidget* box);

    QToolBar* m_toolBar;
    QVBoxLayout* m_body;
    QLabel* m_hint; // made before the status bar that holds it
    QStatusBar* m_statusBar;
    QTableView* m_grid = nullptr;
    GridFindDialog* m_findDialog = nullptr;
    QHash<QObject*, QString> m_hints;
    QList<QWidget*> m_enterMoves;
    QList<Command> m_commands;
    QList<Bound> m_fields;
    QList<QWidget*> m_leaveChecked;
    bool m_checkingLeave = false;
    bool m_enterWrapsToNextRow = false;
};

} // namespace core
