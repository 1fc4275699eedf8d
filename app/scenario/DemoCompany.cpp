/*
 * Builds a complete demonstration company by driving the program's own entry windows, as a user
 * would. The only direct inserts are the branch administrator's user row and rights. build fixes
 * the order. The installation administrator creates the organisations, warehouses, departments,
 * dictionary values and users. The system-management user then enters accounts, materials,
 * products, partners and employees, the warehouse user enters opening stock, and the branch
 * administrator enters the branch's own data. Keys the windows assign are read back by name and
 * kept in member lists for later steps.
 */
#include "app/scenario/DemoCompany.h"

#include "admin/Sys_EnterUserInfoForm.h"
#include "admin/Sys_InitLibValueForm.h"
#include "admin/Sys_MemoAdminForm.h"
#include "core/ChooserBox.h"
#include "core/PhotoBox.h"
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "core/services/ScrambleText.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "masterdata/Bas_InitAccountNoForm.h"
#include "masterdata/Bas_InitClientForm.h"
#include "masterdata/Bas_InitDataDictForm.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "masterdata/Bas_InitMaterInfoForm.h"
#include "masterdata/Bas_InitMaterSortForm.h"
#include "masterdata/Bas_InitOrganInfoForm.h"
#include "masterdata/Bas_InitProviderForm.h"
#include "personnel/Hr_EnterEmployeeInfoForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

