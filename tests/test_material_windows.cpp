// The material category and material windows: category numbers, material numbers drawn
// from the category over every organisation, the stock row kept in step with its material,
// and the delete that would make stock value vanish.
#include "core/LookupBox.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Materials.h"
#include "masterdata/Bas_InitMaterInfoForm.h"
#include "masterdata/Bas_InitMaterSortForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTableView>
#include <functional>

namespace {

using masterdata::Bas_InitMaterInfoForm;
using masterdata::Bas_InitMaterSortForm;
using State = core::RecordEditForm::State;

// Fixture for both material windows: its helpers write category, material and stock rows straight
// into the tables, bypassing the windows, so a test can set up taken numbers, other organisations'
// rows and stock before it opens a form; SetUp seeds warehouses 1801 and 1802 and category 001 in
// organisation 18.
class MaterialWindowTest : public test::WindowTest
{
protected:
    // The organisation defaults to "18", the one every query in these tests checks; passing "19"
    // places a row in another organisation.
    void addCategory(const QString& number, const QString& name,
                     const QString& organisation = QStringLiteral("18"))
    {
        conn().insert(QStringLiteral("Bas_物料类别表"), {{QStringLiteral("机构编号"), organisation},
                                                         {QStringLiteral("类别编号"), number},
                                                         {QStringLiteral("类别名称"), name}});
    }

    void addMaterial(const QString& number, const QString& description,
                     const QString& organisation = QStringLiteral("18"))
    {
        // The category is the number's first three characters, so "00100009" falls in "001" and
        // "1x%00005" in "1x%"; the stock unit and warehouse are the same for every material made
        // here.
        conn().insert(QStringLiteral("Bas_物料信息表"),
                      {{QStringLiteral("机构编号"), organisation},
                       {QStringLiteral("物料编号"), number},
                       {QStringLiteral("物料描述"), description},
                       {QStringLiteral("类别编号"), number.left(3)},
                       {QStringLiteral("库存单位"), QStringLiteral("张")},
                       {QStringLiteral("仓库编号"), QStringLiteral("1801")}});
    }

    void addStockRow(const QString& material, double onHand, double value)
    {
        // Always organisation 18 and warehouse 1801, with alarm levels 5000 and 0; onHand and
        // value are the two figures the delete check looks at.
        conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                         {QStringLiteral("仓库编号"), QStringLiteral("1801")},
                                                         {QStringLiteral("物料编号"), material},
                                                         {QStringLiteral("实有库存"), onHand},
                                                         {QStringLiteral("库存成本"), value},
                                                         {QStringLiteral("最高库存量"), 5000},
                                                         {QStringLiteral("最低库存量"), 0}});
    }

    // Chooses a row of a pick field's list, as the list hands it back.
    static void choose(QWidget* box, const QString& key)
    {
        // ASSERT_NE in a void helper ends only this helper, not the calling test.
        auto* lookup = qobject_cast<core::LookupBox*>(box);
        ASSERT_NE(lookup, nullptr);
        // Setting the key alone does not trigger the form; the picked signal is emitted by hand so
        // the form reacts as to a real pick, and settle() lets that reaction finish before the
        // caller reads anything.
        lookup->setKey(key);
        emit lookup->picked(key);
        settle();
    }

    static QString numberOf(Bas_InitMaterInfoForm* w)
    {
        // The material number is shown in a label, not typed: the form fills it in from the chosen
        // category.
        return qobject_cast<QLabel*>(w->box("物料编号"))->text();
    }

    static QDoubleSpinBox* figure(Bas_InitMaterInfoForm* w, const char* column)
    {
        // Returns null when the column's box is not a spin box.
        return qobject_cast<QDoubleSpinBox*>(w->box(column));
    }

    // A new material of category 001 in warehouse 1801, ready to save.
    Bas_InitMaterInfoForm* startMaterial(const QString& description)
    {
        // ToolButton1 starts a new record; the category is chosen before anything else because the
        // number is drawn from it.
        auto* w = open<Bas_InitMaterInfoForm>();
        click(w, "ToolButton1");
        choose(w->box("类别编号"), QStringLiteral("001"));
        edit(w, "Edit1")->setText(description);
        choose(w->box("仓库编号"), QStringLiteral("1801"));
        return w;
    }

    void SetUp() override
    {
        // The base SetUp runs first so conn() is usable for the seed rows.
        WindowTest::SetUp();
        addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
        addWarehouse(QStringLiteral("1802"), QStringLiteral("辅料仓"));
        addCategory(QStringLiteral("001"), QStringLiteral("纸张"));
    }
};

