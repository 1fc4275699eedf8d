// The data dictionary: one window for every category the menu names, the category its caption.
#include "app/MenuTable.h"
#include "core/services/Lookups.h"
#include "masterdata/Bas_InitDataDictForm.h"
#include "tests/WindowTest.h"

#include <QDir>
#include <QTableView>

namespace {

using masterdata::Bas_InitDataDictForm;
using State = core::RecordEditForm::State;

// Fixture for the data dictionary window; its tests are value-parameterised (TEST_P), and
// backend() tells which database the current run uses.
class DictionaryWindowTest : public test::WindowTest
{
protected:
    // Opens the window and hands it the category through applyExtras, the same extras a menu entry
    // carries, so the caption and list follow the category given here.
    Bas_InitDataDictForm* openCategory(const QString& category)
    {
        auto* w = open<Bas_InitDataDictForm>();
        w->applyExtras({{QStringLiteral("category"), category}});
        return w;
    }

    // Reads the 名称 column of every row in the list model's own row order, which is why the tests
    // can compare it with the order the lookups return.
    static QStringList listed(Bas_InitDataDictForm* w)
    {
        QStringList out;
        for (int r = 0; r < w->listModel()->rowCount(); ++r)
            out << w->listModel()->value(r, QStringLiteral("名称")).toString();
        return out;
    }

    // Finds the row by name in what the list shows and makes it the grid's current row. For
    // example, with 现金 and 月结 listed, 月结 gives row 1 and index(1, 0). A missing name gives -1, and
    // ASSERT_GE then ends only this helper: the calling test goes on with the failure recorded.
    void select(Bas_InitDataDictForm* w, const QString& name)
    {
        const int row = int(listed(w).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        w->grid()->setCurrentIndex(w->listModel()->index(row, 0));
    }

    // The serial is read with bound parameters for organisation 18 and is needed because the
    // delete log quotes it. It must be read before the value is deleted.
    QString serialOf(const QString& category, const QString& name)
    {
        return conn()
            .query(
                QStringLiteral("Select 序号 From Bas_数据字典表 Where 项目=? AND 名称=? AND 机构编号='18'"),
                {category, name})
            .value(0, 0)
            .toString();
    }
};

// Checks the menu's dictionary entries, the window's caption and list for a category, and that a
// save after switching category goes to the new one.
TEST_P(DictionaryWindowTest, EveryMenuCategoryOpensTheWindowWithItsCaptionAndValues)
{
    // Each dictionary item of the menu passes its caption as the category on every opening.
    int items = 0;
    // Only entries whose component is the dictionary window are counted and checked; every other
    // menu entry is skipped.
    for (const app::MenuEntry& e : app::mainMenu()) {
        if (e.component != QLatin1String("Bas_InitDataDictForm"))
            continue;
        ++items;
        EXPECT_EQ(e.extras.value(QStringLiteral("category")).toString(), e.caption);
    }
    // Exactly 13 menu entries open this window; adding or removing one changes this count.
    EXPECT_EQ(items, 13);
    // The expense items that expense payments take their lines' names from are kept here too.
    EXPECT_EQ(app::menuEntries(QStringLiteral("费用信息设置")).size(), 1);
    // The expense category has exactly one menu entry, and its list already holds 运费 from the
    // seeded data.
    EXPECT_TRUE(listed(openCategory(QStringLiteral("费用信息设置"))).contains(QStringLiteral("运费")));

    auto* w = openCategory(QStringLiteral("计量单位设置"));
    EXPECT_EQ(w->caption(), QStringLiteral("计量单位设置"));
    // The window lists the same names, in the same order, as the lookup service returns for
    // organisation 18 and this category.
    EXPECT_EQ(listed(w), core::dictionaryItems(conn(), QStringLiteral("18"), QStringLiteral("计量单位设置")));
    EXPECT_TRUE(listed(w).contains(QStringLiteral("平方米")));
    // The list model has a single column, the name.
    EXPECT_EQ(w->listModel()->columnCount(), 1);

    // An empty category changes nothing.
    w->applyExtras({{QStringLiteral("category"), QString()}});
    // Applying an empty category leaves the earlier caption in place.
    EXPECT_EQ(w->caption(), QStringLiteral("计量单位设置"));

    // Opening another category while the window is open switches caption and list; a value
    // saved afterwards belongs to the new category.
    w->applyExtras({{QStringLiteral("category"), QStringLiteral("付款方式设置")}});
    EXPECT_EQ(w->caption(), QStringLiteral("付款方式设置"));
    EXPECT_EQ(listed(w), core::dictionaryItems(conn(), QStringLiteral("18"), QStringLiteral("付款方式设置")));
    // ToolButton1 starts a new value, Edit1 takes its name and ToolButton4 saves, as the state
    // checks below show.
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("支票"));
    click(w, "ToolButton4");
    // A successful save returns the window to Browsing.
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(value(QStringLiteral("Select 项目 From Bas_数据字典表 Where 名称='支票'")),
              QStringLiteral("付款方式设置"));
    EXPECT_EQ(value(QStringLiteral("Select 机构编号 From Bas_数据字典表 Where 名称='支票'")),
              QStringLiteral("18"));
    // The log text is compared verbatim, spacing included, so any change to its template must be
    // made here too.
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建 付款方式设置 信息,  名称: 支票")});
    EXPECT_EQ(messages().entries().back().text, QStringLiteral("数据信息保存成功!"));
    // The new value is appended at the end of the list rather than sorted in.
    EXPECT_EQ(listed(w).last(), QStringLiteral("支票"));
}

TEST_P(DictionaryWindowTest, SwitchingCategoryDropsAValueHalfTypedForTheOldOne)
{
    auto* w = openCategory(QStringLiteral("计量单位设置"));
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("打"));
    // Switching category while a new value is pending drops it and goes back to Browsing, so the
    // later save has nothing to write.
    w->applyExtras({{QStringLiteral("category"), QStringLiteral("付款方式设置")}});
    EXPECT_EQ(w->state(), State::Browsing);
    click(w, "ToolButton4");
    // The half-typed 打 was never written under either category.
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 名称='打'")), 0);
}