namespace scenario {

using namespace demo;

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// One raw material. category is a kCategories number, and cost decides the reorder level, both
// selling prices and the opening average cost.
struct MaterialRow
{
    const char* category;
    const char* description;
    const char* size;
    const char* unit;
    double cost;
};

// What a sign-and-print shop keeps: boards, printing media, self-adhesive films, inks,
// profiles, lighting, sundries and paper.
const MaterialRow kMaterials[] = {
    {"001", "亚克力板 透明", "1220*2440*3mm", "张", 168},
    {"001", "亚克力板 乳白", "1220*2440*5mm", "张", 265},
    {"001", "亚克力板 红色", "1220*2440*3mm", "张", 185},
    {"001", "亚克力板 黑色", "1220*2440*3mm", "张", 185},
    {"001", "PVC板 白色", "1220*2440*3mm", "张", 58},
    {"001", "PVC板 白色 加厚", "1220*2440*5mm", "张", 92},
    {"001", "雪弗板", "1220*2440*10mm", "张", 115},
    {"001", "KT板", "900*2400*5mm", "张", 16},
    {"001", "铝塑板 银色", "1220*2440*3mm", "张", 135},
    {"001", "铝塑板 白色", "1220*2440*4mm", "张", 158},
    {"001", "不锈钢板 镜面", "1220*2440*0.8mm", "张", 420},
    {"002", "写真布 背胶PP", "1.07m*50m", "卷", 210},
    {"002", "写真布 户内", "1.27m*50m", "卷", 238},
    {"002", "喷绘布 外光", "3.2m*50m", "卷", 560},
    {"002", "喷绘布 内光", "5m*50m", "卷", 760},
    {"002", "灯箱布 透光", "3.2m*50m", "卷", 880},
    {"002", "相纸 高光", "1.52m*30m", "卷", 320},
    {"002", "车身贴 白胶", "1.52m*50m", "卷", 560},
    {"002", "单透贴", "1.37m*50m", "卷", 430},
    {"002", "油画布", "1.27m*30m", "卷", 390},
    {"002", "网格布", "3.2m*50m", "卷", 620},
    {"003", "不干胶 铜版纸", "A4", "盒", 45},
    {"003", "不干胶 透明PVC", "1.27m*50m", "卷", 280},
    {"003", "不干胶 哑银", "A4", "盒", 68},
    {"003", "刻字膜 白色", "0.61m*45m", "卷", 185},
    {"003", "刻字膜 红色", "0.61m*45m", "卷", 185},
    {"003", "刻字膜 黑色", "0.61m*45m", "卷", 185},
    {"003", "冷裱膜 亮光", "1.27m*50m", "卷", 240},
    {"003", "冷裱膜 哑光", "1.27m*50m", "卷", 240},
    {"003", "转移膜", "1.22m*100m", "卷", 150},
    {"003", "磨砂贴", "1.27m*50m", "卷", 330},
    {"004", "弱溶剂油墨 青", "1L", "个", 95},
    {"004", "弱溶剂油墨 品红", "1L", "个", 95},
    {"004", "弱溶剂油墨 黄", "1L", "个", 95},
    {"004", "弱溶剂油墨 黑", "1L", "个", 95},
    {"004", "UV油墨 白", "1L", "个", 380},
    {"004", "丝印油墨 黑", "1kg", "千克", 72},
    {"004", "丝印油墨 红", "1kg", "千克", 76},
    {"004", "写真机墨水 青", "500ml", "个", 48},
    {"004", "写真机墨水 黑", "500ml", "个", 48},
    {"004", "喷头清洗液", "1L", "个", 35},
    {"005", "铝型材 开启式海报框", "6m", "米", 18},
    {"005", "铝型材 卡布灯箱边框", "6m", "米", 26},
    {"005", "铝型材 展架立杆", "2m", "件", 22},
    {"005", "灯箱角码", "", "套", 3.5},
    {"005", "X展架", "80*180cm", "套", 18},
    {"005", "易拉宝", "80*200cm", "套", 45},
    {"005", "门型展架", "80*180cm", "套", 60},
    {"005", "不锈钢立柱", "1m", "件", 85},
    {"005", "方通钢管", "40*40*6m", "件", 66},
    {"005", "镀锌角铁", "30*30*6m", "件", 48},
    {"006", "LED灯珠 5730", "0.5W", "个", 0.12},
    {"006", "LED模组 三灯", "12V", "个", 0.85},
    {"006", "LED灯条", "12V 5m", "卷", 28},
    {"006", "开关电源 12V", "400W", "个", 68},
    {"006", "开关电源 5V", "300W", "个", 56},
    {"006", "电源线 RVV", "2*1.0", "米", 1.6},
    {"006", "三插头", "10A", "个", 3.2},
    {"006", "LED控制卡", "单色", "个", 75},
    {"006", "发光字灯珠 暖白", "0.2W", "个", 0.08},
    {"006", "时控开关", "220V", "个", 32},
    {"007", "3M双面胶", "20mm*33m", "卷", 12},
    {"007", "玻璃胶", "300ml", "个", 9},
    {"007", "膨胀螺丝", "M8*80", "盒", 38},
    {"007", "自攻螺丝", "4*25", "盒", 16},
    {"007", "铝拉铆钉", "4*10", "盒", 22},
    {"007", "亚克力胶水", "50ml", "个", 6},
    {"007", "泡沫胶", "1.0mm", "卷", 8},
    {"007", "尼龙扎带", "4*200", "本", 7},
    {"007", "缠绕包装膜", "50cm", "卷", 25},
    {"007", "纸箱", "60*40*40cm", "个", 5.5},
    {"008", "铜版纸", "157g 889*1194", "张", 0.85},
    {"008", "铜版纸 厚", "250g 889*1194", "张", 1.35},
    {"008", "哑粉纸", "200g 889*1194", "张", 1.1},
    {"008", "珠光纸", "250g 720*1020", "张", 3.2},
    {"008", "牛皮纸", "120g 889*1194", "张", 0.7},
    {"008", "双胶纸", "80g 787*1092", "张", 0.35},
    {"008", "卡纸 白", "300g 787*1092", "张", 1.5},
    {"008", "硫酸纸", "90g 787*1092", "张", 1.8},
};

// The eight material categories, plus 009, under which every finished product is entered.
const std::pair<const char*, const char*> kCategories[] = {
    {"001", "板材"},     {"002", "喷绘写真"}, {"003", "不干胶"}, {"004", "油墨"},     {"005", "型材展架"},
    {"006", "灯具电料"}, {"007", "辅料"},     {"008", "纸张"},   {"009", "制作项目"},
};

struct ProductRow
{
    const char* description;
    const char* size;
    const char* unit;
    double price;
    int smallest;
    int largest;
    // Each description must match a kMaterials description exactly, or materialData throws when it
    // resolves the product.
    QList<std::pair<const char*, double>> uses; // material description, quantity per unit
};

// The items clients order, kept in the finished-goods warehouse, with what one unit uses.
const QList<ProductRow>& productRows()
{
    static const QList<ProductRow> rows = {
        {"门头招牌",
         "6000*1200mm",
         "套",
         2800,
         1,
         2,
         {{"铝塑板 银色", 3}, {"LED模组 三灯", 80}, {"开关电源 12V", 1}, {"方通钢管", 2}}},
        {"亚克力发光字", "600*600mm", "个", 180, 4, 12, {{"亚克力板 乳白", 0.2}, {"发光字灯珠 暖白", 30}}},
        {"喷绘广告布", "按平方米", "平方米", 18, 20, 120, {{"喷绘布 外光", 0.01}, {"弱溶剂油墨 黑", 0.01}}},
        {"写真海报", "600*900mm", "张", 25, 10, 60, {{"写真布 户内", 0.02}, {"冷裱膜 亮光", 0.02}}},
        {"易拉宝制作", "80*200cm", "套", 120, 2, 10, {{"易拉宝", 1}, {"写真布 背胶PP", 0.04}}},
        {"不干胶标签", "50*30mm", "张", 0.5, 500, 3000, {{"不干胶 铜版纸", 0.002}}},
        {"卡布灯箱",
         "1200*2400mm",
         "套",
         1500,
         1,
         3,
         {{"铝型材 卡布灯箱边框", 8}, {"灯箱布 透光", 0.05}, {"LED灯条", 2}, {"开关电源 12V", 1}}},
        {"宣传单页", "A4 157g", "张", 0.3, 1000, 5000, {{"铜版纸", 0.13}}},
        {"KT板展板", "900*1200mm", "张", 60, 5, 20, {{"KT板", 1}, {"写真布 背胶PP", 0.03}}},
        {"车身广告贴", "按平方米", "平方米", 90, 4, 16, {{"车身贴 白胶", 0.02}, {"冷裱膜 亮光", 0.02}}},
        {"名片印刷", "90*54mm", "盒", 30, 2, 10, {{"卡纸 白", 5}}},
    };
    return rows;
}

struct UserRow
{
    const char* number;
    const char* name;
    const char* role;
    const char* password;
    // An empty list marks the administrator, who is given every function instead.
    QList<const char*> nodes; // catalogue entries granted, modules or single functions
};

// The demo users' rights as the user window grants them: whole modules where the role works
// in one, single functions where it looks into another's.
const QList<UserRow>& userRows()
{
    // Rows must be in ascending number order, because usersAndRights checks that the user window
    // assigns exactly these numbers one after another.
    static const QList<UserRow> rows = {
        {"180002", "王丽", "客服", "kefu2026", {"3", "205", "501", "502", "505", "610", "611", "802", "803"}},
        {"180003",
         "陈志强",
         "生产计划",
         "jihua2026",
         {"4", "305", "306", "307", "308", "309", "310", "205", "608", "609", "802", "803"}},
        {"180004",
         "刘海",
         "仓库管理",
         "cangku2026",
         {"2", "402", "403", "406", "407", "603", "604", "605", "606", "607", "804", "802", "803"}},
        {"180005", "赵敏", "采购", "caigou2026", {"1", "205", "209", "506", "601", "602", "802", "803"}},
        {"180006", "孙芳", "出纳", "chuna2026", {"5", "611", "612", "802", "803"}},
        {"180007", "周建国", "系统管理", "guanli2026", {}},
    };
    return rows;
}

// A head-and-shoulders picture of our own, drawn for each employee.
QImage portrait(std::mt19937& random, bool woman)
{
    // next(n) gives 0 to n-1. The picture depends only on the generator's state, so the same state
    // draws the same face.
    auto next = [&](int n) { return int(random() % quint32(n)); };
    QImage image(150, 180, QImage::Format_RGB32);
    // Any hue, saturation 40 to 79 and value 225, which gives a pale backdrop.
    const QColor background = QColor::fromHsv(next(360), 40 + next(40), 225);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shoulders in the shirt's colour.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(next(360), 120 + next(100), 90 + next(100)));
    QPainterPath body;
    // The outline runs from the bottom-left up to the neck's base at (75,120) and down to the
    // bottom-right; closing it runs along the bottom edge.
    body.moveTo(10, 180);
    body.cubicTo(15, 130, 45, 120, 75, 120);
    body.cubicTo(105, 120, 135, 130, 140, 180);
    body.closeSubpath();
    p.drawPath(body);
    // Neck, face, hair.
    const QColor skin = QColor::fromHsv(25 + next(10), 60 + next(50), 200 + next(40));
    // The neck is drawn darker and before the face, so the face ellipse covers its top.
    p.setBrush(skin.darker(110));
    p.drawRect(63, 100, 24, 25);
    p.setBrush(skin);
    p.drawEllipse(QPointF(75, 75), 33, 40);
    p.setBrush(QColor::fromHsv(20, 80, 30 + next(40)));
    if (woman) {
        // Qt angles are in sixteenths of a degree, so 0 to 180*16 is the upper half-ellipse, the
        // crown of the hair. The two tall rectangles hang beside the face as long hair.
        p.drawChord(QRectF(38, 30, 74, 60), 0, 180 * 16);
        p.drawRect(38, 58, 10, 55);
        p.drawRect(102, 58, 10, 55);
    } else {
        p.drawChord(QRectF(40, 30, 70, 44), 0, 180 * 16);
    }
    // Eyes and a smile.
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(62, 75), 3.5, 3.5);
    p.drawEllipse(QPointF(88, 75), 3.5, 3.5);
    p.setPen(QPen(QColor(150, 60, 60), 2.5));
    p.setBrush(Qt::NoBrush);
    // Starting at 200 degrees and spanning 140, the arc lies along the bottom of its rectangle and
    // curves down as a smile.
    p.drawArc(QRectF(63, 84, 24, 16), 200 * 16, 140 * 16);
    return image;
}

