// Employee records: numbering per department, detail rows written as they are left, the
// photo, the move to another department, the query and the view.
#include "core/LookupBox.h"
#include "core/PhotoBox.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/print/GridExport.h"
#include "core/services/DocumentNumbers.h"
#include "personnel/EmployeeForms.h"
#include "personnel/HR_ShowEmployeeInfoForm.h"
#include "personnel/Hr_EnterEmployeeInfoForm.h"
#include "personnel/Hr_FindEmployeeInfoForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

namespace test {
namespace {

using personnel::Hr_EnterEmployeeInfoForm;
using State = core::RecordEditForm::State;

// The four detail tables that hang off an employee by 员工编号. Their order matches the grid indices
// the tests pass to addRow: 0 education, 1 work history, 2 family, 3 performance.
const char* const kDetailTables[] = {"HR_员工受教育子表", "HR_员工工作经历子表", "HR_员工家庭成员子表",
                                     "HR_员工表现子表"};

// Fixture for the entry, query and view windows. One entry window is kept in m_entry so the
// helpers below keep acting on the same window within a test.
class EmployeeTest : public WindowTest
{
protected:
    // Adds departments 1801 生产部 and 1802 业务部 under organisation 18. Employee numbers start with
    // the department number, and the view and the query show the department name looked up from
    // here.
    void SetUp() override
    {
        WindowTest::SetUp();
        for (const auto& [number, name] : {std::pair{"1801", "生产部"}, std::pair{"1802", "业务部"}})
            conn().insert(QStringLiteral("Bas_部门信息表"),
                          {{QStringLiteral("机构编号"), QStringLiteral("18")},
                           {QStringLiteral("部门编号"), QString::fromUtf8(number)},
                           {QStringLiteral("部门名称"), QString::fromUtf8(name)}});
    }

    // Reads the number the window shows in its 员工编号 label. It is empty when no number could be
    // drawn, as the 999999 test expects.
    static QString number(Hr_EnterEmployeeInfoForm* w)
    {
        return qobject_cast<QLabel*>(w->box("员工编号"))->text();
    }

    // The department as the pick list hands it over.
    static void chooseDepartment(Hr_EnterEmployeeInfoForm* w, const QString& department)
    {
        // The department is set the way the pick list leaves it: value and text are both the
        // number.
        auto* box = qobject_cast<core::LookupBox*>(w->box("部门编号"));
        box->setValue(department, department);
        // The pick is signalled by hand, as the list would do. settle() then runs pending events,
        // so the number the pick brings is shown before a caller reads it.
        emit box->picked(department);
        settle();
    }

    // Starts a new employee (ToolButton1 puts the window in State::New), types the name and picks
    // the department. It opens the window only on first use, so later calls reuse it and its list.
    Hr_EnterEmployeeInfoForm* startNew(const QString& name, const QString& department)
    {
        auto* w = m_entry ? m_entry : (m_entry = open<Hr_EnterEmployeeInfoForm>());
        click(w, "ToolButton1");
        edit(w, "Edit1")->setText(name);
        chooseDepartment(w, department);
        return w;
    }

    // ASSERT_GE in a void helper ends only this helper, not the calling test. A refused row
    // (negative index) is reported and the test goes on.
    static void addRow(Hr_EnterEmployeeInfoForm* w, int grid, const char* column, const QVariant& value)
    {
        const int row = w->addDetailRow(grid);
        ASSERT_GE(row, 0);
        w->detailLines(grid)->setValue(row, QString::fromUtf8(column), value);
    }

    // Every employee as "number name", ordered by number, so a test can compare the whole table in
    // one line.
    QStringList employees()
    {
        QStringList out;
        const db::RowSet rows =
            conn().query(QStringLiteral("Select 员工编号, 员工姓名 From HR_员工信息表 Order By 员工编号"));
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString() + u' ' + rows.value(r, 1).toString();
        return out;
    }

