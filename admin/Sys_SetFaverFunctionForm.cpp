/*
 * Edits the session user's favourite functions, up to kMaximumEntries names picked from the
 * function catalogue tree, together with the workstation's input method and background picture
 * folder. The constructor fills the tree from Sys_系统功能表 and the list from that user's rows in
 * Sys_喜爱功能表. Adding, removing and clearing change only m_entries, which showEntries copies into
 * the table. Nothing reaches the database until save, which writes the two settings, replaces the
 * user's rows in one transaction and asks the main window to reload its favourite buttons.
 */
#include "admin/Sys_SetFaverFunctionForm.h"

#include "core/MainWindowServices.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

// The success text shared by both branches at the end of save.
const char* const kSaved = "您设置的常用功能信息已经保存成功!";

// The session's user number keys both loading and saving of the favourites.
QString userNumber()
{
    return core::Session::current().userNumber;
}

void favouritesChanged()
{
    if (core::MainWindowServices* services = core::MainWindowServices::instance())
        services->loadFavouriteButtons();
}

} // namespace

// Each of the four variables is lowercased and matched by substring; fcitx5 is tested before fcitx
// because "fcitx5" also contains "fcitx". A name is added only once, in order of first appearance:
// QT_IM_MODULE=fcitx with XMODIFIERS=@im=fcitx gives ["Fcitx"]. The stored name is used only when
// no variable matched, and an empty stored name then gives an empty list.
QStringList Sys_SetFaverFunctionForm::inputMethods(const QProcessEnvironment& environment,
                                                   const QString& stored)
{
    QStringList out;
    auto add = [&](const QString& value) {
        const QString v = value.toLower();
        QString name;
        if (v.contains(QLatin1String("fcitx5")))
            name = QStringLiteral("Fcitx5");
        else if (v.contains(QLatin1String("fcitx")))
            name = QStringLiteral("Fcitx");
        else if (v.contains(QLatin1String("ibus")))
            name = QStringLiteral("IBus");
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    };
    for (const char* variable : {"QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE", "INPUT_METHOD"})
        add(environment.value(QLatin1String(variable)));
    if (out.isEmpty() && !stored.isEmpty())
        out << stored;
    return out;
}

// A missing Images folder gives an empty list, so the picture box starts empty.
QStringList Sys_SetFaverFunctionForm::pictureFolders(const QString& programFolder)
{
    return QDir(QDir(programFolder).filePath(QStringLiteral("Images")))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

Sys_SetFaverFunctionForm::Sys_SetFaverFunctionForm(QWidget* parent) : core::EditFormBase(parent)
{
    setObjectName(QStringLiteral("Sys_SetFaverFunctionForm"));
    setWindowTitle(QStringLiteral("喜欢功能设置"));
    setAttribute(Qt::WA_DeleteOnClose);

    addCommand(
        QStringLiteral("ToolButton1"), QStringLiteral("保存"),
        QStringLiteral("按下本按钮将会保存您所设置的常用功能!"), QStyle::SP_DialogSaveButton,
        [this] { save(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton2"), QStringLiteral(" 关闭 "),
               QStringLiteral("按下本按钮将会关闭本窗口!"), QStyle::SP_DialogCloseButton,
               [this] { closeWindow(); });

    // Without a main window the stored input method is empty, and the program folder falls back to
    // the executable's folder.
    core::MainWindowServices* services = core::MainWindowServices::instance();
    const QString stored = services ? services->imeName() : QString();
    const QString folder = services ? services->programFolder() : QCoreApplication::applicationDirPath();

    auto* top = new QGridLayout;
    m_ime = new QComboBox(this);
    m_ime->setObjectName(QStringLiteral("ComboBox1"));
    m_ime->addItems(inputMethods(QProcessEnvironment::systemEnvironment(), stored));
    m_picture = new QComboBox(this);
    m_picture->setObjectName(QStringLiteral("ComboBox2"));
    m_picture->addItems(pictureFolders(folder));
    placeCaptioned(top, 0, 0, QStringLiteral("默认输入法："), m_ime);
    placeCaptioned(top, 0, 2, QStringLiteral("背景图案："), m_picture);
    setHint(m_ime, QStringLiteral("中文输入由桌面的输入法框架切换, 这里记下它的名称"));
    setHint(m_picture, QStringLiteral("主窗口的背景图案所在的文件夹, 下次启动时生效"));
    top->setColumnStretch(1, 1);
    top->setColumnStretch(3, 1);
    body()->addLayout(top);

    auto* middle = new QHBoxLayout;
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHint(m_tree, QStringLiteral("双击功能或按加入按钮把它加入常用功能"));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { addFunction(item); });
    middle->addWidget(m_tree, 3);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    // Makes one push button wired to a member taking no arguments and stacks it between the two
    // stretches.
    auto button = [&](const char* name, const char* caption, void (Sys_SetFaverFunctionForm::*run)()) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, run);
        buttons->addWidget(b);
    };
    button("Button1", "加入", &Sys_SetFaverFunctionForm::addSelected);
    button("Button2", "删除", &Sys_SetFaverFunctionForm::removeSelected);
    button("Button3", "清空", &Sys_SetFaverFunctionForm::clearList);
    buttons->addStretch();
    middle->addLayout(buttons);

    m_list = new QTableWidget(0, 1, this);
    m_list->setObjectName(QStringLiteral("DBGrid1"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("功能名称")});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->installEventFilter(this);
    setHint(m_list, QStringLiteral("主窗口的常用功能按钮按此顺序显示前9项, Delete 键删除选中的功能"));
    middle->addWidget(m_list, 2);
    body()->addLayout(middle, 1);

    loadTree();
    loadEntries();
    resize(640, 480);
}