// The key the window gave a row it saved, found by the name the demo typed.
QString keyOf(const char* table, const char* key, const char* nameColumn, const QString& name)
{
    // Looks the row up by its name within the signed-in organisation. If several rows share the
    // name, whichever the query returns first is used.
    const db::RowSet rows = db::Connection::main()->query(
        QStringLiteral("Select %1 From %2 Where %3=? And 机构编号=?").arg(u8(key), u8(table), u8(nameColumn)),
        {name, core::Session::current().organisation});
    // An empty result means the save did not store a row under that name, which is reported as a
    // failed step.
    if (rows.isEmpty())
        throw StepFailed(QStringLiteral("%1 %2 not saved").arg(u8(table), name));
    return rows.value(0, 0).toString();
}

} // namespace

// Holds references only, so the generator and the clock must outlive the object.
DemoCompany::DemoCompany(std::mt19937& random, DayClock& clock) : m_random(random), m_clock(clock) {}

const QList<DemoUser>& DemoCompany::users()
{
    // Built once: 180001 first, then the rows of userRows in order, and the branch administrator
    // 190001 last.
    static const QList<DemoUser> list = [] {
        QList<DemoUser> out;
        out << DemoUser{QStringLiteral("180001"), QStringLiteral("系统管理员"), QStringLiteral("安装管理员"),
                        QStringLiteral("180001")};
        for (const UserRow& r : userRows())
            out << DemoUser{u8(r.number), u8(r.name), u8(r.role), u8(r.password)};
        out << DemoUser{QStringLiteral("190001"), QStringLiteral("东莞分部管理员"),
                        QStringLiteral("分部管理员"), QStringLiteral("dongguan2026")};
        return out;
    }();
    return list;
}