    // The employee number is quoted straight into the SQL, so only plain numbers are passed here.
    // count() is handed the table name followed by its Where clause.
    int rowsOf(const char* table, const QString& employee)
    {
        return count(QStringLiteral("%1 Where 员工编号='%2'").arg(QString::fromUtf8(table), employee));
    }

    // Shared by startNew and moveTo1802. A test that opens the window itself assigns it here, so
    // those helpers reuse that window.
    Hr_EnterEmployeeInfoForm* m_entry = nullptr;
};

// Covers per-department numbering, the default birth date and its check, quoting of names with
// apostrophes, and a duplicate name caught at save.
TEST_P(EmployeeTest, NumbersFollowTheDepartmentAndNamesAreCheckedAgainAtSave)
{
    // A fixed clock makes the default birth date predictable: 2026-03-15 minus 7200 days gives
    // 2006-06-28.
    core::Clock::set(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
    // The apostrophes in the name and in the major check that the save and the log text take
    // quoted text whole.
    auto* w = startNew(QStringLiteral("O'Neil"), QStringLiteral("1801"));
    EXPECT_EQ(number(w), QStringLiteral("1801000001"));
    EXPECT_EQ(w->box("出生日期")->property("date").toDate(), QDate(2026, 3, 15).addDays(-7200));
    edit(w, "Edit2")->setText(QStringLiteral("Tom's 专业"));
    click(w, "ToolButton4");
    // On a failed save, the messages said are printed with the failure so the cause shows.
    ASSERT_EQ(w->state(), State::Browsing) << messages().texts().join(u'|').toStdString();
    EXPECT_EQ(messages().lastText(), QStringLiteral("新建员工信息保存成功!"));
    EXPECT_EQ(value(QStringLiteral("Select 所学专业 From HR_员工信息表")), QStringLiteral("Tom's 专业"));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("录入员工信息, 员工编号: 1801000001 员工姓名: O'Neil")));

    startNew(QStringLiteral("李四"), QStringLiteral("1801"));
    // The second employee of 1801 draws the next sequence number: 000001 becomes 000002.
    EXPECT_EQ(number(w), QStringLiteral("1801000002"));
    click(w, "ToolButton4");
    startNew(QStringLiteral("王五"), QStringLiteral("1802"));
    // 1802 has its own sequence, so its first employee is 1802000001 even though 1801 already used
    // 000002.
    EXPECT_EQ(number(w), QStringLiteral("1802000001"));
    // A late birth date takes the default back with a word.
    w->box("出生日期")->setFocus();
    w->box("出生日期")->setProperty("date", QDate(2016, 3, 15));
    // The date is checked when focus leaves the box. A mouse focus reason is used because that is
    // how a user's click arrives.
    edit(w, "Edit6")->setFocus(Qt::MouseFocusReason); // the user clicks into the next box
    settle();
    EXPECT_EQ(messages().lastText(), QStringLiteral("您输入的出生日期有误, 请重新输入!"));
    // The refused date is replaced by the same default as before, not kept.
    EXPECT_EQ(w->box("出生日期")->property("date").toDate(), QDate(2026, 3, 15).addDays(-7200));
    click(w, "ToolButton4");
    EXPECT_EQ(employees(),
              (QStringList{QStringLiteral("1801000001 O'Neil"), QStringLiteral("1801000002 李四"),
                           QStringLiteral("1802000001 王五")}));

    // A name taken by another workstation after the box was left is refused at save.
    startNew(QStringLiteral("赵六"), QStringLiteral("1802"));
    // Leaving the name box runs its check while 赵六 is still free. The row inserted next makes the
    // name taken only after that check, so only the save can refuse it.
    leave(edit(w, "Edit1"));
    conn().insert(QStringLiteral("HR_员工信息表"),
                  {{QStringLiteral("员工编号"), QStringLiteral("1802000009")},
                   {QStringLiteral("员工姓名"), QStringLiteral("赵六")},
                   {QStringLiteral("机构编号"), QStringLiteral("18")}});
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("该员工已经设置过, 若是同名同姓请特别处理以作区别!"));
    // The refused save keeps the window in New, so the input can still be changed.
    EXPECT_EQ(w->state(), State::New);
    core::Clock::reset();
}