void Sys_SetFaverFunctionForm::showEvent(QShowEvent* event)
{
    core::EditFormBase::showEvent(event);
    // The frame is moved only on the first show; m_placed keeps later shows from undoing a move
    // the user made.
    if (m_placed)
        return;
    m_placed = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->move(22, 23);
}

bool Sys_SetFaverFunctionForm::eventFilter(QObject* watched, QEvent* event)
{
    // Delete is consumed here, so it removes the entry without also reaching the base filter or
    // the view.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return core::EditFormBase::eventFilter(watched, event);
}

// A failed query leaves the tree empty.
void Sys_SetFaverFunctionForm::loadTree()
{
    db::RowSet rows;
    try {
        rows = core::mainConnection().query(QStringLiteral("Select * From Sys_系统功能表 Order By 功能编号"));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取系统功能"));
        return;
    }
    // Two passes: every item is made and indexed by 功能编号 first, so a child is attached even when
    // its parent sorts after it. With a duplicate 功能编号 the hash keeps the last item, which then
    // receives the children.
    QHash<QString, QTreeWidgetItem*> byNumber;
    QList<QPair<QTreeWidgetItem*, QString>> parents;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString number = rows.field(r, QStringLiteral("功能编号")).asString();
        auto* item = new QTreeWidgetItem({rows.field(r, QStringLiteral("功能名称")).asString()});
        item->setData(0, Qt::UserRole, number);
        byNumber.insert(number, item);
        parents.append({item, rows.field(r, QStringLiteral("父功能号")).asString()});
    }
    // A module is its own parent; a row whose parent is missing stands at the top as well.
    for (const auto& [item, parent] : parents) {
        QTreeWidgetItem* up = byNumber.value(parent);
        if (up && up != item)
            up->addChild(item);
        else
            m_tree->addTopLevelItem(item);
    }
    m_tree->expandAll();
}

// Walks every node of the tree depth-first and returns the first whose stored number matches.
QTreeWidgetItem* Sys_SetFaverFunctionForm::node(const QString& functionNumber) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == functionNumber)
            return *it;
    return nullptr;
}

// Entries read back carry only their names; their code stays empty. On a failed query the current
// entries are kept.
void Sys_SetFaverFunctionForm::loadEntries()
{
    db::RowSet rows;
    try {
        rows = core::mainConnection().query(
            QStringLiteral("Select * From Sys_喜爱功能表 Where (用户编号=?) Order By 序号"), {userNumber()});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取常用功能"));
        return;
    }
    m_entries.clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        m_entries.append({QString(), rows.field(r, QStringLiteral("功能名称")).asString()});
    showEntries();
}

// The table is rebuilt from m_entries and the previous row is clamped into range: removing the
// last of 10 entries with row 9 current leaves row 8 current, and with no current row (-1) the
// first row becomes current.
void Sys_SetFaverFunctionForm::showEntries()
{
    const int current = m_list->currentRow();
    m_list->setRowCount(int(m_entries.size()));
    for (int r = 0; r < m_entries.size(); ++r)
        m_list->setItem(r, 0, new QTableWidgetItem(m_entries[r].name));
    if (!m_entries.isEmpty())
        m_list->setCurrentCell(std::clamp(current, 0, int(m_entries.size()) - 1), 0);
}

