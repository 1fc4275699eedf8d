// The client, provider and account windows: their numbers, checks, refused deletes, log
// texts and rows.
#include "core/services/Lookups.h"
#include "masterdata/Bas_InitAccountNoForm.h"
#include "masterdata/Bas_InitClientForm.h"
#include "masterdata/Bas_InitProviderForm.h"
#include "tests/WindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableView>

namespace {

using masterdata::Bas_InitAccountNoForm;
using masterdata::Bas_InitClientForm;
using masterdata::Bas_InitProviderForm;
using State = core::RecordEditForm::State;

class ClientWindowTest : public test::WindowTest
{
protected:
    void addClient(const QString& number, const QString& name,
                   const QString& organisation = QStringLiteral("18"))
    {
        conn().insert(QStringLiteral("Bas_客户信息表"), {{QStringLiteral("机构编号"), organisation},
                                                         {QStringLiteral("客户编号"), number},
                                                         {QStringLiteral("客户名称"), name},
                                                         {QStringLiteral("联系人"), QStringLiteral("王五")}});
    }
    void addProvider(const QString& number, const QString& name)
    {
        conn().insert(QStringLiteral("Bas_供应商信息表"), {{QStringLiteral("机构编号"), "18"},
                                                           {QStringLiteral("供应商编号"), number},
                                                           {QStringLiteral("供应商名称"), name}});
    }
    void addAccount(const QString& number, const QString& name, double balance, const QString& type,
                    const QString& organisation = QStringLiteral("18"))
    {
        conn().insert(QStringLiteral("Bas_帐户信息表"), {{QStringLiteral("机构编号"), organisation},
                                                         {QStringLiteral("账户编号"), number},
                                                         {QStringLiteral("账户名称"), name},
                                                         {QStringLiteral("开户银行"), QStringLiteral("工行")},
                                                         {QStringLiteral("账户类型"), type},
                                                         {QStringLiteral("账户余额"), balance}});
    }
    static void selectKey(core::RecordEditForm* w, const QString& key)
    {
        const QString column = QString::fromUtf8(w->form().key);
        for (int r = 0; r < w->listModel()->rowCount(); ++r)
            if (w->listModel()->value(r, column).toString() == key) {
                w->grid()->setCurrentIndex(w->listModel()->index(r, 0));
                return;
            }
        ADD_FAILURE() << "no row " << key.toStdString();
    }
    QString lastNotice()
    {
        const auto& entries = messages().entries();
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            if (it->kind == core::MessageService::Kind::Notice)
                return it->text;
        return QString();
    }
};

// ---- numbers ----

TEST_P(ClientWindowTest, ClientAndProviderNumbersKeepTheirDigitsAsTheyGrow)
{
    struct Case
    {
        const char* highest; // the organisation's highest number before 新建, or none
        const char* next;
    };
    const Case clients[] = {{nullptr, "18200001"}, {"18200009", "18200010"}, {"18200999", "18201000"}};
    for (const Case& c : clients) {
        conn().exec(QStringLiteral("Delete From Bas_客户信息表"));
        if (c.highest)
            addClient(QString::fromUtf8(c.highest), QStringLiteral("客户") + QString::fromUtf8(c.highest));
        addClient(QStringLiteral("19200005"), QStringLiteral("别的机构的客户"), QStringLiteral("19"));
        auto* w = open<Bas_InitClientForm>();
        click(w, "ToolButton1");
        EXPECT_EQ(edit(w, "Edit1")->text(), QString::fromUtf8(c.next));
        EXPECT_TRUE(edit(w, "Edit1")->isReadOnly());
        EXPECT_TRUE(edit(w, "Edit2")->hasFocus()) << "the name is typed first";
        w->close();
    }
    const Case providers[] = {{nullptr, "183001"}, {"183009", "183010"}};
    for (const Case& c : providers) {
        conn().exec(QStringLiteral("Delete From Bas_供应商信息表"));
        if (c.highest)
            addProvider(QString::fromUtf8(c.highest), QStringLiteral("供应商"));
        auto* w = open<Bas_InitProviderForm>();
        click(w, "ToolButton1");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("NumberLabel"))->text(), QString::fromUtf8(c.next));
        w->close();
    }
}