// Detail rows are written as soon as they are posted, before the employee exists. They must go
// again when the employee is cancelled or the window closed, and must follow a renumbering at
// save.
TEST_P(EmployeeTest, DetailRowsAreWrittenAtOnceAndGoWhenTheNewEmployeeIsNotSaved)
{
    auto* w = open<Hr_EnterEmployeeInfoForm>();
    m_entry = w;
    click(w, "ToolButton1");
    // No number without a department: the grids wait for it.
    w->detailGrid(0)->setFocus();
    settle();
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("请先选择员工所属的部门, 生成员工编号后现填写员工的附加信息!"));
    edit(w, "Edit1")->setText(QStringLiteral("张三"));
    chooseDepartment(w, QStringLiteral("1801"));
    addRow(w, 0, "学校名称", QStringLiteral("St. John's"));
    addRow(w, 2, "姓名", QStringLiteral("O'Hara"));
    // postDetails writes the pending rows now, under the number drawn for the unsaved employee.
    // The rows then count as Stored.
    ASSERT_TRUE(w->postDetails());
    EXPECT_EQ(rowsOf("HR_员工受教育子表", QStringLiteral("1801000001")), 1);
    EXPECT_EQ(value(QStringLiteral("Select 学校名称 From HR_员工受教育子表")), QStringLiteral("St. John's"));
    EXPECT_EQ(value(QStringLiteral("Select 姓名 From HR_员工家庭成员子表")), QStringLiteral("O'Hara"));
    EXPECT_EQ(w->detailLines(0)->state(0), core::LinesModel::LineState::Stored);

    // 撤消: the employee was never saved, its rows go.
    click(w, "ToolButton6");
    EXPECT_EQ(count(QStringLiteral("HR_员工受教育子表")), 0);
    EXPECT_EQ(count(QStringLiteral("HR_员工家庭成员子表")), 0);

    // Another workstation saves the number drawn here: the save draws the next one and the
    // rows written so far go with it; the other employee's rows stay its own.
    startNew(QStringLiteral("李四"), QStringLiteral("1801"));
    // The cancelled number was never saved, so it is drawn again.
    ASSERT_EQ(number(w), QStringLiteral("1801000001"));
    addRow(w, 0, "学校名称", QStringLiteral("一中"));
    addRow(w, 3, "表现描述", QStringLiteral("好"));
    ASSERT_TRUE(w->postDetails());
    // A second connection stands for another workstation. It saves 1801000001 first, together with
    // a school row of its own.
    std::unique_ptr<db::Connection> other = secondConnection();
    other->insert(QStringLiteral("HR_员工信息表"),
                  {{QStringLiteral("员工编号"), QStringLiteral("1801000001")},
                   {QStringLiteral("员工姓名"), QStringLiteral("别人")},
                   {QStringLiteral("机构编号"), QStringLiteral("18")},
                   {QStringLiteral("部门编号"), QStringLiteral("1801")}});
    other->insert(QStringLiteral("HR_员工受教育子表"),
                  {{QStringLiteral("员工编号"), QStringLiteral("1801000001")},
                   {QStringLiteral("学校名称"), QStringLiteral("别人的学校")}});
    addRow(w, 0, "学校名称", QStringLiteral("二中")); // not yet left: written by the save
    // The save finds 1801000001 taken and draws 1801000002. Rows are then counted under the new
    // number: 一中 and 二中 give 2 education rows, and 好 gives 1 performance row. The other employee's
    // single row under 1801000001 is left alone.
    click(w, "ToolButton4");
    ASSERT_EQ(w->state(), State::Browsing) << messages().texts().join(u'|').toStdString();
    EXPECT_EQ(number(w), QStringLiteral("1801000002"));
    EXPECT_EQ(rowsOf("HR_员工受教育子表", QStringLiteral("1801000002")), 2);
    EXPECT_EQ(rowsOf("HR_员工表现子表", QStringLiteral("1801000002")), 1);
    EXPECT_EQ(rowsOf("HR_员工受教育子表", QStringLiteral("1801000001")), 1);

    // Closing the window during a new employee deletes its rows too.
    startNew(QStringLiteral("王五"), QStringLiteral("1802"));
    addRow(w, 1, "工作单位", QStringLiteral("某厂"));
    ASSERT_TRUE(w->postDetails());
    EXPECT_EQ(rowsOf("HR_员工工作经历子表", QStringLiteral("1802000001")), 1);
    // Closing while still in New deletes the rows posted for the unsaved number.
    w->close();
    EXPECT_EQ(count(QStringLiteral("HR_员工工作经历子表")), 0);
}