// ---- categories ----

TEST_P(MaterialWindowTest, CategoryNumbersAreThreeCharactersAndUnusedNamesUnused)
{
    addCategory(QStringLiteral("002"), QStringLiteral("板材"));
    // Category 003 belongs to organisation 19, so it must still be free when typed in organisation
    // 18.
    addCategory(QStringLiteral("003"), QStringLiteral("油墨"), QStringLiteral("19"));
    auto* w = open<Bas_InitMaterSortForm>();
    click(w, "ToolButton1");
    const QString wrongLength = QStringLiteral("您输入的类别编号不正确，请输入三位的任意数字的类别编号！");
    const QString numberTaken = QStringLiteral("该物料类别编号已经定义过不能重复定义！");
    const QString nameTaken = QStringLiteral("该物料类别在系统中已经被定义过，请定义其他物料类别！");
    // One typed entry: the box, the text typed, the message expected on leaving and the text the
    // box holds afterwards.
    struct Case
    {
        const char* box;
        const char* typed;
        QString message; // empty: accepted
        const char* left;
    } cases[] = {
        {"Edit1", "01", wrongLength, "01"},
        {"Edit1", "1", wrongLength, "1"},
        {"Edit1", "0011", numberTaken, ""}, // the box holds three characters: 001, taken
        {"Edit1", "002", numberTaken, ""},
        {"Edit1", "003", QString(), "003"}, // another organisation's number is free here
        {"Edit1", "A_%", QString(), "A_%"}, // only the length counts
        {"Edit2", "板材", nameTaken, ""},
        {"Edit2", "油墨", QString(), "油墨"},
    };
    // The box and the recorded messages are cleared before each case, so lastText holds only what
    // this leave produced; an empty expected message means none was shown.
    for (const Case& c : cases) {
        QLineEdit* box = edit(w, c.box);
        box->clear();
        messages().clear();
        type(box, QString::fromUtf8(c.typed));
        leave(box);
        EXPECT_EQ(messages().lastText(), c.message) << c.typed;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.left)) << c.typed;
        // On a refusal, focus stays in the box so the user must correct it.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(box->hasFocus()) << c.typed;
        }
    }
    // A wrong length typed and saved at once is refused all the same.
    edit(w, "Edit1")->setText(QStringLiteral("04"));
    messages().clear();
    // setText without leaving the box skips the leave check, so this proves save checks the length
    // again and the window stays in New.
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), wrongLength);
    EXPECT_EQ(w->state(), State::New);
}

