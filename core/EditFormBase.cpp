#include "core/EditFormBase.h"

#include "core/HintStatusBar.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/Field.h"
#include "core/GridFindDialog.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/services/Refusal.h"
#include "core/services/TextTemplate.h"
#include "db/Error.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

EditFormBase::EditFormBase(QWidget* parent)
    : FunctionWindow(parent), m_toolBar(new QToolBar(this)), m_body(new QVBoxLayout),
      m_hint(new QLabel(this)), m_statusBar(hintStatusBar(this, m_hint))
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    m_body->setContentsMargins(6, 6, 6, 6);
    m_body->setSpacing(6);
    layout->addLayout(m_body, 1);
    layout->addWidget(m_statusBar);

    resize(760, 480);
}

EditFormBase::~EditFormBase() = default;

bool EditFormBase::commandEnabled(Needs needs, const CommandState& state)
{
    switch (needs) {
    case Needs::Nothing:
        return true;
    case Needs::Pending:
        return state.pending;
    case Needs::Selection:
        return state.hasSelection;
    }
    return true;
}

QAction* EditFormBase::addCommand(const QString& objectName, const QString& caption, const QString& hint,
                                  QStyle::StandardPixmap icon, std::function<void()> action, Needs needs,
                                  const QKeySequence& shortcut, const QString& before)
{
    auto* command = new QAction(style()->standardIcon(icon), caption, this);
    command->setObjectName(objectName);
    // The button shows the caption as written, spaces and all (" 退 出 ").
    command->setIconText(caption);
    if (!shortcut.isEmpty()) {
        command->setShortcut(shortcut);
        command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(command);
    }
    // Nothing a command throws goes on into the event loop: a refusal is said, a database
    // failure reported as the save's failure (the transaction that met it has rolled back).
    connect(command, &QAction::triggered, this, [action = std::move(action)] {
        try {
            action();
        } catch (const Refusal& refusal) {
            showMessage(refusal.message());
        } catch (const db::Error& e) {
            showMessage(core::saveFailedText(
                e, QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!")));
        }
    });
    auto* button = new QToolButton(m_toolBar);
    button->setObjectName(objectName);
    button->setDefaultAction(command);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(52);
    // The focus stays in the box being edited, as with the system's toolbar buttons.
    button->setFocusPolicy(Qt::NoFocus);
    QAction* place = nullptr;
    if (QToolButton* next = before.isEmpty() ? nullptr : toolButton(before))
        for (QAction* a : m_toolBar->actions())
            if (m_toolBar->widgetForAction(a) == next)
                place = a;
    if (place)
        m_toolBar->insertWidget(place, button);
    else
        m_toolBar->addWidget(button);
    setHint(button, hint);
    m_commands.append({command, needs});
    return command;
}

void EditFormBase::hideCommand(const QString& objectName)
{
    for (Command& c : m_commands) {
        if (c.action->objectName() != objectName)
            continue;
        c.hidden = true;
        c.action->setShortcut(QKeySequence());
        c.action->setEnabled(false);
        c.action->setVisible(false);
    }
    // The button is a widget of the toolbar: its place in the toolbar is what hides it.
    if (QToolButton* button = toolButton(objectName))
        for (QAction* a : m_toolBar->actions())
            if (m_toolBar->widgetForAction(a) == button)
                a->setVisible(false);
}

void EditFormBase::renameCommand(const QString& objectName, const QString& caption)
{
    if (QAction* a = command(objectName)) {
        a->setText(caption);
        // The button shows the icon text, which addCommand set apart from the text.
        a->setIconText(caption);
        a->setToolTip(caption);
    }
}

void EditFormBase::refreshCommands()
{
    const CommandState state = commandState();
    for (const Command& c : std::as_const(m_commands))
        c.action->setEnabled(!c.hidden && commandEnabled(c.needs, state));
}

QAction* EditFormBase::command(const QString& objectName) const
{
    for (const Command& c : m_commands)
        if (c.action->objectName() == objectName)
            return c.action;
    return nullptr;
}

QToolButton* EditFormBase::toolButton(const QString& objectName) const
{
    return m_toolBar->findChild<QToolButton*>(objectName);
}

void EditFormBase::setHint(QWidget* widget, const QString& hint)
{
    if (!m_hints.contains(widget))
        widget->installEventFilter(this);
    m_hints.insert(widget, hint);
}

void EditFormBase::showHint(const QString& text)
{
    m_hint->setText(text);
}

QString EditFormBase::hintText() const
{
    return m_hint->text();
}

QWidget* EditFormBase::placeField(QGridLayout* layout, const Field& field, const QString& table)
{
    QWidget* editor = makeEditor(field, table);
    if (field.has(HiddenField)) {
        editor->setParent(layout->parentWidget());
        editor->hide();
    } else if (field.editor == Editor::Flag) {
        editor->setParent(layout->parentWidget());
        layout->addWidget(editor, field.at.row, field.at.column * 2 + 1, 1, field.at.span * 2 - 1);
        moveOnWithEnter(editor);
    } else {
        placeCaptioned(layout, field.at.row, field.at.column, QString::fromUtf8(field.caption), editor,
                       field.at.span);
    }
    m_fields.append({&field, editor});
    return editor;
}

QWidget* EditFormBase::box(const char* column) const
{
    if (!column)
        return nullptr;
    for (const Bound& b : m_fields)
        if (qstrcmp(b.field->column, column) == 0)
            return b.box;
    return nullptr;
}

bool EditFormBase::requiredFieldsFilled(const QString& fallback)
{
    for (const Bound& b : std::as_const(m_fields)) {
        if (b.field->has(Required) && boxText(b.box).trimmed().isEmpty()) {
            showMessage(b.field->requiredMessage ? QString::fromUtf8(b.field->requiredMessage) : fallback);
            b.box->setFocus();
            return false;
        }
    }
    return true;
}

QString EditFormBase::fillFromBoxes(const char* text,
                                    const std::function<std::optional<QString>(const QString&)>& own) const
{
    if (!text)
        return QString();
    return fillTemplate(QString::fromUtf8(text), [this, &own](const QString& column) {
        if (std::optional<QString> value = own(column))
            return *value;
        QWidget* b = box(column.toUtf8().constData());
        return b ? boxText(b) : QString();
    });
}

void EditFormBase::stretchBoxColumns(QGridLayout* layout)
{
    for (int c = 1; c < layout->columnCount(); c += 2)
        layout->setColumnStretch(c, 1);
}

void EditFormBase::moveOnWithEnter(QWidget* box)
{
    if (m_enterMoves.contains(box))
        return;
    m_enterMoves.append(box);
    box->installEventFilter(this);
}

QLabel* EditFormBase::placeCaptioned(QGridLayout* layout, int row, int column, const QString& caption,
                                     QWidget* box, int columnSpan)
{
    moveOnWithEnter(box);
    QWidget* area = layout->parentWidget();
    auto* label = new QLabel(caption, area);
    label->setBuddy(box);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setParent(area);
    const QString name = QString(caption).remove(QLatin1Char(':')).remove(QStringLiteral("："));
    // A label that shows a value (a drawn number, a material's figures) is read out by its
    // text: named after its caption, a screen reader would say the caption twice and never the
    // value. The caption stays reachable through the buddy relation and the description.
    if (qobject_cast<QLabel*>(box))
        box->setAccessibleDescription(name);
    else
        box->setAccessibleName(name);
    layout->addWidget(label, row, column * 2);
    layout->addWidget(box, row, column * 2 + 1, 1, columnSpan * 2 - 1);
    return label;
}

QString EditFormBase::boxText(const QWidget* box)
{
    // A lookup box stands for its key; the text it shows is the key's name.
    if (const auto* l = qobject_cast<const LookupBox*>(box))
        return l->key().toString();
    // A chooser stands for its key too.
    if (const auto* c = qobject_cast<const ChooserBox*>(box))
        return c->key();
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (const auto* l = qobject_cast<const QLabel*>(box))
        return l->text();
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(box))
        return p->toPlainText();
    if (const auto* k = qobject_cast<const QCheckBox*>(box))
        return k->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* d = qobject_cast<const QDateEdit*>(box))
        return enteredDate(d).toString(QStringLiteral("yyyy-MM-dd")); // empty when emptied
    if (const auto* n = qobject_cast<const QDoubleSpinBox*>(box))
        return QString::number(n->value(), 'f', n->decimals());
    return QString();
}

