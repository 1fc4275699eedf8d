#pragma once

#include "core/FunctionWindow.h"

#include <QHash>
#include <QStyle>
#include <functional>

class QGridLayout;
class QLabel;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace core {

class GridFindDialog;

// What the record-editing and the document-entry windows share: the toolbar of numbered
// buttons with their hints, the status bar with "操作提示" and the hint line, the grid with
// its find dialog, and the keys the window sees before its controls (Ctrl+N, Ctrl+S, Enter,
// Delete and Ctrl+F in the grid).
class EditFormBase : public FunctionWindow
{
    Q_OBJECT
public:
    ~EditFormBase() override;

    QToolButton* toolButton(const QString& objectName) const;
    QToolBar* toolBar() const { return m_toolBar; }
    // The hint line of the status bar.
    QString hintText() const;
    QTableView* grid() const { return m_grid; }
    // The grid's find dialog (Ctrl+F); created on first use.
    GridFindDialog* findDialog() const { return m_findDialog; }
    void openFindDialog();
    // Closes the window (its MDI frame when it has one); input not saved is dropped.
    void closeWindow();

protected:
    explicit EditFormBase(QWidget* parent = nullptr);

    // Appends a toolbar button, named after the system's control (ToolButton1 ...), or puts
    // it before the button named before.
    QToolButton* addToolButton(const QString& objectName, const QString& caption, const QString& hint,
                               QStyle::StandardPixmap icon, std::function<void()> action,
                               const QString& before = QString());
    // The text of a box (QLineEdit, QLabel, QComboBox, QPlainTextEdit, QDateEdit as
    // yyyy-MM-dd; a QCheckBox gives "1" or "0"), and the reverse.
    static QString boxText(const QWidget* box);
    static void setBoxText(QWidget* box, const QString& text);
    // Shown on the hint line while the mouse is over the widget.
    void setHint(QWidget* widget, const QString& hint);
    void showHint(const QString& text);
    // Puts a box with its caption in a grid layout (row, pair of columns); the caption is the
    // box's buddy and names it for accessibility.
    static QLabel* placeCaptioned(QGridLayout* layout, int row, int column, const QString& caption,
                                  QWidget* box, int columnSpan = 1);
    // The area between the toolbar and the status bar.
    QVBoxLayout* body() const { return m_body; }

    // Puts a grid under the window's keys and gives it its hint.
    void setGrid(QTableView* grid, const QString& hint);
    // Enter in the grid moves to the next column and from the last back to the first of the
    // same row; some windows leave it to the grid, which goes on to the next row.
    void setEnterWrapsToNextRow(bool on) { m_enterWrapsToNextRow = on; }

    // What the keys do.
    virtual void newKeyPressed() = 0;
    virtual void saveKeyPressed() = 0;
    virtual void deleteKeyPressedInGrid() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QWidget* receiver, QKeyEvent* key);
    void moveInGrid();

    QToolBar* m_toolBar;
    QVBoxLayout* m_body;
    QStatusBar* m_statusBar;
    QLabel* m_hint;
    QTableView* m_grid = nullptr;
    GridFindDialog* m_findDialog = nullptr;
    QHash<QObject*, QString> m_hints;
    bool m_enterWrapsToNextRow = false;
};

} // namespace core
