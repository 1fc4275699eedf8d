#pragma once

#include "core/Condition.h"

#include <QVariant>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace db {
class RowSet;
}

namespace core {

struct PickList;

// A box holding a key and the text shown for it (a client number and its name). A
// double-click on it or its button opens its pick list with the caller's tag; the chosen
// row's key and text come back into the box.
class LookupBox : public QWidget
{
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);

    QVariant key() const { return m_key; }
    QString text() const;
    void setValue(const QVariant& key, const QString& text);
    void clear() { setValue(QVariant(), QString()); }
    // A stored key: its text is looked up in the list's rows (those of the signed-in
    // organisation, whatever the list's fixed conditions: a material's warehouse under stock
    // take still shows its name). A key the list no longer holds shows as it stands.
    void setKey(const QVariant& key);

    QLineEdit* textBox() const { return m_text; }
    QToolButton* button() const { return m_button; }

    // The list it opens, the tag it opens it with, and the columns of the chosen row that
    // become its key and its text. extra: the conditions of each opening (for example the
    // client the caller has chosen).
    void setPickList(const PickList* list, const QString& tag, const QString& keyColumn,
                     const QString& textColumn, std::function<QList<Condition>()> extra = {});
    // Opens the pick list, as a double-click does. Without a tag of its own the box opens it
    // with its window's caption.
    void pick();

signals:
    // The user picked a row (or emptied the box with Delete); the box holds its key and text.
    void picked(const QVariant& key);
    // The row the key was picked from, for a caller that takes more of it than key and text.
    void pickedRow(const db::RowSet& rows, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_text;
    QToolButton* m_button;
    QVariant m_key;
    const PickList* m_list = nullptr;
    QString m_tag;
    QString m_keyColumn;
    QString m_textColumn;
    std::function<QList<Condition>()> m_extra;
};

} // namespace core
