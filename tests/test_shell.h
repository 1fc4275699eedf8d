#pragma once

#include "app/MainForm.h"
#include "tests/TestFixture.h"

#include <QTemporaryDir>
#include <memory>

class QMdiSubWindow;

namespace test {

// The main window on an installed database, in a program folder of its own (no Help, no
// Database.bin), with every module's windows registered.
class ShellTest : public InstalledDatabaseTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    app::MainForm& form() { return *m_form; }
    const QString programDirectory() const { return m_directory.path(); }

    void addUser(const QString& number, const QString& name, const QString& password);
    // A rights row; the six flags 新建 修改 删除 打印 导出 全查 are 0 unless given.
    void grant(const QString& user, const QString& function, bool allFlags = false);
    void signInAs(const QString& number, const QString& name);
    // The component names of the open windows, in the order they were opened.
    QStringList openWindows() const;
    // Lets windows closed with deleteLater go.
    static void flushDeletes();

private:
    QTemporaryDir m_directory;
    std::unique_ptr<app::MainForm> m_form;
};

} // namespace test
