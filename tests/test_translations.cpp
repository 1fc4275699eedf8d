// Qt's own buttons and dialogs speak Chinese.

#include "core/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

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
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    bool fileNameLabel = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        fileNameLabel = fileNameLabel || label->text().contains(QStringLiteral("文件名"));
    EXPECT_TRUE(fileNameLabel);
}

} // namespace
