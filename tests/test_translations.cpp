// Qt's own buttons and dialogs speak Chinese.

#include "core/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Installs the Chinese catalogues into the running application first, because the widgets below
// take their texts when they are built. Yes and No are compared only by their first character
// after the '&' mnemonic markers are removed, and Open only has to contain its word.
TEST(Translations, standardButtonsAndTheFileDialogSpeakChinese)
{
    ASSERT_TRUE(core::installChineseTranslations(*qApp)) << "qt6-translations-l10n is not installed";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No | QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')).left(1),
              QStringLiteral("是"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')).left(1),
              QStringLiteral("否"));
    EXPECT_TRUE(box.button(QDialogButtonBox::Open)->text().contains(QStringLiteral("打开")));

    QFileDialog dialog;
    // Forcing Qt's own dialog makes its labels QLabel children that findChildren can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    bool fileNameLabel = false;
    // One label holding the word is enough; once the flag is true, the || skips the text check for
    // the remaining labels.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        fileNameLabel = fileNameLabel || label->text().contains(QStringLiteral("文件名"));
    EXPECT_TRUE(fileNameLabel);
}

// The Chinese texts come from a Debian package of their own: a workstation installed from our
// package alone must get it, or every question box answers in English.
TEST(Translations, theWorkstationPackageDependsOnThePackageThatHoldsThem)
{
    // Without dpkg-query the owner of a file cannot be asked, so the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
        GTEST_SKIP() << "not a Debian system";
    QStringList depends;
    // ERP_PACKAGE_DEPENDS is a comma-separated list; each entry is trimmed and cut at its first
    // space, so "pkg (>= 1.0)" becomes "pkg".
    for (const QString& item : QString::fromUtf8(ERP_PACKAGE_DEPENDS).split(QLatin1Char(',')))
        depends << item.trimmed().section(QLatin1Char(' '), 0, 0);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int found = 0;
    for (const char* name : {"qt_zh_CN.qm", "qtbase_zh_CN.qm"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!QFileInfo::exists(path))
            continue;
        ++found;
        QProcess owner;
        // The canonical path resolves symlinks, so dpkg-query is asked about the file a package
        // actually installed.
        owner.start(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), QFileInfo(path).canonicalFilePath()});
        ASSERT_TRUE(owner.waitForFinished(10000));
        // dpkg-query -S answers "package: path", so the text before the first colon is the owning
        // package.
        const QString package =
            QString::fromUtf8(owner.readAllStandardOutput()).section(QLatin1Char(':'), 0, 0).trimmed();
        ASSERT_FALSE(package.isEmpty()) << path.toStdString();
        EXPECT_TRUE(depends.contains(package)) << package.toStdString() << " is not among the package's dependencies";
    }
    // At least one catalogue must exist; otherwise the loop checked nothing.
    EXPECT_GT(found, 0);
}

} // namespace