void Sys_SetFaverFunctionForm::addSelected()
{
    addFunction(m_tree->currentItem());
}

// A null item (nothing selected in the tree) does nothing.
void Sys_SetFaverFunctionForm::addFunction(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString number = item->data(0, Qt::UserRole).toString();
    const QString name = item->text(0);
    db::RowSet children;
    // Asks for at most one row whose 父功能号 is this number. A module is its own parent, so its own
    // row is found and it is refused as a group too.
    try {
        children = core::mainConnection().queryFirst(
            QStringLiteral("Select * From Sys_系统功能表 Where (父功能号=?)"), {number}, 1);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("添加常用功能"));
        return;
    }
    if (!children.isEmpty()) {
        core::showMessage(QStringLiteral("该功能为功能组, 不能被选择!"));
        return;
    }
    // The beginning of a name counts: with 生产单录入 chosen, 生产单 counts as chosen too.
    for (const Entry& e : std::as_const(m_entries))
        if (e.name.startsWith(name, Qt::CaseSensitive)) {
            core::showMessage(QStringLiteral("您所选择的功能已经加入过, 无需重复加入!"));
            return;
        }
    // The limit is checked after the duplicate test, so a duplicate gets its own message even when
    // the list is full.
    if (m_entries.size() >= kMaximumEntries) {
        core::showMessage(QStringLiteral("您设置的常功能数量已经满了, 不能再增加了!"));
        return;
    }
    m_entries.append({number, name});
    showEntries();
    // The appended row is selected, overriding the row that showEntries restored.
    m_list->setCurrentCell(int(m_entries.size()) - 1, 0);
}

void Sys_SetFaverFunctionForm::removeSelected()
{
    const int row = m_list->currentRow();
    // currentRow is -1 when nothing is selected.
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries.removeAt(row);
    showEntries();
}

void Sys_SetFaverFunctionForm::clearList()
{
    m_entries.clear();
    showEntries();
}

void Sys_SetFaverFunctionForm::save()
{
    // The workstation's settings are written first and stay written whatever follows. They
    // go into Database.bin beside the executable, the file the start-up reads, wherever the
    // program was started from.
    core::MainWindowServices* services = core::MainWindowServices::instance();
    if (!services ||
        !services->writeConfigValue(QStringLiteral("DefaultIME"), QStringLiteral("IMEName"),
                                    m_ime->currentText()) ||
        !services->writeConfigValue(QStringLiteral("Image"), QStringLiteral("PathName"),
                                    m_picture->currentText()))
        core::showError(QString(),
                        QStringLiteral("配置文件 Database.bin 无法写入, 默认输入法和背景图案没有保存!"));

    // An empty list means clearing all favourites, which is confirmed first; declining returns
    // with the two settings above already written.
    const bool clearing = m_entries.isEmpty();
    if (clearing &&
        !core::askQuestion(QStringLiteral("系统提示"), QStringLiteral("您真要取消所有的常用功能吗？")))
        return;
    const QString user = userNumber();
    try {
        db::Connection& c = core::mainConnection();
        // The old favourites go only together with the new ones coming in.
        db::runTransaction(c, [&] {
            // When clearing, the lambda returns after the delete, so the transaction commits just
            // that.
            c.exec(QStringLiteral("Delete From Sys_喜爱功能表 Where (用户编号=?)"), {user});
            if (clearing)
                return;
            db::RowInserter rows(c, QStringLiteral("Sys_喜爱功能表"),
                                 {QStringLiteral("用户编号"), QStringLiteral("功能名称")});
            // Rows are inserted in the list's order.
            for (const Entry& e : std::as_const(m_entries))
                rows.insert({user, e.name});
        });
    } catch (const db::Error&) {
        core::showError(QString(),
                        QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return;
    }
    if (clearing) {
        core::writeOperationLog(QStringLiteral("清空常用功能信息!"));
        core::showMessage(QString::fromUtf8(kSaved));
    } else {
        core::showMessage(QString::fromUtf8(kSaved));
        core::writeOperationLog(QStringLiteral("设置常用功能信息!"));
    }
    // The main window's buttons are reloaded only after a successful save.
    favouritesChanged();
}

} // namespace admin