void EditFormBase::setBoxText(QWidget* box, const QString& text)
{
    if (auto* l = qobject_cast<LookupBox*>(box)) {
        l->setKey(text);
    } else if (auto* chooser = qobject_cast<ChooserBox*>(box)) {
        chooser->setKey(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(box)) {
        l->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        int i = c->findData(text);
        if (i < 0)
            i = c->findText(text);
        if (i >= 0 || !c->isEditable())
            c->setCurrentIndex(i);
        // An editable list keeps its index when its text is typed over or cleared, so the
        // text is put back even when the index does not change.
        if (c->isEditable())
            c->setEditText(i >= 0 ? c->itemText(i) : text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        p->setPlainText(text);
    } else if (auto* k = qobject_cast<QCheckBox*>(box)) {
        k->setChecked(text == u"1" || text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0);
    } else if (auto* d = qobject_cast<QDateEdit*>(box)) {
        // No date (an empty text, a NULL column): the box is emptied.
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        d->setDate(date.isValid() ? date : d->minimumDate());
    } else if (auto* n = qobject_cast<QDoubleSpinBox*>(box)) {
        // Stored figures come back in the C locale; an empty one is 0.
        n->setValue(QLocale::c().toDouble(text.trimmed()));
    }
}

void EditFormBase::checkOnLeaving(QWidget* box)
{
    if (!box || m_leaveChecked.contains(box))
        return;
    m_leaveChecked.append(box);
    box->installEventFilter(this);
}

bool EditFormBase::userLeaves(Qt::FocusReason reason)
{
    // A message box, a popup, another window or the program itself moving the focus (a check
    // putting the cursor back) is no leaving: only Tab, Enter, a click or a caption's shortcut.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
}

void EditFormBase::runLeaveCheck(QWidget* box)
{
    // Another check is still on screen, or the focus came back before the check could run.
    if (m_checkingLeave || box->hasFocus() || !box->isEnabled())
        return;
    const QScopedValueRollback checking(m_checkingLeave, true);
    boxLeft(box);
}

void EditFormBase::closeWindow()
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void EditFormBase::setGrid(QTableView* grid, const QString& hint)
{
    m_grid = grid;
    setHint(grid, hint);
    setHint(grid->viewport(), hint);
    // The grid's keys act while the grid itself has the focus; a cell being edited keeps its
    // keys (its editor commits on Enter).
    auto gridKey = [this, grid](const QKeySequence& key, std::function<void()> run) {
        auto* action = new QAction(grid);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
        grid->addAction(action);
    };
    gridKey(QKeySequence(Qt::Key_Return), [this] { moveInGrid(); });
    gridKey(QKeySequence(Qt::Key_Enter), [this] { moveInGrid(); });
    gridKey(QKeySequence(Qt::Key_Delete), [this] { deleteInGrid(); });
    gridKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFindDialog(); });
}