// A number is the 4-digit department plus a 6-digit sequence. With 1801999998 in use the next is
// 1801999999; once that is in use, drawing throws NumberingError.
TEST_P(EmployeeTest, ADepartmentsNumbersEndAt999999)
{
    conn().insert(QStringLiteral("HR_员工信息表"),
                  {{QStringLiteral("员工编号"), QStringLiteral("1801999998")},
                   {QStringLiteral("员工姓名"), QStringLiteral("张三")},
                   {QStringLiteral("机构编号"), QStringLiteral("18")},
                   {QStringLiteral("部门编号"), QStringLiteral("1801")}});
    EXPECT_EQ(personnel::nextEmployeeNumber(conn(), QStringLiteral("18"), QStringLiteral("1801")),
              QStringLiteral("1801999999"));
    conn().exec(QStringLiteral("Update HR_员工信息表 Set 员工编号='1801999999'"));
    EXPECT_THROW(personnel::nextEmployeeNumber(conn(), QStringLiteral("18"), QStringLiteral("1801")),
                 core::NumberingError);
    // The window says so and leaves the number empty.
    auto* w = startNew(QStringLiteral("李四"), QStringLiteral("1801"));
    // The window catches the failure, says the sequence is used up and leaves the number empty.
    EXPECT_TRUE(number(w).isEmpty());
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("部门 1801 的员工编号已经用到 1801999999, 不能再新建员工!"));
}

// Adds 张三 (1801000001) with one row in each detail table, and 李四 as the only employee of 1802.
// Moving 张三 to 1802 therefore draws 1802000002.
class EmployeeMoveTest : public EmployeeTest
{
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        conn().insert(QStringLiteral("HR_员工信息表"),
                      {{QStringLiteral("员工编号"), QStringLiteral("1801000001")},
                       {QStringLiteral("员工姓名"), QStringLiteral("张三")},
                       {QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("部门编号"), QStringLiteral("1801")}});
        conn().insert(QStringLiteral("HR_员工信息表"),
                      {{QStringLiteral("员工编号"), QStringLiteral("1802000001")},
                       {QStringLiteral("员工姓名"), QStringLiteral("李四")},
                       {QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("部门编号"), QStringLiteral("1802")}});
        const QString e = QStringLiteral("1801000001");
        conn().insert(
            QStringLiteral("HR_员工受教育子表"),
            {{QStringLiteral("员工编号"), e}, {QStringLiteral("学校名称"), QStringLiteral("一中")}});
        conn().insert(
            QStringLiteral("HR_员工工作经历子表"),
            {{QStringLiteral("员工编号"), e}, {QStringLiteral("工作单位"), QStringLiteral("某厂")}});
        conn().insert(QStringLiteral("HR_员工家庭成员子表"),
                      {{QStringLiteral("员工编号"), e}, {QStringLiteral("姓名"), QStringLiteral("父")}});
        conn().insert(QStringLiteral("HR_员工表现子表"),
                      {{QStringLiteral("员工编号"), e}, {QStringLiteral("表现描述"), QStringLiteral("好")}});
    }

    // Selects 张三, switches to Modify with ToolButton2, picks 1802 (which renumbers at once) and
    // presses save. It returns the window whatever the save did, so callers check the state
    // themselves.
    Hr_EnterEmployeeInfoForm* moveTo1802()
    {
        auto* w = m_entry ? m_entry : (m_entry = open<Hr_EnterEmployeeInfoForm>());
        w->reloadList(QStringLiteral("1801000001"));
        click(w, "ToolButton2");
        EXPECT_EQ(w->state(), State::Modify);
        chooseDepartment(w, QStringLiteral("1802"));
        EXPECT_EQ(number(w), QStringLiteral("1802000002"));
        click(w, "ToolButton4");
        return w;
    }
};