TEST_P(MaterialWindowTest, ACategoryIsSavedChangedByNameAndDeletedWithoutItsMaterials)
{
    // A material of category 001 exists so the delete below can show that it survives its
    // category.
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
    auto* w = open<Bas_InitMaterSortForm>();
    click(w, "ToolButton1");
    type(edit(w, "Edit1"), QStringLiteral("005"));
    type(edit(w, "Edit2"), QStringLiteral("灯箱布"));
    // ToolButton4 saves; the name is read back from the table, not from the form.
    click(w, "ToolButton4");
    EXPECT_EQ(
        value(QStringLiteral("Select 类别名称 From Bas_物料类别表 Where 机构编号='18' And 类别编号='005'")),
        QStringLiteral("灯箱布"));

    // The list is ordered by number: 001, 005.
    w->grid()->setCurrentIndex(w->listModel()->index(1, 0));
    // ToolButton2 edits the selected category; its number becomes read-only, so only the name can
    // change.
    click(w, "ToolButton2");
    EXPECT_TRUE(edit(w, "Edit1")->isReadOnly());
    edit(w, "Edit2")->setText(QStringLiteral("喷绘布"));
    click(w, "ToolButton4");

    w->grid()->setCurrentIndex(w->listModel()->index(0, 0));
    // ToolButton3 deletes category 001; its material keeps category 001 even though the category
    // is gone.
    click(w, "ToolButton3");
    EXPECT_EQ(count(QStringLiteral("Bas_物料类别表 Where 类别编号='001'")), 0);
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表 Where 类别编号='001'")), 1);
    // The log holds one entry per action, in the order new, change, delete.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("新建物料类别信息，类别编号：005 类别名称：灯箱布"),
                                       QStringLiteral("修改物料类别信息，类别编号：005 类别名称：喷绘布"),
                                       QStringLiteral("删除物料类别设置 信息 编号: 001 名称: 纸张")}));
}

// ---- material numbers ----

TEST_P(MaterialWindowTest, MaterialNumbersFollowTheHighestOfTheCategoryInEveryOrganisation)
{
    // One category: material numbers stored beforehand, optionally prefixed "organisation:", and
    // the number expected next.
    struct Case
    {
        const char* category;
        QStringList stored;
        const char* next;
    } cases[] = {
        {"001", {}, "00100001"},
        {"002", {"00200009"}, "00200010"},
        {"003", {"00300041", "00300007"}, "00300042"},
        // Another organisation's materials count: numbers are unique in the whole database.
        {"004", {"19:00400120", "00400003"}, "00400121"},
        // A finished product's number (organisation, category, serial) is of another form.
        {"902", {"1890200077", "90200002"}, "90200003"},
        // A category number with LIKE's wildcards matches only itself.
        {"1_%", {"1x%00005", "1_x00007"}, "1_%00001"},
    };
    // Counter that gives each stored material its own description.
    int n = 0;
    for (const Case& c : cases) {
        // Taken by value so "19:00400120" can be split in place into organisation "19" and number
        // "00400120".
        for (QString stored : c.stored) {
            QString organisation = QStringLiteral("18");
            if (stored.contains(u':')) {
                organisation = stored.section(u':', 0, 0);
                stored = stored.section(u':', 1);
            }
            addMaterial(stored, QStringLiteral("物料%1").arg(++n), organisation);
        }
        // Each case uses a different category, so rows left by earlier cases don't change later
        // results; e.g. for 003 the highest serial is 41 whatever the insert order, giving
        // 00300042.
        EXPECT_EQ(core::newMaterialNumber(conn(), QString::fromUtf8(c.category)), QString::fromUtf8(c.next))
            << c.category;
    }
    // Serial 99999 is the last that fits in five digits; the next would be 100000, so numbering
    // category 005 must throw rather than return a longer number.
    addMaterial(QStringLiteral("00599999"), QStringLiteral("最后一个"));
    EXPECT_THROW(core::newMaterialNumber(conn(), QStringLiteral("005")), core::NumberingError);
}