TEST_P(ClientWindowTest, WhenTheSequenceIsUsedUpNewIsRefused)
{
    addClient(QStringLiteral("18999999"), QStringLiteral("最后一个客户"));
    auto* w = open<Bas_InitClientForm>();
    click(w, "ToolButton1");
    ASSERT_EQ(messages().entries().size(), 1);
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("本机构的编号已经用到18999999, 编号只有六位序号, 不能再新建!"));
    EXPECT_EQ(w->state(), State::Browsing);
}

// ---- clients ----

TEST_P(ClientWindowTest, AClientIsSavedAndModifiedWithItsLogTexts)
{
    auto* w = open<Bas_InitClientForm>();
    click(w, "ToolButton1");
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("该项为必填项，请填入相关内容再进行保存！"));
    EXPECT_TRUE(edit(w, "Edit2")->hasFocus());
    edit(w, "Edit2")->setText(QStringLiteral("大华广告"));
    click(w, "ToolButton4");
    EXPECT_TRUE(edit(w, "Edit3")->hasFocus()) << "联系人 is required next";
    const std::pair<const char*, const char*> boxes[] = {
        {"Edit3", "张三"},       {"Edit4", "0755-1234"}, {"Edit5", "13800000000"}, {"Edit6", "深南路1号"},
        {"Edit7", "0755-5678"},  {"Edit8", "a@b.cn"},    {"Edit9", "老客户"},      {"Edit10", "大华店"},
        {"Edit11", "6222 0001"}, {"Edit12", "大华公司"}, {"Edit13", "招商银行"},
    };
    for (const auto& [name, text] : boxes)
        edit(w, name)->setText(QString::fromUtf8(text));
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("新建信息保存成功!"));
    EXPECT_EQ(w->state(), State::Browsing);

    const auto client = core::findClient(conn(), QStringLiteral("18"), QStringLiteral("18200001"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->name, QStringLiteral("大华广告"));
    EXPECT_EQ(client->shopName, QStringLiteral("大华店"));
    EXPECT_EQ(client->address, QStringLiteral("深南路1号"));
    EXPECT_EQ(value(QStringLiteral("Select 开户银行 From Bas_客户信息表 Where 客户编号='18200001'")),
              QStringLiteral("招商银行"));
    EXPECT_EQ(value(QStringLiteral("Select 账号 From Bas_客户信息表 Where 客户编号='18200001'")),
              QStringLiteral("6222 0001"));
    EXPECT_FALSE(core::findClient(conn(), QStringLiteral("19"), QStringLiteral("18200001")));
    // The list: number, name, shop name, contact ...
    EXPECT_EQ(w->listModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("店名"));

    click(w, "ToolButton2");
    EXPECT_EQ(edit(w, "Edit10")->text(), QStringLiteral("大华店"));
    edit(w, "Edit3")->setText(QStringLiteral("李四"));
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("修改的信息保存成功!"));
    EXPECT_EQ(value(QStringLiteral("Select 联系人 From Bas_客户信息表 Where 客户编号='18200001'")),
              QStringLiteral("李四"));
    EXPECT_EQ(logTexts(),
              QStringList({QStringLiteral("新建客户信息：客户编号：18200001 客户名称：大华广告"),
                           QStringLiteral("修改客户信息：客户编号：18200001 客户名称：大华广告")}));
}