TEST_P(DictionaryWindowTest, AValueIsUniqueWithinItsCategoryAndOrganisationOnly)
{
    // A payment method with the same name in organisation 19 shows that uniqueness is checked per
    // organisation.
    conn().insert(QStringLiteral("Bas_数据字典表"), {{QStringLiteral("机构编号"), "19"},
                                                     {QStringLiteral("项目"), QStringLiteral("付款方式设置")},
                                                     {QStringLiteral("名称"), QStringLiteral("支票")}});
    auto* w = openCategory(QStringLiteral("付款方式设置"));
    QLineEdit* name = edit(w, "Edit1");
    // ToolButton1 starts a new value; the checks below run when the name box loses focus.
    click(w, "ToolButton1");
    // A unit name in the payment methods, another organisation's payment method: both free.
    for (const QString& free : {QStringLiteral("个"), QStringLiteral("支票")}) {
        // The box is cleared before each name so that the check sees only that name.
        name->clear();
        type(name, free);
        leave(name);
        // Neither name draws a message: 个 belongs to another category and 支票 to another
        // organisation.
        EXPECT_TRUE(messages().entries().isEmpty()) << free.toStdString();
    }
    name->clear();
    // 现金 already exists as a payment method of organisation 18, so leaving the box draws the
    // duplicate message.
    type(name, QStringLiteral("现金"));
    leave(name);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("该项目名称已经设置过, 无需复设置!")});
    // A refused name is cleared and the box keeps the focus, so the user types again.
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(name->hasFocus());

    // Saved at once, without leaving the box, the same value is refused all the same.
    name->setText(QStringLiteral("现金"));
    // Saving without leaving the box runs the same duplicate check; only the seeded row exists
    // afterwards and the window stays in New.
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("该项目名称已经设置过, 无需复设置!"));
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 名称='现金' AND 机构编号='18'")), 1);
    EXPECT_EQ(w->state(), State::New);

    // The empty box has its own text, worded differently for a new value and a modification.
    click(w, "ToolButton4");
    // With an empty name in New the message reads 请项目名称; the Modify text checked below reads
    // 请输入项目名称.
    EXPECT_EQ(messages().lastText(), QStringLiteral("请项目名称, 这是必填项!"));
    // ToolButton6 drops the pending new value, so a stored value can be selected and ToolButton2
    // can start a modification.
    click(w, "ToolButton6");
    select(w, QStringLiteral("现金"));
    click(w, "ToolButton2");
    name->clear();
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入项目名称, 这是必填项!"));
    // A refused save keeps the window in Modify.
    EXPECT_EQ(w->state(), State::Modify);

    // A modification may take a name its category holds already: both values stay.
    messages().clear();
    // Renaming 月结 to 现金 passes the check on leaving the box and on saving, so two rows named 现金
    // remain and 月结 is gone.
    select(w, QStringLiteral("月结"));
    click(w, "ToolButton2");
    name->setText(QStringLiteral("现金"));
    leave(name);
    click(w, "ToolButton4");
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("数据信息保存成功!")});
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(
        count(QStringLiteral("Bas_数据字典表 Where 名称='现金' AND 机构编号='18' AND 项目='付款方式设置'")),
        2);
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 名称='月结' AND 机构编号='18'")), 0);
}