TEST_P(MaterialWindowTest, ANewMaterialIsSavedWithItsDefaultsAndTheNumberItsCategoryGives)
{
    // With 00100009 stored, the form must show 00100010 once 001 is chosen.
    addMaterial(QStringLiteral("00100009"), QStringLiteral("铜版纸"));
    auto* w = open<Bas_InitMaterInfoForm>();
    // The category grid lists only the 001 seeded in SetUp.
    EXPECT_EQ(w->categoryGrid()->model()->rowCount(), 1);
    click(w, "ToolButton1");
    EXPECT_TRUE(numberOf(w).isEmpty()) << "no number before a category is chosen";
    choose(w->box("类别编号"), QStringLiteral("001"));
    EXPECT_EQ(numberOf(w), QStringLiteral("00100010"));
    edit(w, "Edit1")->setText(QStringLiteral("哑粉纸"));
    edit(w, "Edit2")->setText(QStringLiteral("787*1092"));
    choose(w->box("仓库编号"), QStringLiteral("1802"));
    auto* unit = qobject_cast<QComboBox*>(w->box("库存单位"));
    // At least two units are needed so picking index 1 really differs from the default.
    ASSERT_GT(unit->count(), 1);
    EXPECT_EQ(unit->currentIndex(), 0) << "the unit starts on the list's first";
    unit->setCurrentIndex(1);
    // Leaving a figure at exactly 0 makes it 1.
    figure(w, "最低存量")->setFocus();
    figure(w, "最低存量")->selectAll();
    QTest::keyClicks(figure(w, "最低存量"), QStringLiteral("0"));
    leave(figure(w, "最低存量"));
    EXPECT_EQ(figure(w, "最低存量")->value(), 1);
    click(w, "ToolButton4");

    const db::RowSet row =
        conn().query(QStringLiteral("Select * From Bas_物料信息表 Where 物料编号='00100010'"));
    ASSERT_EQ(row.rowCount(), 1);
    const QString chosenUnit = unit->itemText(1);
    // Expected columns: the chosen unit goes into the plain, stock and purchase unit columns,
    // while the sales unit keeps the list's first; conversions and prices default to 1 and the
    // maximum to 5000.
    const std::pair<const char*, QVariant> expected[] = {
        {"机构编号", QStringLiteral("18")},
        {"物料描述", QStringLiteral("哑粉纸")},
        {"规格", QStringLiteral("787*1092")},
        {"类别编号", QStringLiteral("001")},
        {"单位", chosenUnit},
        {"库存单位", chosenUnit},
        {"采购单位", chosenUnit},
        {"销售单位", unit->itemText(0)},
        {"采购换算", 1.0},
        {"销售换算", 1.0},
        {"仓库编号", QStringLiteral("1802")},
        {"最高存量", 5000.0},
        {"最低存量", 1.0},
        {"参考销价", 1.0},
        {"最低销价", 1.0},
        {"客户编号", QString()},
        {"物料类型", QStringLiteral("材料纸")},
    };
    for (const auto& [column, want] : expected) {
        const db::Field got = row.field(0, QString::fromUtf8(column));
        // Expected doubles are compared as floats and all other values as strings, so an empty
        // expected QString checks the field's string form.
        if (want.typeId() == QMetaType::Double)
            EXPECT_EQ(got.asFloat(), want.toDouble()) << column;
        else
            EXPECT_EQ(got.asString(), want.toString()) << column;
    }
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建物料信息，物料编号：00100010 物料描述：哑粉纸")});
    // Saving a new material writes no stock row.
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 0) << "the first receipt makes the stock row";
    EXPECT_EQ(w->state(), State::Browsing);
}

// The number is drawn when the category is chosen; a row saved in the meantime with that number
// must make the save draw again instead of failing.
TEST_P(MaterialWindowTest, ANumberTakenSinceItWasShownIsDrawnAgainAtSave)
{
    auto* w = startMaterial(QStringLiteral("哑粉纸"));
    ASSERT_EQ(numberOf(w), QStringLiteral("00100001"));
    // Another organisation's workstation saves the same number after it was shown here.
    addMaterial(QStringLiteral("00100001"), QStringLiteral("分部的纸"), QStringLiteral("19"));
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(value(QStringLiteral("Select 物料描述 From Bas_物料信息表 Where 物料编号='00100002'")),
              QStringLiteral("哑粉纸"));
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建物料信息，物料编号：00100002 物料描述：哑粉纸")});
}