TEST_P(ClientWindowTest, AClientNameStandsOnceInTheOrganisation)
{
    addClient(QStringLiteral("18200001"), QStringLiteral("大华广告"));
    addClient(QStringLiteral("18200002"), QStringLiteral("新星印刷"));
    addClient(QStringLiteral("18200003"), QStringLiteral("Acme标牌"));
    addClient(QStringLiteral("19200001"), QStringLiteral("远方客户"), QStringLiteral("19"));
    auto* w = open<Bas_InitClientForm>();
    QLineEdit* name = edit(w, "Edit2");
    click(w, "ToolButton1");
    type(name, QStringLiteral("远方客户"));
    leave(name);
    EXPECT_TRUE(messages().entries().isEmpty()) << "another organisation's client does not count";
    name->clear();
    type(name, QStringLiteral("大华广告"));
    leave(name);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("该客户名称的资料已经存在，不能重复输入！")});
    EXPECT_TRUE(name->text().isEmpty());
    click(w, "ToolButton6");

    // Modifying without changing the name is no duplicate; taking another client's name gives
    // the client its own name back.
    selectKey(w, QStringLiteral("18200002"));
    click(w, "ToolButton2");
    messages().clear();
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("修改的信息保存成功!"));
    click(w, "ToolButton2");
    // Leaving the box with another client's name: the message, and the loaded name back.
    name->selectAll();
    type(name, QStringLiteral("大华广告"));
    messages().clear();
    leave(name);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("该客户名称的资料已经存在，不能重复输入！")});
    EXPECT_EQ(name->text(), QStringLiteral("新星印刷"));
    EXPECT_TRUE(name->hasFocus());
    // Its own name, or one nobody has, passes on leaving.
    for (const QString& free : {QStringLiteral("新星印刷"), QStringLiteral("新星广告")}) {
        name->selectAll();
        type(name, free);
        messages().clear();
        leave(name);
        EXPECT_TRUE(messages().entries().isEmpty()) << free.toStdString();
    }
    // another client's name however its letter case is written
    for (const QString& taken : {QStringLiteral("大华广告"), QStringLiteral("ACME标牌")}) {
        name->setText(taken);
        messages().clear();
        click(w, "ToolButton4");
        EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("该客户名称的资料已经存在，不能重复输入！")})
            << taken.toStdString();
        EXPECT_EQ(name->text(), QStringLiteral("新星印刷"));
        EXPECT_EQ(w->state(), State::Modify);
    }
    EXPECT_EQ(value(QStringLiteral("Select 客户名称 From Bas_客户信息表 Where 客户编号='18200002'")),
              QStringLiteral("新星印刷"));
}

// ---- providers ----

TEST_P(ClientWindowTest, TwoProvidersMayShareANameAndAreLoggedWithTheirNumbers)
{
    auto* w = open<Bas_InitProviderForm>();
    for (int i = 0; i < 2; ++i) {
        click(w, "ToolButton1");
        edit(w, "Edit1")->setText(QStringLiteral("华南纸业"));
        click(w, "ToolButton4");
        EXPECT_EQ(messages().lastText(), QStringLiteral("该项为必填项，请填入相关内容再进行保存！"));
        edit(w, "Edit2")->setText(QStringLiteral("陈六"));
        edit(w, "Edit5")->setText(QStringLiteral("月结30天"));
        edit(w, "Edit6")->setText(QStringLiteral("6222 9999"));
        click(w, "ToolButton4");
    }
    EXPECT_EQ(count(QStringLiteral("Bas_供应商信息表 Where 供应商名称='华南纸业' AND 机构编号='18'")), 2);
    EXPECT_EQ(value(QStringLiteral("Select 帐号 From Bas_供应商信息表 Where 供应商编号='183002'")),
              QStringLiteral("6222 9999"));
    EXPECT_EQ(core::findProvider(conn(), QStringLiteral("18"), QStringLiteral("183002"))->contact,
              QStringLiteral("陈六"));
    selectKey(w, QStringLiteral("183001"));
    click(w, "ToolButton2");
    edit(w, "Edit1")->setText(QStringLiteral("华南纸业公司"));
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("修改的信息保存成功!"));
    EXPECT_EQ(logTexts(),
              QStringList({QStringLiteral("新建供应商信息；供应商编号：183001 供应商名称：华南纸业"),
                           QStringLiteral("新建供应商信息；供应商编号：183002 供应商名称：华南纸业"),
                           QStringLiteral("修改供应商信息；供应商编号：183001 供应商名称：华南纸业公司")}));
}

// ---- the search bar ----