// Covers the refusals between New and Modify, re-selection while modifying, deletion with its log,
// and modifying an empty category.
TEST_P(DictionaryWindowTest, ModifyTakesUpTheNewlySelectedValueAndDeleteLogsTheCategory)
{
    auto* w = openCategory(QStringLiteral("付款方式设置"));
    // Modify while a new value is pending is refused with its message, and so is a second New.
    click(w, "ToolButton1");
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您正在新建一条记录, 请先完成该记录再进行修改!"));
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您已经新建了一条记录, 请先完成该记录后再进行新建!"));
    // ToolButton6 drops the pending value; the messages are cleared so later checks see only new
    // ones.
    click(w, "ToolButton6");
    messages().clear();

    select(w, QStringLiteral("现金"));
    // Modify copies the selected value into Edit1.
    click(w, "ToolButton2");
    EXPECT_EQ(edit(w, "Edit1")->text(), QStringLiteral("现金"));
    click(w, "ToolButton1");
    // New while modifying is refused.
    EXPECT_EQ(messages().lastText(), QStringLiteral("您正在修改一条记录, 请先完成该次修改后再进行新建!"));
    // 修改 while modifying is not refused: the newly selected value replaces the pending one.
    messages().clear();
    select(w, QStringLiteral("月结"));
    click(w, "ToolButton2");
    // A second Modify draws no message and loads the newly selected value instead.
    EXPECT_TRUE(messages().entries().isEmpty());
    EXPECT_EQ(edit(w, "Edit1")->text(), QStringLiteral("月结"));
    edit(w, "Edit1")->setText(QStringLiteral("月底结清"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("数据信息保存成功!"));
    // The modification updates the row in place: 月结 is gone and 现金 is untouched.
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 名称='月结'")), 0);
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 名称='现金'")), 1);
    // The serial is captured now because the row, and with it the serial, is gone after the
    // delete.
    const QString serial = serialOf(QStringLiteral("付款方式设置"), QStringLiteral("月底结清"));
    ASSERT_FALSE(serial.isEmpty());

    select(w, QStringLiteral("月底结清"));
    // ToolButton3 deletes the selected value at once.
    click(w, "ToolButton3");
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 名称='月底结清'")), 0);
    // The modify log has no space between 修改 and the category; the delete log quotes the serial
    // and the name.
    EXPECT_EQ(logTexts(), QStringList({QStringLiteral("修改付款方式设置信息, 名称: 月底结清"),
                                       QStringLiteral("删除付款方式设置 信息 编号: ") + serial +
                                           QStringLiteral(" 名称: 月底结清")}));

    // A category without values: nothing to modify.
    w->applyExtras({{QStringLiteral("category"), QStringLiteral("色相确认设置")}});
    messages().clear();
    // The category switched to has no values, so Modify is refused with its message.
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(), QStringLiteral("没有可以修改的记录, 请先录入资料然后再进行修改!"));
}

// Rights are looked up under the category the window shows, not under the window.
TEST_P(DictionaryWindowTest, TheRightsAreThoseOfTheCategory)
{
    // 款项摘要设置 opens without a rights check, but its actions need its rights.
    withdrawRight(QStringLiteral("款项摘要设置"), QStringLiteral("新建"));
    auto* w = openCategory(QStringLiteral("款项摘要设置"));
    // Without the 新建 right of 款项摘要设置, New is refused and the window stays Browsing.
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    EXPECT_EQ(w->state(), State::Browsing);
    w->applyExtras({{QStringLiteral("category"), QStringLiteral("生产工序设置")}});
    messages().clear();
    // Another category in the same window has its own rights, so New goes through there.
    click(w, "ToolButton1");
    EXPECT_TRUE(messages().entries().isEmpty());
    EXPECT_EQ(w->state(), State::New);
}

// Compares the lookup for one organisation with the lookup over every organisation.
TEST_P(DictionaryWindowTest, ReadersSeeTheirOrganisationOrEveryOrganisation)
{
    conn().insert(QStringLiteral("Bas_数据字典表"), {{QStringLiteral("机构编号"), "19"},
                                                     {QStringLiteral("项目"), QStringLiteral("计量单位设置")},
                                                     {QStringLiteral("名称"), QStringLiteral("打")}});
    // The row of organisation 19 is left out of organisation 18's list.
    const QStringList own =
        core::dictionaryItems(conn(), QStringLiteral("18"), QStringLiteral("计量单位设置"));
    const QStringList every =
        core::dictionaryItemsOfEveryOrganisation(conn(), QStringLiteral("计量单位设置"));
    // The list of every organisation has it last, after organisation 18's names.
    EXPECT_FALSE(own.contains(QStringLiteral("打")));
    EXPECT_EQ(every, own + QStringList{QStringLiteral("打")}) << "in the order they were entered";
    // The category is matched as a plain value, so a text with quotes and an OR finds nothing.
    EXPECT_TRUE(
        core::dictionaryItems(conn(), QStringLiteral("18"), QStringLiteral("x' OR '1'='1")).isEmpty());
}

// A picture for a look by eye: set ERP_SCREENSHOT_DIR.
TEST_P(DictionaryWindowTest, Screenshot)
{
    // The picture is only taken when the variable is set and the run uses SQLite.
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    // A fixed size and a value in Modify make the picture the same on every run.
    auto* w = openCategory(QStringLiteral("计量单位设置"));
    w->resize(420, 460);
    select(w, QStringLiteral("平方米"));
    click(w, "ToolButton2");
    // Pending events are handled and a short wait lets painting finish before the window is
    // grabbed.
    settle();
    QTest::qWait(200);
    // The picture is saved as a PNG in the given directory; a failed save fails the test.
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("Bas_InitDataDictForm.png"))));
}

// Runs every test of this fixture once for each database backend.
ERP_ON_EVERY_BACKEND(DictionaryWindowTest);

} // namespace