TEST_P(MaterialWindowTest, RequiredFieldsAndATakenDescriptionAreRefusedInOrder)
{
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
    auto* w = open<Bas_InitMaterInfoForm>();
    click(w, "ToolButton1");
    // The unit list starts on its first entry; its text is cleared so the unit check can be
    // reached.
    qobject_cast<QComboBox*>(w->box("库存单位"))->setEditText(QString());
    const struct
    {
        const char* column;
        QString fill;
        QString message;
    } steps[] = {
        {"类别编号", QStringLiteral("001"), QStringLiteral("该项为必填项，请填入类别再进行保存！")},
        {"物料描述", QStringLiteral("哑粉纸"),
         QStringLiteral("该项是必填项，请填入物料名称描述再进行保存！")},
        {"库存单位", QStringLiteral("卷"), QStringLiteral("该项是必填项，请填入库存单位再进行保存！")},
        {"仓库编号", QStringLiteral("1801"), QStringLiteral("该项是必填项，请填入存贮仓库再进行保存！")},
    };
    // Each save must show exactly one message, the one for the first empty field in this order,
    // and write nothing; the field is then filled and the next step finds the next gap.
    for (const auto& step : steps) {
        messages().clear();
        click(w, "ToolButton4");
        EXPECT_EQ(messages().texts(), QStringList{step.message}) << step.column;
        EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), 1);
        QWidget* box = w->box(step.column);
        // Units are typed into the combo's edit text, the description into Edit1, and pick fields
        // go through choose.
        if (auto* list = qobject_cast<QComboBox*>(box))
            list->setEditText(step.fill);
        else if (qstrcmp(step.column, "物料描述") == 0)
            edit(w, "Edit1")->setText(step.fill);
        else
            choose(box, step.fill);
    }
    // A description the organisation already has is refused on leaving the box.
    QLineEdit* description = edit(w, "Edit1");
    // A description organisation 18 already has is refused on leaving: one message and the box is
    // emptied.
    description->clear();
    type(description, QStringLiteral("铜版纸"));
    messages().clear();
    leave(description);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("该物料描述已要被定义过，无需重复定义！")});
    EXPECT_TRUE(description->text().isEmpty());
    type(description, QStringLiteral("哑粉纸"));
    click(w, "ToolButton4");
    // The typed stock unit also ends up in the plain unit column.
    EXPECT_EQ(value(QStringLiteral("Select 单位 From Bas_物料信息表 Where 物料编号='00100002'")),
              QStringLiteral("卷"));
}

// ---- the stock row follows its material ----

TEST_P(MaterialWindowTest, AModifiedMaterialMovesItsStockRowAndAlarmLevelsButNotItsQuantity)
{
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
    addStockRow(QStringLiteral("00100001"), 12.5, 50);
    // A unit out of step with the stock unit, as older rows may hold.
    conn().exec(QStringLiteral("Update Bas_物料信息表 Set 单位='令'"));
    auto* w = open<Bas_InitMaterInfoForm>();
    click(w, "ToolButton2");
    // In Modify the category and customer are disabled and focus starts in the description.
    EXPECT_FALSE(w->box("类别编号")->isEnabled()) << "the category is fixed once saved";
    EXPECT_FALSE(w->box("客户编号")->isEnabled());
    EXPECT_TRUE(edit(w, "Edit1")->hasFocus());
    choose(w->box("仓库编号"), QStringLiteral("1802"));
    figure(w, "最高存量")->setValue(800);
    figure(w, "最低存量")->setValue(20);
    click(w, "ToolButton4");

    const db::RowSet stock =
        conn().query(QStringLiteral("Select * From Lib_库存信息表 Where 物料编号='00100001'"));
    ASSERT_EQ(stock.rowCount(), 1);
    EXPECT_EQ(stock.field(0, QStringLiteral("仓库编号")).asString(), QStringLiteral("1802"));
    EXPECT_EQ(stock.field(0, QStringLiteral("最高库存量")).asFloat(), 800);
    EXPECT_EQ(stock.field(0, QStringLiteral("最低库存量")).asFloat(), 20);
    // The warehouse and alarm levels follow the material; quantity on hand and stock value stay as
    // they were.
    EXPECT_EQ(stock.field(0, QStringLiteral("实有库存")).asFloat(), 12.5);
    EXPECT_EQ(stock.field(0, QStringLiteral("库存成本")).asFloat(), 50);
    EXPECT_EQ(value(QStringLiteral("Select 单位 From Bas_物料信息表 Where 物料编号='00100001'")),
              QStringLiteral("张"));
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("修改物料信息，物料编号：00100001")});
    EXPECT_EQ(messages().entries().back().text, QStringLiteral("修改信息保存成功!"));
}