TEST_P(ClientWindowTest, TheSearchBarFindsWhatWasTypedQuotesAndPercentSignsIncluded)
{
    addClient(QStringLiteral("18200001"), QStringLiteral("O'Neil 广告"));
    addClient(QStringLiteral("18200002"), QStringLiteral("100% 印刷"));
    addClient(QStringLiteral("18200003"), QStringLiteral("1000 印刷"));
    addClient(QStringLiteral("19200001"), QStringLiteral("O'Neil 分部"), QStringLiteral("19"));
    auto* w = open<Bas_InitClientForm>();
    auto* column = w->findChild<QComboBox*>(QStringLiteral("SearchColumnBox"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->itemText(0), QStringLiteral("客户编号"));
    EXPECT_EQ(column->currentText(), QStringLiteral("客户名称")) << "the second column is chosen";
    EXPECT_EQ(column->findText(QStringLiteral("机构编号")), column->count() - 1);
    QLineEdit* text = edit(w, "SearchTextBox");
    struct Case
    {
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"O'Neil", {"18200001"}},
        {"0%", {"18200002"}},
        {"%", {"18200002"}},
        {"_", {}},
        {"", {"18200001", "18200002", "18200003"}},
    };
    for (const Case& c : cases) {
        text->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("SearchButton")), Qt::LeftButton);
        QStringList found;
        for (int r = 0; r < w->listModel()->rowCount(); ++r)
            found << w->listModel()->value(r, QStringLiteral("客户编号")).toString();
        EXPECT_EQ(found, c.found) << c.typed;
    }
    column->setCurrentIndex(column->findText(QStringLiteral("客户编号")));
    text->setText(QStringLiteral("003"));
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("SearchButton")), Qt::LeftButton);
    EXPECT_EQ(w->listModel()->rowCount(), 1);
    text->setFocus();
    text->setText(QStringLiteral("O'"));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(w->listModel()->rowCount(), 0) << "no client number holds a quote";
    EXPECT_TRUE(messages().entries().isEmpty());
}

// ---- accounts ----