void DemoCompany::signIn(const QString& userNumber)
{
    for (const DemoUser& u : users())
        if (u.number == userNumber) {
            // Signs the session in directly, with the clock's date and without the login window;
            // the password is not used.
            core::Session::signIn(u.number, u.name, core::Clock::today());
            return;
        }
    throw StepFailed(QStringLiteral("no demo user ") + userNumber);
}

const DemoMaterial* DemoCompany::material(const QString& number) const
{
    // Linear search; the pointer stays valid only while m_materials is not appended to.
    for (const DemoMaterial& m : m_materials)
        if (m.number == number)
            return &m;
    return nullptr;
}

QString DemoCompany::userOf(const QString& role)
{
    // Returns the first user whose role matches exactly. An unknown role throws rather than
    // returning an empty number.
    for (const DemoUser& u : users())
        if (u.role == role)
            return u.number;
    throw StepFailed(QStringLiteral("no demo user for ") + role);
}

void DemoCompany::build()
{
    // Sign-ins follow what each stage needs. The users for 系统管理 and 仓库管理 exist only after
    // usersAndRights, and the branch administrator only after organisations.
    signIn(QStringLiteral("180001"));
    organisations();
    m_clock.tick();
    warehousesAndDepartments(QStringLiteral("18"));
    dictionary();
    m_clock.tick();
    usersAndRights();
    m_clock.tick();
    signIn(userOf(QStringLiteral("系统管理")));
    accountData();
    m_clock.tick();
    materialData();
    m_clock.tick();
    partners();
    m_clock.tick();
    employees();
    m_clock.tick();
    signIn(userOf(QStringLiteral("仓库管理")));
    // Walks m_materials, so it must come after materialData.
    openingStock();

    signIn(branchAdministrator());
    // Run as the branch's own administrator, so the windows file these rows under the organisation
    // signed in.
    warehousesAndDepartments(QStringLiteral("19"));
    branchPartners();
    // Ends signed in as the installation administrator again.
    signIn(QStringLiteral("180001"));
}

void DemoCompany::organisations()
{
    auto* w = open<masterdata::Bas_InitOrganInfoForm>();
    std::unique_ptr<QWidget> owner(w);
    // The installation's organisation 18 gets the company's name and telephone numbers.
    click(w, "ToolButton2");
    fill(w, {{"机构名称", u8("澄舟广告标识制作有限公司")},
             {"联系电话", QStringLiteral("0755-8612 3456")},
             {"投诉电话", QStringLiteral("0755-8612 3400")}});
    save(w, QStringLiteral("organisation 18"));
    click(w, "ToolButton1");
    fill(w, {{"机构编号", QStringLiteral("19")},
             {"机构名称", u8("澄舟广告东莞分部")},
             {"联系电话", QStringLiteral("0769-2233 5566")},
             {"投诉电话", QStringLiteral("0769-2233 5500")}});
    save(w, QStringLiteral("organisation 19"));
    // Made right after organisation 19 exists, since build signs in as this user before entering
    // any branch data.
    branchAdministrator(u8("东莞分部管理员"), QStringLiteral("dongguan2026"));
}

// No window makes the first user of another organisation: the user window numbers users in
// the signed-in organisation only. The branch gets its first administrator as the installation
// got 180001: the user row with the scrambled password and the rights of 180001, in one
// transaction. Everything else of the branch is then entered by that administrator.
void DemoCompany::branchAdministrator(const QString& name, const QString& password)
{
    db::Connection& c = *db::Connection::main();
    // The rights are copied from whatever 180001 holds at this moment, row for row in 序号 order,
    // with every flag value unchanged.
    db::runTransaction(c, [&] {
        c.insert(QStringLiteral("Sys_用户信息表"),
                 {{QStringLiteral("用户编号"), branchAdministrator()},
                  {QStringLiteral("机构编号"), QStringLiteral("19")},
                  {QStringLiteral("用户姓名"), name},
                  {QStringLiteral("用户密码"), core::scramblePassword(password)},
                  {QStringLiteral("生效标志"), 1}});
        c.exec(QStringLiteral(
                   "Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查) "
                   "Select ?, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查 From Sys_用户权限表 "
                   "Where 用户编号='180001' Order By 序号"),
               {branchAdministrator()});
    });
}

