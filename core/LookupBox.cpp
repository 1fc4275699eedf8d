#include "core/LookupBox.h"

#include "core/PickListForm.h"
#include "db/RowSet.h"

#include <QEvent>
#include <QHBoxLayout>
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
    QPointer<LookupBox> self(this);
    PickListForm::open(
        *m_list, this, m_tag,
        [self](const db::RowSet& rows, int row) {
            if (!self)
                return false;
            self->setValue(rows.field(row, self->m_keyColumn).value(),
                           rows.field(row, self->m_textColumn).asString());
            emit self->picked(self->m_key);
            return true;
        },
        true, m_extra ? m_extra() : QList<Condition>());
}

bool LookupBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::MouseButtonDblClick) {
        pick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace core