TEST_P(MaterialWindowTest, AMaterialAndItsStockRowAreSavedTogetherOrNotAtAll)
{
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
    addStockRow(QStringLiteral("00100001"), 3, 9);
    auto* w = open<Bas_InitMaterInfoForm>();
    click(w, "ToolButton2");
    choose(w->box("仓库编号"), QStringLiteral("1802"));
    {
        // While this object is in scope, UPDATEs of the stock table fail; it stops at the closing
        // brace, before the second save.
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Lib_库存信息表"));
        click(w, "ToolButton4");
    }
    // The failed stock update must also undo the material update: the material keeps warehouse
    // 1801, nothing is logged and the window stays in Modify.
    EXPECT_EQ(w->state(), State::Modify) << "the input stays for a second try";
    EXPECT_EQ(value(QStringLiteral("Select 仓库编号 From Bas_物料信息表 Where 物料编号='00100001'")),
              QStringLiteral("1801"));
    EXPECT_TRUE(logTexts().isEmpty());
    // The same input saved again succeeds and moves both rows to 1802.
    click(w, "ToolButton4");
    EXPECT_EQ(value(QStringLiteral("Select 仓库编号 From Bas_物料信息表 Where 物料编号='00100001'")),
              QStringLiteral("1802"));
    EXPECT_EQ(value(QStringLiteral("Select 仓库编号 From Lib_库存信息表 Where 物料编号='00100001'")),
              QStringLiteral("1802"));
}

TEST_P(MaterialWindowTest, AMaterialHoldingStockOrMovedIsNotDeleted)
{
    const QString holdsStock =
        QStringLiteral("该物料还有库存数量或库存金额, 不能删除! 请先将库存出库或盘点为零。");
    const QString moved = QStringLiteral("该物料已经有出入库记录, 不能删除!");
    // One delete attempt: whether a stock row exists and its figures, whether a movement row
    // exists, and the refusal expected.
    struct Case
    {
        const char* name;
        bool stockRow;
        double onHand;
        double value;
        bool movement;
        QString message; // empty: deleted with its stock row
    } cases[] = {
        {"no stock row", false, 0, 0, false, QString()},
        {"an empty stock row", true, 0, 0, false, QString()},
        {"stock on hand", true, 5, 20, false, holdsStock},
        {"negative stock", true, -2, 0, false, holdsStock},
        {"a value left after the last issue", true, 0, 0.01, false, holdsStock},
        {"issued to nothing", true, 0, 0, true, moved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from one material and no stock, movements or log entries, whatever the
        // case before left.
        conn().exec(QStringLiteral("Delete From Lib_库存变动表"));
        conn().exec(QStringLiteral("Delete From Lib_库存信息表"));
        conn().exec(QStringLiteral("Delete From Bas_物料信息表"));
        conn().exec(QStringLiteral("Delete From Sys_操作流水表"));
        addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
        if (c.stockRow)
            addStockRow(QStringLiteral("00100001"), c.onHand, c.value);
        if (c.movement)
            conn().insert(QStringLiteral("Lib_库存变动表"),
                          {{QStringLiteral("机构编号"), QStringLiteral("18")},
                           {QStringLiteral("物料编号"), QStringLiteral("00100001")},
                           {QStringLiteral("出库数量"), 1}});
        auto* w = open<Bas_InitMaterInfoForm>();
        messages().clear();
        click(w, "ToolButton3");
        if (c.message.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), 0);
            EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 0);
            EXPECT_EQ(logTexts(),
                      QStringList{QStringLiteral("删除物料信息设置 信息 编号: 00100001 名称: 铜版纸")});
        } else {
            // Only the refusal is recorded, so the delete question was never asked.
            EXPECT_EQ(messages().texts(), QStringList{c.message}) << "refused before the question";
            EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), 1);
            EXPECT_TRUE(logTexts().isEmpty());
        }
        // The window is deleted so the next case opens a fresh one.
        delete w;
    }
}