void DemoCompany::warehousesAndDepartments(const QString& organisation)
{
    // Only "19" counts as the branch; any other value enters the head-office lists.
    const bool branch = organisation == u"19";
    {
        auto* w = open<masterdata::Bas_InitLibBoxInfoForm>();
        std::unique_ptr<QWidget> owner(w);
        // The third field sets 默认标志, and only the finished-goods warehouse carries it.
        const std::tuple<const char*, const char*, bool> rows[] = {
            {"原料仓", "板材、喷绘写真材料、不干胶与纸张", false},
            {"辅料仓", "油墨、型材展架、灯具电料与辅料", false},
            {"成品仓", "存放成品, 待送货", true},
        };
        const std::tuple<const char*, const char*, bool> branchRows[] = {
            {"东莞原料仓", "分部的材料", false},
            {"东莞成品仓", "分部的成品", true},
        };
        // One generic lambda serves both arrays. Each row is its own new record, filled and saved
        // separately.
        auto enter = [&](const auto& list) {
            for (const auto& [name, use, finished] : list) {
                click(w, "ToolButton1");
                fill(w, {{"仓库名称", u8(name)}, {"仓库用途", u8(use)}, {"默认标志", finished}});
                save(w, QStringLiteral("warehouse ") + u8(name));
            }
        };
        if (branch)
            enter(branchRows);
        else
            enter(rows);
    }
    {
        auto* w = open<masterdata::Bas_InitDeptInfoFrom>();
        std::unique_ptr<QWidget> owner(w);
        const std::pair<const char*, const char*> rows[] = {
            {"业务部", "王丽"}, {"设计部", "林晓"}, {"生产部", "陈志强"}, {"安装部", "黄大伟"},
            {"仓储部", "刘海"}, {"采购部", "赵敏"}, {"财务部", "孙芳"},   {"行政部", "周建国"},
        };
        const std::pair<const char*, const char*> branchRows[] = {{"东莞业务部", "郑强"},
                                                                  {"东莞生产部", "何军"}};
        auto enter = [&](const auto& list) {
            for (const auto& [name, head] : list) {
                click(w, "ToolButton1");
                fill(w, {{"部门名称", u8(name)}, {"部门主管", u8(head)}});
                save(w, QStringLiteral("department ") + u8(name));
            }
        };
        if (branch)
            enter(branchRows);
        else
            enter(rows);
    }
}

void DemoCompany::dictionary()
{
    // Values added to dictionary categories; a value already present is skipped below.
    const std::pair<const char*, QList<const char*>> entries[] = {
        {"计量单位设置", {"块", "箱", "平方厘米"}},
        {"色相确认设置", {"按样稿", "按色卡", "客户现场确认"}},
        {"印刷颜色设置", {"四色", "专色", "单黑", "四色+专色"}},
        {"生产工序设置", {"喷绘输出", "写真输出", "雕刻", "焊接", "组装"}},
        {"员工类别设置", {"正式工", "临时工", "实习生"}},
        {"学历信息设置", {"初中", "高中", "中专", "大专", "本科"}},
    };
    auto* w = open<masterdata::Bas_InitDataDictForm>();
    std::unique_ptr<QWidget> owner(w);
    for (const auto& [category, names] : entries) {
        // Choosing the category changes the window's list, and settle lets that finish before the
        // list is searched.
        w->applyExtras({{QStringLiteral("category"), u8(category)}});
        settle();
        for (const char* name : names) {
            // A value the installation already holds is left as it is.
            if (w->listModel()) {
                bool present = false;
                // A value counts as present when the 名称 of any row equals it exactly.
                for (int r = 0; r < w->listModel()->rowCount(); ++r)
                    present =
                        present || w->listModel()->value(r, QStringLiteral("名称")).toString() == u8(name);
                if (present)
                    continue;
            }
            click(w, "ToolButton1");
            fill(w, {{"名称", u8(name)}});
            save(w, QStringLiteral("dictionary ") + u8(name));
        }
    }
}

void DemoCompany::usersAndRights()
{
    auto* w = open<admin::Sys_EnterUserInfoForm>();
    std::unique_ptr<QWidget> owner(w);
    for (const UserRow& r : userRows()) {
        click(w, "ToolButton1");
        // Leaving the organisation box makes the window show in NumberLabel the number the new
        // user will get.
        leave(w->box("机构编号"));
        const QString shown = w->findChild<QLabel*>(QStringLiteral("NumberLabel"))->text();
        // The demo numbers are fixed in users(), so a window that numbers differently, for
        // instance because users already exist, stops the build.
        if (shown != u8(r.number))
            throw StepFailed(QStringLiteral("user window numbered %1 for %2").arg(shown, u8(r.number)));
        w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(u8(r.name));
        w->passwordBox()->setText(u8(r.password));
        // An empty node list is the administrator: all functions, plus the delete and full-query
        // flags below.
        const bool administrator = r.nodes.isEmpty();
        if (administrator)
            w->addAllFunctions();
        else
            for (const char* node : r.nodes)
                w->addFunction(u8(node));
        // Every added right starts with all flags off; a click on a flag's title turns it on
        // in every row.
        QStringList flags = {QStringLiteral("新建"), QStringLiteral("修改"), QStringLiteral("打印"),
                             QStringLiteral("导出")};
        if (administrator)
            flags << QStringLiteral("删除") << QStringLiteral("全查");
        // Each flag is toggled once. All rights start with every flag off, so one toggle leaves
        // that flag on in every row.
        for (const QString& flag : flags)
            w->invertFlag(flag);
        save(w, QStringLiteral("user ") + u8(r.number));
    }
}