TEST_P(ClientWindowTest, AnAccountIsSavedWithItsTypeAndItsBalanceSetByHand)
{
    addAccount(QStringLiteral("A-19"), QStringLiteral("分部现金"), 0, QStringLiteral("现金账户"),
               QStringLiteral("19"));
    auto* w = open<Bas_InitAccountNoForm>();
    auto* kind = w->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* isDefault = w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    click(w, "ToolButton1");
    EXPECT_EQ(kind->currentText(), QStringLiteral("现金账户"));
    EXPECT_EQ(edit(w, "Edit4")->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(edit(w, "Edit1")->hasFocus());
    // Receipts and payments find an account by its number alone: another organisation's
    // number is taken too.
    type(edit(w, "Edit1"), QStringLiteral("A-19"));
    leave(edit(w, "Edit1"));
    EXPECT_EQ(messages().lastText(), QStringLiteral("该帐户编号已经设置过，不能重复定义！"));
    EXPECT_TRUE(edit(w, "Edit1")->text().isEmpty());
    edit(w, "Edit1")->setText(QStringLiteral("C01"));
    edit(w, "Edit2")->setText(QStringLiteral("现金一"));
    edit(w, "Edit3")->setText(QStringLiteral("本部"));
    isDefault->setChecked(true);
    click(w, "ToolButton4");
    // A second default cash account does not clear the first one's flag.
    click(w, "ToolButton1");
    type(edit(w, "Edit2"), QStringLiteral("现金一"));
    leave(edit(w, "Edit2"));
    EXPECT_EQ(messages().lastText(), QStringLiteral("该帐户名称已经设置过，不能重复定义！否则不易分别"));
    edit(w, "Edit1")->setText(QStringLiteral("B01"));
    edit(w, "Edit2")->setText(QStringLiteral("工行基本户"));
    edit(w, "Edit3")->setText(QStringLiteral("工商银行"));
    edit(w, "Edit4")->setText(QStringLiteral("1500.5"));
    kind->setCurrentIndex(kind->findText(QStringLiteral("银行账户")));
    click(w, "ToolButton4");
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("C02"));
    edit(w, "Edit2")->setText(QStringLiteral("现金二"));
    edit(w, "Edit3")->setText(QStringLiteral("本部"));
    isDefault->setChecked(true);
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("新建信息保存成功!"));
    EXPECT_EQ(count(QStringLiteral("Bas_帐户信息表 Where 机构编号='18' AND 默认标志=1")), 2);
    const auto bank = core::findAccount(conn(), QStringLiteral("18"), QStringLiteral("B01"));
    ASSERT_TRUE(bank);
    EXPECT_FALSE(bank->isCash());
    EXPECT_DOUBLE_EQ(bank->balance, 1500.5);

    // Listed by type, then number.
    QStringList order;
    for (int r = 0; r < w->listModel()->rowCount(); ++r)
        order << w->listModel()->value(r, QStringLiteral("账户编号")).toString();
    EXPECT_EQ(order, QStringList({"C01", "C02", "B01"}));
    EXPECT_EQ(w->listModel()->index(2, 3).data().toString(), QStringLiteral("1500.50"));

    selectKey(w, QStringLiteral("B01"));
    click(w, "ToolButton2");
    EXPECT_TRUE(edit(w, "Edit1")->isReadOnly());
    EXPECT_EQ(kind->currentText(), QStringLiteral("银行账户"));
    EXPECT_EQ(edit(w, "Edit4")->text(), QStringLiteral("1500.50"));
    edit(w, "Edit4")->setText(QStringLiteral("-20.75"));
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("修改的信息保存成功!"));
    EXPECT_DOUBLE_EQ(core::findAccount(conn(), QStringLiteral("18"), QStringLiteral("B01"))->balance, -20.75);
    EXPECT_EQ(logTexts().last(),
              QStringLiteral("修改帐户信息；帐户编号：B01 账户名称：工行基本户 账户余额 = -20.75元."));
    EXPECT_EQ(logTexts().first(), QStringLiteral("新建帐户信息；帐户编号：C01 账户名称：现金一"));

    // A balance the journal keeps at four decimals survives a modification that leaves the
    // box alone.
    conn().exec(QStringLiteral("UPDATE Bas_帐户信息表 SET 账户余额=80.1235 WHERE 账户编号='B01'"));
    click(w, "ToolButton2");
    EXPECT_EQ(edit(w, "Edit4")->text(), QStringLiteral("80.1235"));
    edit(w, "Edit3")->setText(QStringLiteral("工商银行深圳分行"));
    click(w, "ToolButton4");
    EXPECT_DOUBLE_EQ(core::findAccount(conn(), QStringLiteral("18"), QStringLiteral("B01"))->balance,
                     80.1235);

    // Something that is no amount is refused before anything is written.
    click(w, "ToolButton2");
    edit(w, "Edit4")->setText(QStringLiteral("-"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请输入正确的数值, 再进行保存！"));
    EXPECT_EQ(w->state(), State::Modify);
}

// ---- deletes that would hide money figures ----

TEST_P(ClientWindowTest, ADeleteThatWouldHideMoneyFiguresIsRefused)
{
    addClient(QStringLiteral("18200001"), QStringLiteral("有订单的客户"));
    addClient(QStringLiteral("18200002"), QStringLiteral("欠款的客户"));
    addClient(QStringLiteral("18200003"), QStringLiteral("已结清的客户"));
    conn().insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), "DD20261213001"},
                                                     {QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("客户编号"), "18200001"}});
    auto receivable = [&](const char* client, int settled) {
        conn().insert(QStringLiteral("Cas_应收款信息表"), {{QStringLiteral("机构编号"), "18"},
                                                           {QStringLiteral("客户编号"), client},
                                                           {QStringLiteral("单据金额"), 100.0},
                                                           {QStringLiteral("完成标志"), settled}});
    };
    receivable("18200002", 0);
    receivable("18200003", 1);
    addProvider(QStringLiteral("183001"), QStringLiteral("欠款的供应商"));
    addProvider(QStringLiteral("183002"), QStringLiteral("已付清的供应商"));
    auto payable = [&](const char* provider, int settled) {
        conn().insert(QStringLiteral("Cas_应付款信息表"), {{QStringLiteral("机构编号"), "18"},
                                                           {QStringLiteral("供应商编号"), provider},
                                                           {QStringLiteral("单据金额"), 50.0},
                                                           {QStringLiteral("完成标志"), settled}});
    };
    payable("183001", 0);
    payable("183002", 1);
    addAccount(QStringLiteral("C01"), QStringLiteral("有余额的帐户"), 0.01, QStringLiteral("现金账户"));
    addAccount(QStringLiteral("C02"), QStringLiteral("记过帐的帐户"), 0, QStringLiteral("现金账户"));
    addAccount(QStringLiteral("C03"), QStringLiteral("空帐户"), 0, QStringLiteral("现金账户"));
    conn().insert(QStringLiteral("Cas_日记帐表"), {{QStringLiteral("机构编号"), "18"},
                                                   {QStringLiteral("账号"), "C02"},
                                                   {QStringLiteral("借方金额"), 10.0},
                                                   {QStringLiteral("贷方金额"), 10.0}});

    struct Case
    {
        int window; // 0 clients, 1 providers, 2 accounts
        const char* key;
        const char* refusal; // null: deleted
    };
    const Case cases[] = {
        {0, "18200001", "该客户已经有订货单, 不能删除!"},
        {0, "18200002", "该客户还有没有收完的应收款, 不能删除!"},
        {0, "18200003", nullptr},
        {1, "183001", "还有没有付完的应付款是该供应商的, 不能删除!"},
        {1, "183002", nullptr},
        {2, "C01", "该帐户的余额不是0, 不能删除! 请先把余额转到其他帐户。"},
        {2, "C02", "该帐户已经有日记帐记录, 不能删除!"},
        {2, "C03", nullptr},
    };
    for (const Case& c : cases) {
        core::RecordEditForm* w =
            c.window == 0   ? static_cast<core::RecordEditForm*>(open<Bas_InitClientForm>())
            : c.window == 1 ? static_cast<core::RecordEditForm*>(open<Bas_InitProviderForm>())
                            : open<Bas_InitAccountNoForm>();
        const QString key = QString::fromUtf8(c.key);
        selectKey(w, key);
        messages().clear();
        const int logRows = int(logTexts().size());
        click(w, "ToolButton3");
        const QString from = QString::fromUtf8(w->form().table) + QStringLiteral(" Where ") +
                             QString::fromUtf8(w->form().key) + QStringLiteral("='") + key +
                             QLatin1Char('\'');
        if (c.refusal) {
            EXPECT_EQ(messages().texts(), QStringList{QString::fromUtf8(c.refusal)}) << c.key;
            EXPECT_EQ(count(from), 1) << c.key;
            EXPECT_EQ(logTexts().size(), logRows) << c.key;
        } else {
            EXPECT_EQ(count(from), 0) << c.key;
            EXPECT_TRUE(logTexts().last().startsWith(QStringLiteral("删除") + w->caption() +
                                                     QStringLiteral(" 信息 编号: ") + key +
                                                     QStringLiteral(" 名称: ")))
                << c.key;
        }
        w->close();
        settle();
    }
}