TEST_P(MaterialWindowTest, AMaterialThatCannotBeDeletedKeepsItsStockRow)
{
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
    addStockRow(QStringLiteral("00100001"), 0, 0);
    auto* w = open<Bas_InitMaterInfoForm>();
    {
        // The material delete fails; the stock row must survive with it, so both deletes stand or
        // fall together.
        test::FailingWrites failing(conn(), QStringLiteral("DELETE"), QStringLiteral("Bas_物料信息表"));
        click(w, "ToolButton3");
    }
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 1)
        << "the stock row goes with its material or not at all";
    EXPECT_TRUE(logTexts().isEmpty());
}

// Answers the delete question after another workstation received stock of the material.
class StockArrivesDuringTheQuestion : public test::MessageRecorder
{
public:
    explicit StockArrivesDuringTheQuestion(std::function<void()> arrive) : m_arrive(std::move(arrive)) {}
    bool ask(const QString& title, const QString& text, Icon icon) override
    {
        // Runs before the answer is recorded, so the change is in the database when the form acts
        // on the answer.
        m_arrive();
        return MessageRecorder::ask(title, text, icon);
    }

private:
    std::function<void()> m_arrive;
};

TEST_P(MaterialWindowTest, StockReceivedWhileTheDeleteIsAskedKeepsTheMaterial)
{
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸"));
    addStockRow(QStringLiteral("00100001"), 0, 0);
    auto* w = open<Bas_InitMaterInfoForm>();
    StockArrivesDuringTheQuestion answering(
        [this] { conn().exec(QStringLiteral("Update Lib_库存信息表 Set 实有库存=10, 库存成本=40")); });
    core::MessageService::install(&answering);
    click(w, "ToolButton3");
    // Later messages go back to the fixture's recorder.
    core::MessageService::install(&messages());
    // The form checks stock again after the answer, so the refusal is the last message and neither
    // row is deleted.
    EXPECT_EQ(answering.lastText(),
              QStringLiteral("该物料还有库存数量或库存金额, 不能删除! 请先将库存出库或盘点为零。"));
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 1);
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST_P(MaterialWindowTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    // Runs only on SQLite and only when a directory for the images is given.
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    addCategory(QStringLiteral("002"), QStringLiteral("板材"));
    addMaterial(QStringLiteral("00100001"), QStringLiteral("铜版纸 157g"));
    addMaterial(QStringLiteral("00200001"), QStringLiteral("亚克力板"));
    auto* w = startMaterial(QStringLiteral("哑粉纸 128g"));
    edit(w, "Edit2")->setText(QStringLiteral("787*1092"));
    w->resize(860, 560);
    QEvent enter(QEvent::Enter);
    // A synthetic Enter event puts ToolButton1 in its hover look; the wait lets it paint before
    // grab().
    QApplication::sendEvent(w->toolButton(QStringLiteral("ToolButton1")), &enter);
    settle();
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("Bas_InitMaterInfoForm.png"))));
    delete w;
    auto* sort = open<Bas_InitMaterSortForm>();
    sort->resize(640, 420);
    settle();
    EXPECT_TRUE(sort->grab().save(QDir(dir).filePath(QStringLiteral("Bas_InitMaterSortForm.png"))));
}

// Instantiates every TEST_P above once per backend.
ERP_ON_EVERY_BACKEND(MaterialWindowTest);

} // namespace
