#pragma once

#include "core/PickList.h"
#include "core/QueryForm.h"

#include <QPointer>
#include <functional>

namespace db {
class RowSet;
}

namespace core {

class ColumnChooser;

// A pick list window: shows the rows of a PickList and hands the chosen one to the window
// that opened it. The caller passes its tag, the receiver that writes the row into its own
// boxes (false: the pick is refused and nothing closes) and whether the list closes after a
// pick; a list that stays open lets several rows be picked in a row. When the caller has
// closed meanwhile, a pick does nothing and the list stays open.
// The receiver runs from an event of the caller after the list's click has returned, with a
// copy of the chosen rows: it may ask its questions, and the list may be closed under them.
class PickListForm : public QueryForm
{
    Q_OBJECT
public:
    using Receiver = std::function<bool(const db::RowSet& rows, int row)>;

    explicit PickListForm(PickList list, QWidget* parent = nullptr);

    const PickList& list() const { return m_list; }
    const QString& callerTag() const { return m_tag; }
    QLineEdit* searchBox() const { return m_search; }
    // The drop-down "条件类别" of a list that searches one chosen column; null elsewhere.
    ColumnChooser* searchColumnBox() const { return m_searchColumn; }

    // The caller's side of an opening: tag, receiver, closing, then the load operation with
    // the caller's extra conditions.
    // With several, the user may choose several rows at once: each goes to the receiver in
    // the grid's order, until one is refused.
    void setCaller(const QString& tag, QWidget* caller, Receiver receiver, bool closesAfterPick,
                   bool several = false);
    void load(const QList<Condition>& extra = {});

    // Finds the live list of that component or makes one titled with the caller's caption,
    // sets the caller, loads and shows it. Opening it again keeps its caption and replaces
    // the tag and the rows.
    static PickListForm* open(const PickList& list, QWidget* caller, const QString& tag, Receiver receiver,
                              bool closesAfterPick, const QList<Condition>& extra = {}, bool several = false);
    static PickListForm* find(const QString& component);
    // How a new list is shown: the main window puts it into its MDI area; by default it is
    // shown as a window of its own.
    static void setPresenter(std::function<void(QWidget*)> presenter);

protected:
    QList<Condition> ownConditions() override;
    void chooseRow(int row) override;

private:
    static QueryDescription describe(const PickList& list);

    PickList m_list;
    QLineEdit* m_search = nullptr;
    ColumnChooser* m_searchColumn = nullptr;
    QString m_tag;
    QPointer<QWidget> m_caller;
    Receiver m_receiver;
    bool m_closes = true;
    bool m_several = false;
    // Counts the openings, so that a pick handed over before another opening does not close
    // the list that the new caller is using.
    quint64 m_opening = 0;
    QList<Condition> m_extra;
};

} // namespace core