// After a successful move, the old number has no rows left in any detail table and the new number
// has exactly one in each.
TEST_P(EmployeeMoveTest, MoveRenumbersTheEmployeeAndEveryDetailRow)
{
    auto* w = moveTo1802();
    ASSERT_EQ(w->state(), State::Browsing) << messages().texts().join(u'|').toStdString();
    EXPECT_EQ(employees(),
              (QStringList{QStringLiteral("1802000001 李四"), QStringLiteral("1802000002 张三")}));
    for (const char* table : kDetailTables) {
        EXPECT_EQ(rowsOf(table, QStringLiteral("1802000002")), 1) << table;
        EXPECT_EQ(rowsOf(table, QStringLiteral("1801000001")), 0) << table;
    }
    EXPECT_TRUE(logTexts().contains(QStringLiteral("修改员工信息, 员工编号: 1802000002 员工姓名: 张三")));
}

TEST_P(EmployeeMoveTest, AFailureAtAnyStatementOfTheMoveChangesNothing)
{
    // Each case names one statement the move issues: removing the old employee row, inserting it
    // under the new number, or updating one detail table. The move must fail as a whole at any of
    // them.
    struct Case
    {
        const char* operation;
        const char* table;
    } cases[] = {{"DELETE", "HR_员工信息表"},     {"INSERT", "HR_员工信息表"},
                 {"UPDATE", "HR_员工受教育子表"}, {"UPDATE", "HR_员工家庭成员子表"},
                 {"UPDATE", "HR_员工表现子表"},   {"UPDATE", "HR_员工工作经历子表"}};
    for (const Case& c : cases) {
        Hr_EnterEmployeeInfoForm* w = nullptr;
        {
            // The block limits the failing writes to the move itself. The checks after it read the
            // tables without interference.
            FailingWrites failing(conn(), QString::fromUtf8(c.operation), QString::fromUtf8(c.table));
            w = moveTo1802();
        }
        // The failed save stays in Modify, and the tables are as SetUp left them. ToolButton6 then
        // cancels, so the next case starts from browsing with a fresh move.
        EXPECT_EQ(w->state(), State::Modify) << c.operation << ' ' << c.table;
        EXPECT_EQ(employees(),
                  (QStringList{QStringLiteral("1801000001 张三"), QStringLiteral("1802000001 李四")}))
            << c.operation << ' ' << c.table;
        for (const char* table : kDetailTables)
            EXPECT_EQ(rowsOf(table, QStringLiteral("1801000001")), 1)
                << c.operation << ' ' << c.table << ' ' << table;
        click(w, "ToolButton6");
    }
}

TEST_P(EmployeeMoveTest, DeleteTakesTheDetailRowsWithIt)
{
    auto* w = open<Hr_EnterEmployeeInfoForm>();
    w->reloadList(QStringLiteral("1801000001"));
    // Answers yes to the confirmation the delete asks for. The delete then removes the employee
    // and every detail row under its number.
    messages().answer(true);
    click(w, "ToolButton3");
    EXPECT_EQ(employees(), QStringList{QStringLiteral("1802000001 李四")});
    for (const char* table : kDetailTables)
        EXPECT_EQ(count(QString::fromUtf8(table)), 0) << table;
    EXPECT_TRUE(logTexts().contains(QStringLiteral("删除员工信息录入 信息 编号: 1801000001 名称: 张三")));
}

