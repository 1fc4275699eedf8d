#pragma once

#include "core/DocumentEntryForm.h"
#include "core/QueryForm.h"

#include <QVariant>

class QCheckBox;

namespace warehouse {

// 其他出库申请: a department's request for materials leaving the warehouse for another purpose.
// The save draws the number again and writes header and lines in one transaction; the
// organisation's control row decides there whether the request waits for approval or is
// passed at once by "系统" (every line then approved at its requested quantity).
class Lib_OtherOutRequestForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Lib_OtherOutRequestForm(QWidget* parent = nullptr);
    static const core::DocumentForm& description();

    // Opens the material list; each material chosen appends a line.
    void pickMaterials();
    void printRequest();

protected:
    bool validateHeader() override;
    bool validateLines() override;
    void headerReset() override;
    bool checkBox(QWidget* box) override;
    void bookEffects(db::Connection& connection, const SavedDocument& document) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// 其他出库审批 of one request: the header read-only, 审批数量 the only column typed, each line
// with the material's average cost and stock (a line short of stock shows red and may still
// be passed). 保存 passes (the lines written again with their approved quantities) or refuses
// (a comment required), only while the request is as it was loaded: undecided or refused, not
// issued, and not decided by anybody else since.
class Lib_CheckOtherRequestForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Lib_CheckOtherRequestForm(QWidget* parent = nullptr);
    static const core::DocumentForm& description();

    bool loadRequest(const QString& number);
    void applyExtras(const QVariantMap& extras) override;
    QCheckBox* passBox() const;

protected:
    bool validateHeader() override;
    const core::StateChange* approvalChange() const override { return nullptr; }
    void bookEffects(db::Connection& connection, const SavedDocument& document) override;
    void afterSave(const QString& number) override;

private:
    void decorateLines();
    bool m_passing = false;
    // The decision as loaded: a save changes the request only while it still holds it.
    int m_loadedDecided = 0;
    QVariant m_loadedApprover;
    QVariant m_loadedComment;
};

// The view of one request, with its approved quantities; prints it.
class Lib_ShowOtherRequestForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Lib_ShowOtherRequestForm(QWidget* parent = nullptr);
    static const core::DocumentForm& description();
    void applyExtras(const QVariantMap& extras) override;
    void printRequest();
};

// The requests awaiting a decision (undecided or refused); 选择 opens the approval window.
class Lib_ListOtherRequestCheckForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_ListOtherRequestCheckForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// 其他出库查询: the organisation's requests by date and text; 查看 opens the view.
class Lib_FindOtherRequestForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_FindOtherRequestForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// Prints a request through its format row and template (其他出库申请单).
void printOtherRequest(QWidget* window, const QString& number);

} // namespace warehouse
