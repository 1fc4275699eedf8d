#include "production/Pro_CheckProductnoteForm.h"

#include "core/MessageService.h"
#include "core/services/Session.h"
#include "db/Connection.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace production {

using namespace core;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

const char* const kAlreadyApproved = "该生产单已经审批通过(可能已被其他工作站审批), 不用重复审批!";

const StateChange kApprove = {
    .flagColumn = "通过标志",
    .expected = 0,
    .next = 1,
    .staleMessage = kAlreadyApproved,
    .alsoSets = "审批标志=1",
    .log = "生产单审批, 生产单号: {生产单号} 为通过",
    .notice = "生产单完成审批通过, 现在可以打印生产单了！",
};

const StateChange kRefuse = {
    .flagColumn = "通过标志",
    .expected = 0,
    .next = 0,
    .staleMessage = kAlreadyApproved,
    .alsoSets = "审批标志=1",
    .log = "生产单审批, 生产单号: {生产单号} 为不通过",
    // The refused note goes back to its clerk and the window closes: nothing is shown.
    .notice = "",
};

const DocumentForm kCheck = {
    .component = "Pro_CheckProductnoteForm",
    .caption = "生产单审批",
    .prefix = "PP",
    .headerTable = "Pro_生产单主表",
    .numberColumn = "生产单号",
    .header = noteHeader(NoteWindow::Approval),
    .lineTable = "Pro_生产单物料领用表",
    .lineKey = "序号",
    .lines = {},
    .approval = &kApprove,
    .numbersPerOrganisation = true,
};

} // namespace

const DocumentForm& Pro_CheckProductnoteForm::description()
{
    return kCheck;
}

Pro_CheckProductnoteForm::Pro_CheckProductnoteForm(QWidget* parent)
    : ProductNoteForm(kCheck, noteMaterials(NoteWindow::Approval), true, parent)
{
    openIn(Mode::Approve);
    setPrintRule(3, true);
    // The approval is said in a box the approver closes before printing.
    m_messages.savedInMessageBox = true;
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton4"})
        hideCommand(s(name));
    addCommand(
        QStringLiteral("ToolButton5"), s("打印"), s("按下本钮将会打印审批通过的生产单！"),
        QStyle::SP_FileDialogListView, [this] { printNote(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton7"));
}

QCheckBox* Pro_CheckProductnoteForm::passBox() const
{
    return qobject_cast<QCheckBox*>(box("通过标志"));
}

bool Pro_CheckProductnoteForm::validateHeader()
{
    auto* comment = qobject_cast<QPlainTextEdit*>(box("审批意见"));
    if (!passBox()->isChecked() && comment->toPlainText().trimmed().isEmpty()) {
        showMessage(s("您选择不通过本生产单, 请填写审批意见, 以便业务员进行修改!"));
        comment->setFocus();
        return false;
    }
    return true;
}

const StateChange* Pro_CheckProductnoteForm::approvalChange() const
{
    return passBox()->isChecked() ? &kApprove : &kRefuse;
}

void Pro_CheckProductnoteForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    // The approver by name, and the server's time: every workstation's approvals are dated
    // by one clock.
    c.exec(QStringLiteral(
               "Update Pro_生产单主表 Set 审批人=?, 审批日期=GetDate() Where (生产单号=?) AND (机构编号=?)"),
           {Session::current().userName, document.number, Session::current().organisation});
}

void Pro_CheckProductnoteForm::afterSave(const QString&)
{
    // A refused note goes back to its clerk: there is nothing to print.
    if (!passBox()->isChecked())
        closeWindow();
}

} // namespace production