void DemoCompany::accountData()
{
    auto* w = open<masterdata::Bas_InitAccountNoForm>();
    std::unique_ptr<QWidget> owner(w);
    struct Row
    {
        const char* number;
        const char* name;
        const char* bank;
        const char* balance;
        const char* kind;
        bool isDefault;
    };
    const Row rows[] = {
        {"C01", "现金", "本部", "18000", "现金账户", true},
        {"B01", "工行基本户", "工商银行深圳福田支行", "186500", "银行账户", true},
        {"B02", "建行一般户", "建设银行深圳南山支行", "52000", "银行账户", false},
    };
    // m_accounts keeps the numbers in entry order: C01, B01, B02.
    for (const Row& r : rows) {
        click(w, "ToolButton1");
        fill(w, {{"账户编号", u8(r.number)},
                 {"账户名称", u8(r.name)},
                 {"开户银行", u8(r.bank)},
                 {"账户余额", u8(r.balance)},
                 {"账户类型", u8(r.kind)},
                 {"默认标志", r.isDefault}});
        save(w, QStringLiteral("account ") + u8(r.number));
        m_accounts << u8(r.number);
    }
}

void DemoCompany::materialData()
{
    {
        // Categories come first, since every material below is filled with one of their numbers.
        auto* w = open<masterdata::Bas_InitMaterSortForm>();
        std::unique_ptr<QWidget> owner(w);
        for (const auto& [number, name] : kCategories) {
            click(w, "ToolButton1");
            fill(w, {{"类别编号", u8(number)}, {"类别名称", u8(name)}});
            save(w, QStringLiteral("category ") + u8(name));
        }
    }
    auto* w = open<masterdata::Bas_InitMaterInfoForm>();
    std::unique_ptr<QWidget> owner(w);
    int n = 0;
    for (const MaterialRow& r : kMaterials) {
        const QString category = u8(r.category);
        // String comparison: 001, 002 and 003 sort at or below 003, and 008 is added. Boards,
        // printing media, self-adhesive films and paper therefore go to rawWarehouse(), and the
        // other categories to 1802.
        const bool raw = category <= u"003" || category == u"008";
        // Every eleventh material is opened below its lowest level, so the alarm has rows.
        const bool shortStock = (n++ % 11) == 3;
        // Cheap items get a high reorder level. Cost 0.12 gives a lowest level of 500 and a
        // highest of 25000; cost 168 gives 20 and 1000.
        const double reorder = r.cost < 5 ? 500 : 20;
        click(w, "ToolButton1");
        fill(w, {{"类别编号", category}});
        fill(w, {{"物料描述", u8(r.description)},
                 {"规格", u8(r.size)},
                 {"库存单位", u8(r.unit)},
                 {"仓库编号", raw ? rawWarehouse() : QStringLiteral("1802")},
                 {"最低存量", reorder},
                 {"最高存量", reorder * 50},
                 {"参考销价", std::max(1.0, r.cost * 1.6)},
                 {"最低销价", std::max(1.0, r.cost * 1.2)}});
        save(w, QStringLiteral("material ") + u8(r.description));
        // The number is read back by description, so the descriptions in kMaterials must be unique
        // within the organisation.
        const QString number = keyOf("Bas_物料信息表", "物料编号", "物料描述", u8(r.description));
        m_materials << DemoMaterial{number, u8(r.description), u8(r.unit), r.cost, shortStock};
    }
    // Resolves each material a product uses to its new number. Only materials recorded above can
    // be found.
    auto materialNamed = [&](const char* description) {
        for (const DemoMaterial& m : m_materials)
            if (m.description == u8(description))
                return m.number;
        throw StepFailed(QStringLiteral("no material ") + u8(description));
    };
    for (const ProductRow& r : productRows()) {
        click(w, "ToolButton1");
        // Every product goes under category 009 and into the finished warehouse. Its minimum price
        // is 80% of its list price, so 2800 gives 2240.
        fill(w, {{"类别编号", QStringLiteral("009")}});
        fill(w, {{"物料描述", u8(r.description)},
                 {"规格", u8(r.size)},
                 {"库存单位", u8(r.unit)},
                 {"仓库编号", finishedWarehouse()},
                 {"最低存量", 1},
                 {"最高存量", 100000},
                 {"参考销价", r.price},
                 {"最低销价", r.price * 0.8}});
        save(w, QStringLiteral("product ") + u8(r.description));
        DemoProduct product{keyOf("Bas_物料信息表", "物料编号", "物料描述", u8(r.description)),
                            u8(r.description),
                            u8(r.unit),
                            r.price,
                            r.smallest,
                            r.largest,
                            {}};
        for (const auto& [material, perUnit] : r.uses)
            product.uses.append({materialNamed(material), perUnit});
        m_products << product;
    }
}

