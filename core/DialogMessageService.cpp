#include "core/DialogMessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

static QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void DialogMessageService::show(Kind kind, const QString& title, const QString& text)
{
    QWidget* parent = QApplication::activeWindow();
    switch (kind) {
    case Kind::Warning:
        QMessageBox::warning(parent, titleOr(title), text);
        break;
    case Kind::Error:
        QMessageBox::critical(parent, titleOr(title), text);
        break;
    default:
        QMessageBox::information(parent, titleOr(title), text);
        break;
    }
}

bool DialogMessageService::ask(const QString& title, const QString& text)
{
    return QMessageBox::question(QApplication::activeWindow(), titleOr(title), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DialogMessageService::notice(const QString& title, const QString& text)
{
    // A small window in the lower right corner that rises, stays three seconds and goes.
    auto* popup = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup->setObjectName(QStringLiteral("NoticePopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->setStyleSheet(QStringLiteral("#NoticePopup{background:#fffbe6;border:1px solid #8a6d3b;}"));
    auto* layout = new QVBoxLayout(popup);
    auto* caption = new QLabel(title, popup);
    caption->setStyleSheet(QStringLiteral("font-weight:bold;"));
    layout->addWidget(caption);
    layout->addWidget(new QLabel(text, popup));
    popup->resize(240, 90);
    const QRect area = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                     : QRect(0, 0, 1024, 768);
    const QPoint end(area.right() - popup->width() - 8, area.bottom() - popup->height() - 8);
    popup->move(end.x(), area.bottom());
    popup->show();
    auto* rise = new QPropertyAnimation(popup, "pos", popup);
    rise->setDuration(300);
    rise->setStartValue(QPoint(end.x(), area.bottom()));
    rise->setEndValue(end);
    rise->start();
    QTimer::singleShot(3000, popup, &QWidget::close);
}

QString DialogMessageService::openFile(const QString& caption, const QString& directory, const QString& filter,
                                       const QString& fileName)
{
    const QString start = fileName.isEmpty() ? directory : directory + QLatin1Char('/') + fileName;
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
}

QString DialogMessageService::saveFile(const QString& caption, const QString& directory, const QString& filter,
                                       const QString& fileName)
{
    const QString start = fileName.isEmpty() ? directory : directory + QLatin1Char('/') + fileName;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start, filter);
}

} // namespace core
