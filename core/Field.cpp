/*
 * Builds the edit control for a declared field, and gives number boxes their decimals and the
 * organisation box its one entry. makeEditor asks the standard schema for the field's column so
 * that text boxes can be capped at the column's width. A lookup box with a pick list and a chooser
 * box each get their own setup and return early. Every other field goes through a switch on its
 * editor kind, and the result is named after the field's objectName. fillOrganisationBox reads the
 * signed-in organisation's name through the main connection.
 */
#include "core/Field.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickList.h"
#include "core/services/Lookups.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace core {

// Any format without its own case gets 0 decimals, Integer and Text among them. For example, Price
// gives 6, so a number box shows 1.500000.
int decimalsOf(Format format)
{
    switch (format) {
    case Format::Money:
        return 2;
    case Format::Quantity:
        return 3;
    case Format::Price:
        return 6;
    case Format::OneDecimal:
        return 1;
    case Format::FourDecimals:
        return 4;
    default:
        return 0;
    }
}

QWidget* makeEditor(const Field& field, const QString& table)
{
    const db::SchemaColumn* column = db::Schema::standard().column(table, field.name());
    // Only text columns are limited. A column the schema does not know, or one of another kind,
    // gives 0, which later means no limit at all.
    const int width = column && column->kind == db::ColumnKind::Text ? column->width : 0;
    QWidget* box = nullptr;
    if (field.editor == Editor::Lookup && field.pick) {
        auto* lookup = new LookupBox;
        const QString parameter = QString::fromUtf8(field.pickParameter);
        const PickList* list = field.pick;
        // The conditions go in as a function instead of a value. They are worked out from the list
        // and the parameter each time the box calls it, not once here.
        lookup->setPickList(list, QString::fromUtf8(field.pickTag), rowColumn(list->keyColumn),
                            rowColumn(list->textColumn),
                            [list, parameter] { return parameterConditions(*list, parameter); });
        lookup->setObjectName(QString::fromUtf8(field.objectName));
        return lookup;
    }
    // A DropDown or Choice without a chooser falls through to the plain combo boxes of the switch
    // below.
    if (field.chooser && (field.editor == Editor::DropDown || field.editor == Editor::Choice)) {
        auto* chooser = new ChooserBox(*field.chooser);
        // Only DropDown lets the user type, so only it gets the width cap on its line edit. Choice
        // keeps to the chooser's items.
        chooser->setEditable(field.editor == Editor::DropDown);
        if (chooser->isEditable() && width > 0)
            chooser->lineEdit()->setMaxLength(width);
        chooser->setObjectName(QString::fromUtf8(field.objectName));
        return chooser;
    }
    switch (field.editor) {
    case Editor::Text:
    case Editor::ReadOnlyText:
    // A Lookup field with no pick list ends up here as a plain line edit.
    case Editor::Lookup: {
        auto* edit = new QLineEdit;
        if (width > 0)
            edit->setMaxLength(width);
        edit->setReadOnly(field.editor == Editor::ReadOnlyText);
        edit->setClearButtonEnabled(false);
        box = edit;
        break;
    }
    case Editor::NumberLabel: {
        auto* label = new QLabel;
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(80);
        box = label;
        break;
    }
    case Editor::Flag:
        box = new QCheckBox(QString::fromUtf8(field.caption));
        break;
    case Editor::Memo: {
        auto* memo = new QPlainTextEdit;
        // A memo takes no more than its column holds, as a line edit does: what is typed or
        // pasted beyond is cut off at once, instead of failing the save on the server.
        if (width > 0)
            QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, width] {
                // characterCount counts the document's closing paragraph separator, hence the -1.
                // Removing text fires textChanged again, and that second call returns here, so the
                // cut runs once.
                if (memo->document()->characterCount() - 1 <= width)
                    return;
                QTextCursor cut(memo->document());
                // Example: with a width of 10 and 11 characters typed, the count is 12. Since 11
                // is more than 10, everything from position 10 to the end is selected and removed,
                // leaving 10 characters.
                cut.setPosition(width);
                cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                cut.removeSelectedText();
            });
        box = memo;
        break;
    }
    case Editor::Date:
        // May be emptied: an empty date is the column's NULL.
        box = new DateEdit;
        break;
    case Editor::Choice: {
        auto* combo = new QComboBox;
        for (const char* choice : field.choices)
            combo->addItem(QString::fromUtf8(choice));
        combo->setEditable(false);
        box = combo;
        break;
    }
    case Editor::Money: {
        auto* edit = new QLineEdit;
        auto* validator = new QDoubleValidator(edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        // With the C locale, the decimal separator is '.' whatever the system locale is.
        // StandardNotation turns away exponent forms such as 1e5.
        validator->setLocale(QLocale::c());
        edit->setValidator(validator);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box = edit;
        break;
    }
    case Editor::Organisation: {
        auto* combo = new QComboBox;
        fillOrganisationBox(combo);
        box = combo;
        break;
    }
    case Editor::Number: {
        auto* number = new QDoubleSpinBox;
        number->setButtonSymbols(QAbstractSpinBox::NoButtons);
        number->setDecimals(decimalsOf(field.format));
        // Any value outside ±1e9 is clamped to the range.
        number->setRange(-1e9, 1e9);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box = number;
        break;
    }
    case Editor::DropDown: {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        if (width > 0)
            combo->lineEdit()->setMaxLength(width);
        box = combo;
        break;
    }
    }
    box->setObjectName(QString::fromUtf8(field.objectName));
    return box;
}

void fillOrganisationBox(QWidget* widget)
{
    auto* box = qobject_cast<QComboBox*>(widget);
    // A widget that is not a combo box is left alone without a message.
    if (!box)
        return;
    const QString organisation = Session::current().organisation;
    QString name;
    if (db::Connection* c = db::Connection::main()) {
        try {
            // If there is no main connection or the read fails, the name stays empty. The box
            // still gets its single item, with the organisation number as its data.
            name = organisationName(*c, organisation);
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("读取机构名称"));
        }
    }
    box->clear();
    box->addItem(name, organisation);
    box->setEditable(false);
}

} // namespace core