void DemoCompany::partners()
{
    {
        auto* w = open<masterdata::Bas_InitClientForm>();
        std::unique_ptr<QWidget> owner(w);
        const std::tuple<const char*, const char*, const char*, const char*> rows[] = {
            {"深圳市华美百货有限公司", "华美百货", "李经理", "深南中路1024号"},
            {"星河咖啡福田店", "星河咖啡", "张小姐", "福田区福华路88号"},
            {"南山阳光幼儿园", "阳光幼儿园", "刘园长", "南山区桃园路16号"},
            {"汇通物流有限公司", "汇通物流", "陈主管", "宝安区福永大道201号"},
            {"鑫源五金商行", "鑫源五金", "黄老板", "龙华区人民路55号"},
            {"万景物业管理公司", "万景物业", "吴经理", "罗湖区东门北路12号"},
            {"海岸城购物中心", "海岸城", "杨主任", "南山区文心五路33号"},
            {"腾飞汽车销售服务公司", "腾飞汽车4S店", "何经理", "龙岗区龙翔大道800号"},
            {"华润万家龙岗店", "华润万家", "周店长", "龙岗区中心城清林路6号"},
            {"深圳市第二人民医院", "二医院", "郑科长", "福田区笋岗西路3002号"},
            {"优居房产中介", "优居房产", "林先生", "宝安区新安三路18号"},
            {"青青花艺工作室", "青青花艺", "苏小姐", "福田区园岭八街5号"},
            {"金鼎酒楼", "金鼎酒楼", "罗经理", "罗湖区宝安南路1088号"},
            {"启航教育培训中心", "启航教育", "孔老师", "南山区南海大道2001号"},
            {"美丽人生婚纱摄影", "美丽人生", "唐小姐", "福田区华强北路66号"},
        };
        int n = 0;
        for (const auto& [name, shop, contact, address] : rows) {
            click(w, "ToolButton1");
            ++n;
            fill(w, {{"客户名称", u8(name)},
                     {"店名", u8(shop)},
                     {"联系人", u8(contact)},
                     {"联系电话", QStringLiteral("0755-26%1").arg(100000 + n * 7919 % 900000)},
                     {"手机号码", QStringLiteral("139%1").arg(20000000 + n * 104729 % 79999999)},
                     {"联系地址", u8(address)}});
            save(w, QStringLiteral("client ") + u8(name));
            // m_clients follows the order of rows, so index 0 is the first client listed.
            m_clients << keyOf("Bas_客户信息表", "客户编号", "客户名称", u8(name));
        }
    }
    auto* w = open<masterdata::Bas_InitProviderForm>();
    std::unique_ptr<QWidget> owner(w);
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"广州艺彩亚克力有限公司", "冯先生", "月结30天"}, {"佛山宏达板材厂", "梁先生", "月结30天"},
        {"上海彩印耗材贸易公司", "徐小姐", "款到发货"},   {"东莞冠华不干胶材料厂", "曾先生", "月结60天"},
        {"深圳彩虹油墨有限公司", "邓经理", "月结30天"},   {"中山明亮光电科技", "许工", "货到付款"},
        {"佛山南海铝材批发部", "潘老板", "现结"},         {"义乌展示器材厂", "蔡小姐", "款到发货"},
    };
    for (const auto& [name, contact, terms] : rows) {
        click(w, "ToolButton1");
        fill(w, {{"供应商名称", u8(name)}, {"联系人", u8(contact)}, {"数期", u8(terms)}});
        save(w, QStringLiteral("provider ") + u8(name));
        m_providers << keyOf("Bas_供应商信息表", "供应商编号", "供应商名称", u8(name));
    }
}

void DemoCompany::branchPartners()
{
    // Runs signed in as the branch administrator, so these clients belong to the branch.
    auto* w = open<masterdata::Bas_InitClientForm>();
    std::unique_ptr<QWidget> owner(w);
    const std::pair<const char*, const char*> rows[] = {
        {"东莞长安五金城", "叶经理"}, {"虎门服装批发市场", "钟主任"}, {"松山湖科技园物业", "任小姐"}};
    for (const auto& [name, contact] : rows) {
        click(w, "ToolButton1");
        fill(w, {{"客户名称", u8(name)}, {"联系人", u8(contact)}});
        save(w, QStringLiteral("branch client ") + u8(name));
        m_branchClients << keyOf("Bas_客户信息表", "客户编号", "客户名称", u8(name));
    }
    // The branch keeps a short list of its own items.
    {
        auto* sorts = open<masterdata::Bas_InitMaterSortForm>();
        std::unique_ptr<QWidget> sortsOwner(sorts);
        // The items below are filed under category 009, so the branch enters that category here
        // before any item uses it.
        click(sorts, "ToolButton1");
        fill(sorts, {{"类别编号", QStringLiteral("009")}, {"类别名称", u8("制作项目")}});
        save(sorts, QStringLiteral("branch category"));
    }
    auto* items = open<masterdata::Bas_InitMaterInfoForm>();
    std::unique_ptr<QWidget> itemsOwner(items);
    const std::tuple<const char*, const char*, double, int, int> products[] = {
        {"厂区导视牌", "套", 650, 2, 8},
        {"工衣印字", "件", 12, 50, 300},
        {"围挡喷绘", "平方米", 22, 50, 400}};
    for (const auto& [description, unit, price, smallest, largest] : products) {
        click(items, "ToolButton1");
        fill(items, {{"类别编号", QStringLiteral("009")}});
        // Unlike head-office products, no size or highest level is filled in, and no material use
        // is recorded.
        fill(items, {{"物料描述", u8(description)},
                     {"库存单位", u8(unit)},
                     {"仓库编号", QStringLiteral("1902")},
                     {"最低存量", 1},
                     {"参考销价", price},
                     {"最低销价", price * 0.8}});
        save(items, QStringLiteral("branch product ") + u8(description));
        // Kept in m_branchProducts, separate from m_products, with an empty list of uses.
        m_branchProducts << DemoProduct{keyOf("Bas_物料信息表", "物料编号", "物料描述", u8(description)),
                                        u8(description),
                                        u8(unit),
                                        price,
                                        smallest,
                                        largest,
                                        {}};
    }
}

