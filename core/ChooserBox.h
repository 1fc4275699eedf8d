#pragma once

#include <QComboBox>

namespace core {

// Where a drop-down's choices come from, declared once as static data: the rows of a statement
// (the accounts of the organisation with their type) or the values of a dictionary category
// (units, payment terms). The box stores the key and shows the text.
struct ChooserSource
{
    // A statement whose one parameter (?) is the signed-in organisation, or none.
    const char* statement = nullptr;
    const char* keyColumn = nullptr;
    // What the user reads, a template over the statement's columns ("{账户名称}  {账户类型}");
    // none: the key.
    const char* text = nullptr;
    // A dictionary category (its 项目): the values' names are key and text alike.
    const char* category = nullptr;
    // Every organisation's values of the category, not only the signed-in one's.
    bool everyOrganisation = false;
    // An empty first choice: nothing chosen.
    bool blankFirst = false;
};

// The drop-down of a ChooserSource. Editable, it also takes a value typed that is not among the
// choices (a unit the dictionary does not hold yet): then the typed text is the key.
class ChooserBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ChooserBox(const ChooserSource& source, QWidget* parent = nullptr);

    // Reads the choices again; the key chosen stays chosen while it is still offered.
    void reload();
    const ChooserSource& source() const { return m_source; }
    // The chosen key; empty when nothing is chosen.
    QString key() const;
    // Chooses a key; one not offered leaves an editable box with the key as its text and a
    // fixed one with nothing chosen.
    void setKey(const QString& key);

private:
    const ChooserSource& m_source;
};

} // namespace core