// A picture for a look by eye: set ERP_SCREENSHOT_DIR.
TEST_P(ClientWindowTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    addClient(QStringLiteral("18200001"), QStringLiteral("大华广告"));
    addClient(QStringLiteral("18200002"), QStringLiteral("新星印刷"));
    conn().exec(QStringLiteral("Update Bas_客户信息表 Set 店名='大华店', 联系电话='0755-1234', "
                               "联系地址='深南路1号' Where 客户编号='18200001'"));
    addAccount(QStringLiteral("C01"), QStringLiteral("现金"), 1520.5, QStringLiteral("现金账户"));
    addAccount(QStringLiteral("B01"), QStringLiteral("工行基本户"), 30000, QStringLiteral("银行账户"));
    auto shoot = [&](core::RecordEditForm* w, const char* file) {
        w->resize(860, 520);
        selectKey(w, QString::fromUtf8(w->form().key) == QStringLiteral("客户编号")
                         ? QStringLiteral("18200001")
                         : QStringLiteral("C01"));
        click(w, "ToolButton2");
        settle();
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QLatin1String(file))));
        w->close();
    };
    shoot(open<Bas_InitClientForm>(), "Bas_InitClientForm.png");
    shoot(open<Bas_InitAccountNoForm>(), "Bas_InitAccountNoForm.png");
}

ERP_ON_EVERY_BACKEND(ClientWindowTest);

} // namespace