void DemoCompany::openingStock()
{
    auto* w = open<admin::Sys_InitLibValueForm>();
    std::unique_ptr<QWidget> owner(w);
    // The category key is cleared before the list is requested. The row of each material number is
    // then remembered.
    w->categoryBox()->setKey(QString());
    w->listMaterials();
    QHash<QString, int> rowOf;
    for (int r = 0; r < w->model()->rowCount(); ++r)
        rowOf.insert(w->model()->value(r, QStringLiteral("物料编号")).toString(), r);
    for (const DemoMaterial& m : m_materials) {
        // Every material entered in materialData must be listed. Products are given no opening
        // stock here.
        if (!rowOf.contains(m.number))
            throw StepFailed(QStringLiteral("initial stock does not list ") + m.number);
        w->chooseMaterial(rowOf.value(m.number));
        const double reorder = m.cost < 5 ? 500 : 20;
        // Short-stock materials start at a quarter of their lowest level, so 20 gives 5, under the
        // alarm threshold. The others start at the level times 3 plus a pick from the generator.
        const double onHand = m.shortStock ? reorder / 4 : reorder * (3 + pick(6));
        w->edit("实有库存")->setText(QString::number(onHand));
        leave(w->edit("实有库存"));
        // The stock row carries the alarm levels the material was given.
        w->edit("最低库存量")->setText(QString::number(reorder));
        w->edit("最高库存量")->setText(QString::number(reorder * 50));
        w->edit("平均成本")->setText(QString::number(m.cost, 'f', 2));
        leave(w->edit("平均成本"));
        // Cleared so the check below sees only what this save said; the success text is the one
        // message allowed.
        messages().clear();
        w->save();
        expectNoComplaint(QStringLiteral("initial stock ") + m.number,
                          {u8("库存信息设置成功! 可以设置其他物料!")});
        // The list is read again after a save; its rows keep their places.
        rowOf.clear();
        for (int r = 0; r < w->model()->rowCount(); ++r)
            rowOf.insert(w->model()->value(r, QStringLiteral("物料编号")).toString(), r);
    }
}

void DemoCompany::employees()
{
    // The folder and its photos are removed when the function returns, after the window has loaded
    // every file.
    QTemporaryDir folder;
    auto* w = open<personnel::Hr_EnterEmployeeInfoForm>();
    std::unique_ptr<QWidget> owner(w);
    struct Row
    {
        const char* name;
        bool woman;
        const char* department; // its place in the department list
        const char* phone;
    };
    const Row rows[] = {
        {"王丽", true, "1801", "13902010001"},    {"李娜", true, "1801", "13902010002"},
        {"林晓", true, "1802", "13902010003"},    {"陈志强", false, "1803", "13902010004"},
        {"马超", false, "1803", "13902010005"},   {"黄大伟", false, "1804", "13902010006"},
        {"吴斌", false, "1804", "13902010007"},   {"刘海", false, "1805", "13902010008"},
        {"赵敏", true, "1806", "13902010009"},    {"孙芳", true, "1807", "13902010010"},
        {"周建国", false, "1808", "13902010011"}, {"郭婷", true, "1802", "13902010012"},
    };
    int n = 0;
    for (const Row& r : rows) {
        click(w, "ToolButton1");
        fill(w, {{"员工姓名", u8(r.name)}, {"部门编号", u8(r.department)}, {"手机号码", u8(r.phone)}});
        // Files are named photo1.jpg, photo2.jpg and so on, one per employee.
        const QString file = folder.filePath(QStringLiteral("photo%1.jpg").arg(++n));
        // The portrait is saved as JPEG at quality 90 and then loaded through the photo box, as a
        // clerk would choose a file. If either step fails, the build stops.
        if (!portrait(m_random, r.woman).save(file, "JPG", 90) || !w->photoBox()->loadFile(file))
            throw StepFailed(QStringLiteral("photo of ") + u8(r.name));
        save(w, QStringLiteral("employee ") + u8(r.name));
    }
}

void DemoCompany::addMemo(const QString& subject, const QString& text)
{
    auto* w = open<admin::Sys_MemoAdminForm>();
    std::unique_ptr<QWidget> owner(w);
    // Cleared so the check sees only this memo's messages, where the save's success text is
    // expected.
    messages().clear();
    w->newMemo();
    w->subjectBox()->setText(subject);
    w->textBox()->setPlainText(text);
    w->saveMemo();
    expectNoComplaint(QStringLiteral("memo ") + subject, {QStringLiteral("保存成功！")});
}

} // namespace scenario