void EditFormBase::openFindDialog()
{
    if (!m_grid)
        return;
    if (!m_findDialog)
        m_findDialog = new GridFindDialog(m_grid, this);
    m_findDialog->setWindowFlag(Qt::Dialog);
    m_findDialog->refreshColumns();
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->textBox()->setFocus();
}

void EditFormBase::moveInGrid()
{
    const QModelIndex at = m_grid->currentIndex();
    const QAbstractItemModel* model = m_grid->model();
    if (!model || model->rowCount() == 0)
        return;
    int row = at.isValid() ? at.row() : 0;
    int column = at.isValid() ? at.column() + 1 : 0;
    // Hidden columns are skipped as the grid skips them.
    while (column < model->columnCount() && m_grid->isColumnHidden(column))
        ++column;
    if (column >= model->columnCount()) {
        column = 0;
        while (column < model->columnCount() - 1 && m_grid->isColumnHidden(column))
            ++column;
        if (m_enterWrapsToNextRow && row + 1 < model->rowCount())
            ++row;
    }
    m_grid->setCurrentIndex(model->index(row, column));
}

bool EditFormBase::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ControlModifier) && m_enterMoves.contains(watched) &&
            !watched->inherits("QPlainTextEdit") && !watched->inherits("QTextEdit")) {
            focusNextChild();
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        auto* left = qobject_cast<QWidget*>(watched);
        // The check runs once the focus has arrived where the user sent it.
        if (left && !m_checkingLeave && m_leaveChecked.contains(left) &&
            userLeaves(static_cast<QFocusEvent*>(event)->reason()))
            QTimer::singleShot(0, left, [this, left] { runLeaveCheck(left); });
        break;
    }
    case QEvent::Enter: {
        const auto hint = m_hints.constFind(watched);
        if (hint != m_hints.constEnd())
            showHint(*hint);
        break;
    }
    default:
        break;
    }
    return FunctionWindow::eventFilter(watched, event);
}

void EditFormBase::keyPressEvent(QKeyEvent* event)
{
    // A key that reached the window itself (nothing inside it has the focus) still runs the
    // command it is the shortcut of.
    const QKeySequence pressed(event->keyCombination());
    for (const Command& c : std::as_const(m_commands)) {
        if (c.action->isEnabled() && !c.action->shortcut().isEmpty() && c.action->shortcut() == pressed) {
            c.action->trigger();
            return;
        }
    }
    FunctionWindow::keyPressEvent(event);
}

} // namespace core