// A single-colour picture encoded as JPEG in memory. The same call always gives the same bytes for
// the same size, so stored photos can be compared byte for byte.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// A camera's picture lying on its side, with the EXIF tag that says to turn it a quarter.
QByteArray sidewaysJpeg(int width, int height)
{
    // The segment is placed after the first two bytes of the plain JPEG, its start-of-image
    // marker. The EXIF data is then the first segment a reader meets.
    const QByteArray plain = jpeg(width, height);
    const QByteArray exif =
        QByteArray("Exif\0\0", 6) + QByteArray::fromHex("4D4D002A000000080001011200030000000100060000"
                                                        "00000000");
    // A JPEG segment length counts its own two bytes but not the marker. It is written high byte
    // first.
    const int length = int(exif.size()) + 2;
    QByteArray segment = QByteArray::fromHex("FFE1");
    segment.append(char(length >> 8));
    segment.append(char(length & 0xff));
    return plain.left(2) + segment + exif + plain.mid(2);
}

TEST(EmployeePhoto, ASidewaysCameraPictureIsStoredUpright)
{
    // The picture is encoded 120 wide and 100 high; turned a quarter by its tag, it is stored 100
    // by 120.
    const QByteArray stored = core::PhotoBox::photoOf(sidewaysJpeg(120, 100));
    const QImage image = QImage::fromData(stored);
    EXPECT_EQ(image.size(), QSize(100, 120));
    // An upright JPEG within the limit keeps its bytes.
    const QByteArray upright = jpeg(100, 120);
    EXPECT_EQ(core::PhotoBox::photoOf(upright), upright);
}

