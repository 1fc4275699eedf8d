/*
 * A read-only line edit with a button that holds a key beside the text shown for it. setPickList
 * must be called before pick does anything. pick opens the pick list form, whose receiver, run
 * later, stores the chosen row's key and text through setValue and emits pickedRow and then
 * picked. setKey fills the box from a stored key by querying the list's statement, and the event
 * filter turns a double-click into pick and Delete or Backspace into clear.
 */
#include "core/LookupBox.h"

#include "core/FunctionWindow.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace core {

LookupBox::LookupBox(QWidget* parent)
    : QWidget(parent), m_text(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_text->setReadOnly(true);
    m_text->installEventFilter(this);
    m_button->setText(QStringLiteral("…"));
    m_button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);
    setFocusProxy(m_text);
    connect(m_button, &QToolButton::clicked, this, &LookupBox::pick);
}

QString LookupBox::text() const
{
    return m_text->text();
}

void LookupBox::setValue(const QVariant& key, const QString& text)
{
    m_key = key;
    m_text->setText(text);
}

void LookupBox::setKey(const QVariant& key)
{
    const QString shown = key.toString();
    // No query is made without a list or a key column, or when key and text are the same column:
    // the key's own string is the text, and an empty key is stored as a null QVariant.
    if (shown.isEmpty() || !m_list || !m_list->keyColumn || m_keyColumn == m_textColumn) {
        setValue(shown.isEmpty() ? QVariant() : key, shown);
        return;
    }
    QString text = shown;
    try {
        const db::RowSet rows = mainConnection().query(
            QString::fromUtf8(m_list->select) +
                QStringLiteral(" WHERE (%1=?) AND (%2=?)")
                    .arg(QString::fromUtf8(m_list->organisationColumn), QString::fromUtf8(m_list->keyColumn)),
            {Session::current().organisation, key});
        // When no row matches, the key's string stays as the text; after a database error and its
        // box, the key's string is also kept.
        if (!rows.isEmpty())
            text = rows.field(0, m_textColumn).asString();
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("查找"));
    }
    setValue(key, text);
}

void LookupBox::setPickList(const PickList* list, const QString& tag, const QString& keyColumn,
                            const QString& textColumn, std::function<QList<Condition>()> extra)
{
    m_list = list;
    m_tag = tag;
    m_keyColumn = keyColumn;
    m_textColumn = textColumn;
    m_extra = std::move(extra);
}

void LookupBox::pick()
{
    if (!m_list)
        return;
    // The caption of the nearest FunctionWindow ancestor is used; with no such ancestor the tag
    // stays empty.
    QString tag = m_tag;
    if (tag.isEmpty())
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* function = qobject_cast<FunctionWindow*>(w)) {
                tag = function->caption();
                break;
            }
    // The receiver can run after this box is gone, so it reaches the box through a guarded pointer
    // and refuses the row then.
    QPointer<LookupBox> self(this);
    PickListForm::open(
        *m_list, this, tag,
        [self](const db::RowSet& rows, int row) {
            if (!self)
                return false;
            self->setValue(rows.field(row, self->m_keyColumn).value(),
                           rows.field(row, self->m_textColumn).asString());
            // pickedRow is emitted first, then picked with the key just stored.
            emit self->pickedRow(rows, row);
            emit self->picked(self->m_key);
            return true;
        },
        true, m_extra ? m_extra() : QList<Condition>());
}

bool LookupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::MouseButtonDblClick) {
        if (isEnabled())
            pick();
        // The double-click is consumed even while the box is disabled.
        return true;
    }
    // The box takes no typing; Delete empties it, for a choice that is to be taken back.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            clear();
            // After clear, picked carries a null key.
            emit picked(m_key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace core
