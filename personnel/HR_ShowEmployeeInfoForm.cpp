/*
 * Shows one employee read-only. The constructor lays out the shared employee boxes with one
 * caption changed, a photo that ignores the mouse, and one tab per detail grid. Each tab has its
 * own non-editable LinesModel, kept in m_lines in the same order as employeeDetails(). load()
 * fills the boxes, the photo and every grid for one number. applyExtras calls load() when the
 * opening window passes an "open" number.
 */
#include "personnel/HR_ShowEmployeeInfoForm.h"

#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/PhotoBox.h"
#include "core/WindowServices.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "personnel/EmployeeForms.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace personnel {

namespace {

// The view window calls the shift column by the name the records of old carried.
std::span<const core::Field> viewFields()
{
    // The copy is built once on the first call; the shared table keeps its own caption, so the
    // entry window is not affected.
    static const std::vector<core::Field> fields = [] {
        std::vector<core::Field> out(employeeFields().begin(), employeeFields().end());
        for (core::Field& f : out)
            if (f.name() == u"上级主管")
                f.caption = "最高主管";
        return out;
    }();
    return fields;
}

} // namespace

HR_ShowEmployeeInfoForm::HR_ShowEmployeeInfoForm(QWidget* parent) : core::EditFormBase(parent)
{
    setObjectName(QStringLiteral("HR_ShowEmployeeInfoForm"));
    setWindowTitle(QStringLiteral("员工信息显示"));
    setAttribute(Qt::WA_DeleteOnClose);
    addCommand(QStringLiteral("ToolButton1"), QStringLiteral("退出"),
               QStringLiteral("按下本按钮将会关闭本窗口!"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });

    auto* area = new QFrame(this);
    area->setObjectName(QStringLiteral("Panel1"));
    auto* layout = new QGridLayout(area);
    for (const core::Field& field : viewFields()) {
        QWidget* b = placeField(layout, field, QStringLiteral("HR_员工信息表"));
        // Plain text boxes stay legible read-only; the others cannot be changed at all.
        if (auto* edit = qobject_cast<QLineEdit*>(b))
            edit->setReadOnly(true);
        else
            b->setEnabled(false);
    }
    const core::PhotoField& photo = employeePhoto();
    m_photo = new core::PhotoBox(area);
    m_photo->setObjectName(QString::fromUtf8(photo.objectName));
    // Shown in its colours, but no double-click chooses another picture here.
    m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The field positions are doubled to get layout columns, and the photo is placed the same way
    // so it lines up with the boxes.
    layout->addWidget(m_photo, photo.at.row, photo.at.column * 2, photo.rows, photo.at.span * 2);
    stretchBoxColumns(layout);
    body()->addWidget(area);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("DetailTabs"));
    for (const core::DetailGrid& grid : employeeDetails()) {
        // Each grid gets a separate model owned by the window; the view's NoEditTriggers and the
        // model's setEditable(false) together keep the grid read-only.
        auto* lines = new core::LinesModel(grid.columns, this);
        lines->setEditable(false);
        auto* view = new QTableView(m_tabs);
        view->setObjectName(QString::fromUtf8(grid.objectName));
        view->setModel(lines);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->horizontalHeader()->setStretchLastSection(true);
        view->verticalHeader()->setDefaultSectionSize(22);
        m_tabs->addTab(view, QString::fromUtf8(grid.caption));
        // m_lines is indexed like employeeDetails(), and load() relies on that when it pairs grid
        // g with its table.
        m_lines.append(lines);
    }
    body()->addWidget(m_tabs, 1);
    resize(900, 640);
}

void HR_ShowEmployeeInfoForm::applyExtras(const QVariantMap& extras)
{
    // The base class handles its own extras first; "open" then loads the employee.
    core::EditFormBase::applyExtras(extras);
    if (extras.contains(QStringLiteral("open")))
        load(extras.value(QStringLiteral("open")).toString());
}

bool HR_ShowEmployeeInfoForm::load(const QString& number)
{
    try {
        db::Connection& c = core::mainConnection();
        const db::RowSet rows =
            c.query(QStringLiteral("Select * From HR_员工信息表 Where (员工编号=?)"), {number});
        // An unknown number returns false and leaves the current contents on screen.
        if (rows.isEmpty())
            return false;
        // Only fields whose column is in the result are filled; any other box keeps its text.
        for (const Bound& b : fields())
            if (rows.hasColumn(b.field->name()))
                setBoxText(b.box, rows.field(0, b.field->name()).asString());
        m_photo->setBytes(rows.field(0, QString::fromUtf8(employeePhoto().column)).asBytes());
        // Each grid is reloaded from its own sub-table, ordered by 序号. The table name comes from
        // the constant grid table, and the number is bound as a parameter.
        for (size_t g = 0; g < employeeDetails().size(); ++g)
            m_lines.at(int(g))->load(
                c.query(QStringLiteral("Select * From %1 Where (员工编号=?) Order By 序号")
                            .arg(QString::fromUtf8(employeeDetails()[g].table)),
                        {number}),
                QStringLiteral("序号"));
    } catch (const db::Error& e) {
        // Any database failure is reported and gives false; boxes filled before the failure keep
        // their new text.
        core::showDatabaseError(e, QStringLiteral("读取员工资料"));
        return false;
    }
    // A successful load always starts on the first tab.
    m_tabs->setCurrentIndex(0);
    return true;
}

} // namespace personnel