// The text file also ends in .JPG, so the refusal must come from the content, not the name. Each
// double-click opens the file chooser, which messages() answers with the chosen path.
TEST_P(EmployeeTest, PhotoRoundTripsAndANonPictureIsRefused)
{
    QTemporaryDir folder;
    const QByteArray photo = jpeg(100, 120);
    const QString photoFile = folder.filePath(QStringLiteral("photo.JPG"));
    const QString textFile = folder.filePath(QStringLiteral("notes.JPG"));
    for (const auto& [path, bytes] :
         {std::pair{photoFile, photo}, std::pair{textFile, QByteArray("no picture")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto* w = startNew(QStringLiteral("张三"), QStringLiteral("1801"));
    messages().chooseFile(textFile);
    QTest::mouseDClick(w->photoBox(), Qt::LeftButton);
    EXPECT_EQ(messages().lastText(), QStringLiteral("选择的文件不是可以使用的图片, 请重新选择!"));
    EXPECT_TRUE(w->photoBox()->bytes().isEmpty());
    messages().chooseFile(photoFile);
    QTest::mouseDClick(w->photoBox(), Qt::LeftButton);
    click(w, "ToolButton4");
    ASSERT_EQ(w->state(), State::Browsing);
    // The stored photo equals the file's bytes, since this upright JPEG is kept as it is.
    EXPECT_EQ(conn()
                  .query(QStringLiteral("Select 员工照片 From HR_员工信息表"))
                  .field(0, QStringLiteral("员工照片"))
                  .asBytes(),
              photo);

    // The view shows the stored employee and its photo.
    auto* view = new personnel::HR_ShowEmployeeInfoForm;
    // The view is opened on the saved number. It shows the department by its name from Bas_部门信息表,
    // not by its number.
    view->applyExtras({{QStringLiteral("open"), QStringLiteral("1801000001")}});
    EXPECT_EQ(view->photoBox()->bytes(), photo);
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->box("员工姓名"))->text(), QStringLiteral("张三"));
    EXPECT_EQ(qobject_cast<core::LookupBox*>(view->box("部门编号"))->text(), QStringLiteral("生产部"));
    delete view;
}

TEST_P(EmployeeTest, QueryListsTheOrganisationsEmployeesByState)
{
    // Adds one employee; the department is the first four digits of the number, and left is the
    // 离职标志 flag.
    auto add = [&](const char* number, const char* name, const char* organisation, int left) {
        conn().insert(QStringLiteral("HR_员工信息表"),
                      {{QStringLiteral("员工编号"), QString::fromUtf8(number)},
                       {QStringLiteral("员工姓名"), QString::fromUtf8(name)},
                       {QStringLiteral("机构编号"), QString::fromUtf8(organisation)},
                       {QStringLiteral("部门编号"), QString::fromUtf8(number).left(4)},
                       {QStringLiteral("离职标志"), left}});
    };
    add("1801000001", "张三", "18", 0);
    add("1801000002", "李四", "18", 1);
    add("1901000001", "别人", "19", 0);
    auto* w = open<personnel::Hr_FindEmployeeInfoForm>();
    auto names = [&] {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->value(r, QStringLiteral("员工姓名")).toString();
        return out;
    };
    // Organisation 19's employee never appears. With no filter chosen, both the working and the
    // departed employee of 18 are listed.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    EXPECT_EQ(w->model()->value(0, QStringLiteral("部门名称")).toString(), QStringLiteral("生产部"));
    // RadioButton2 keeps only those with 离职标志 1, and RadioButton1 only those with 0. Each needs
    // runQuery to refill the model.
    w->findChild<QCheckBox*>(QStringLiteral("RadioButton2"))->setChecked(true);
    ASSERT_TRUE(w->runQuery());
    EXPECT_EQ(names(), QStringList{QStringLiteral("李四")});
    w->findChild<QCheckBox*>(QStringLiteral("RadioButton1"))->setChecked(true);
    ASSERT_TRUE(w->runQuery());
    EXPECT_EQ(names(), QStringList{QStringLiteral("张三")});

    // 导出: the captions in row 1, the rows from row 2 on; it asks for no right.
    withdrawRight(QStringLiteral("员工信息查询"), QStringLiteral("导出"));
    QTemporaryDir folder;
    QStringList opened;
    // Writing goes to a temporary folder, and opening the file is captured instead of done, so the
    // test can read the workbook.
    print::exportEnvironment().directory = folder.path();
    print::exportEnvironment().openFile = [&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    };
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton3")), Qt::LeftButton);
    settle();
    print::resetExportEnvironment();
    ASSERT_EQ(opened.size(), 1) << messages().lastText().toStdString();
    const Cells cells = readWorkbook(opened.front());
    EXPECT_EQ(cells.at({1, 1}), QStringLiteral("员工编号"));
    EXPECT_EQ(cells.at({2, 1}), QStringLiteral("1801000001"));
    // Only 张三 is listed after the last query, so row 3 stays empty.
    EXPECT_FALSE(cells.count({3, 1}));
}

// Double-clicks a row of the list as a user does: a press and release that select it, then
// the second press that the view takes as the double-click.
void doubleClickRow(core::RecordEditForm* w, const QString& key)
{
    for (int r = 0; r < w->listModel()->rowCount(); ++r) {
        if (w->listModel()->value(r, QStringLiteral("员工编号")).toString() != key)
            continue;
        const QPoint at = w->grid()->visualRect(w->listModel()->index(r, 1)).center();
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        return;
    }
    // A missing key is reported without ending the test.
    ADD_FAILURE() << "no row " << key.toStdString();
}

// While an employee is entered or modified, a double-click on another employee keeps the
// input: the save writes the employee being edited, its own photo and rows, and logs it, never
// a copy of the other one over it.
TEST_P(EmployeeMoveTest, ADoubleClickOnAnotherEmployeeWhileEditingKeepsTheInput)
{
    const QString other = QStringLiteral("1802000001");
    // 李四 gets a photo and a school row, so any copy of 李四 into the edited employee would show up
    // in the checks below.
    conn().update(QStringLiteral("HR_员工信息表"), {{QStringLiteral("员工照片"), jpeg(100, 120)}},
                  {{QStringLiteral("员工编号"), other}});
    conn().insert(
        QStringLiteral("HR_员工受教育子表"),
        {{QStringLiteral("员工编号"), other}, {QStringLiteral("学校名称"), QStringLiteral("二中")}});
    struct Case
    {
        bool modify;
        const char* saved;
        QStringList employees;
        const char* log;
    } const cases[] = {
        {true,
         "1801000001",
         {QStringLiteral("1801000001 张三"), QStringLiteral("1802000001 李四")},
         "修改员工信息, 员工编号: 1801000001 员工姓名: 张三"},
        {false,
         "1801000002",
         {QStringLiteral("1801000001 张三"), QStringLiteral("1801000002 王五"),
          QStringLiteral("1802000001 李四")},
         "录入员工信息, 员工编号: 1801000002 员工姓名: 王五"},
    };
    for (const Case& c : cases) {
        const QString saved = QString::fromUtf8(c.saved);
        Hr_EnterEmployeeInfoForm* w = nullptr;
        // Case one modifies 张三, who keeps 1801000001. Case two enters 王五 in 1801, who draws
        // 1801000002.
        if (c.modify) {
            w = m_entry = open<Hr_EnterEmployeeInfoForm>();
            w->reloadList(saved);
            click(w, "ToolButton2");
        } else {
            w = startNew(QStringLiteral("王五"), QStringLiteral("1801"));
        }
        edit(w, "Edit2")->setText(QStringLiteral("机械"));
        doubleClickRow(w, other);
        settle();
        // The list selection moves to 李四, but the number and the state stay those of the employee
        // being edited.
        ASSERT_EQ(w->selectedKey(), other) << c.saved;
        EXPECT_EQ(number(w), saved) << c.saved;
        EXPECT_EQ(w->state(), c.modify ? State::Modify : State::New) << c.saved;
        click(w, "ToolButton4");
        ASSERT_EQ(w->state(), State::Browsing) << c.saved << messages().texts().join(u'|').toStdString();
        EXPECT_EQ(employees(), c.employees) << c.saved;
        EXPECT_EQ(value(QStringLiteral("Select 所学专业 From HR_员工信息表 Where 员工编号='%1'").arg(saved)),
                  QStringLiteral("机械"))
            << c.saved;
        // The saved employee has no photo, so 李四's photo was not carried over.
        EXPECT_TRUE(conn()
                        .query(QStringLiteral("Select 员工照片 From HR_员工信息表 Where 员工编号=?"), {saved})
                        .field(0, QStringLiteral("员工照片"))
                        .asBytes()
                        .isEmpty())
            << c.saved;
        EXPECT_EQ(value(QStringLiteral("Select 员工姓名 From HR_员工信息表 Where 员工编号='%1'").arg(other)),
                  QStringLiteral("李四"));
        // Every detail row stays with the employee it belongs to.
        for (const char* table : kDetailTables)
            EXPECT_EQ(rowsOf(table, QStringLiteral("1801000001")), 1) << c.saved << ' ' << table;
        EXPECT_EQ(rowsOf("HR_员工受教育子表", other), 1) << c.saved;
        // Two education rows in all, 张三's and 李四's: none was copied to the saved employee.
        EXPECT_EQ(count(QStringLiteral("HR_员工受教育子表")), 2) << c.saved;
        EXPECT_EQ(logTexts().last(), QString::fromUtf8(c.log));
    }
}

// TEST_P cases run only once instantiated; these lines instantiate both fixtures with the
// parameters the macro supplies.
ERP_ON_EVERY_BACKEND(EmployeeTest);
ERP_ON_EVERY_BACKEND(EmployeeMoveTest);

} // namespace
} // namespace test
