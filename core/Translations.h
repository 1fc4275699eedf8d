#pragma once

class QCoreApplication;

namespace core {

// Qt's own dialogs and buttons (确定, 取消, 是, 否, 打开, 文件名 ...) speak Chinese, as the users
// of this system expect, whatever the workstation's language: the translations Debian ships
// with Qt (qt6-translations-l10n). Returns false when they are not installed.
bool installChineseTranslations(QCoreApplication& application);

} // namespace core
