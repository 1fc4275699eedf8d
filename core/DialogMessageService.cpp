/*
 * Shows the application's messages through Qt's standard dialogs and a sliding notice popup. show
 * and ask run modal message boxes parented to the active window, and an empty title becomes the
 * application's display name. notice passes a default NoticeTiming to timedNotice. timedNotice
 * builds a NoticePopup, slides it up into the lower right corner of the primary screen's free
 * area, and closes it after the rise and stay times. openFile and saveFile join the directory and
 * the suggested file name into the dialog's start path.
 */
#include "core/DialogMessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

namespace {

// The confirmation after a save: a small window titled like a message that rises from the
// lower right corner in 150 ms, stays three seconds, and goes at once when clicked.
class NoticePopup : public QFrame
{
public:
    // Qt::ToolTip with stay-on-top gives a frameless window above the others. It has no parent, so
    // it does not close with whatever window was active when it was raised.
    NoticePopup(const QString& title, const QString& text, bool clickHides)
        : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          m_clickHides(clickHides)
    {
        setObjectName(QStringLiteral("NoticePopup"));
        // Nothing else holds the popup, so deleting it on close is what ends its lifetime, whether
        // the timer or a click closes it.
        setAttribute(Qt::WA_DeleteOnClose);
        // The notice appears without taking focus, so typing in the active window goes on
        // unbroken.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFrameShape(QFrame::Box);
        // The selectors match the object names set on the popup and on its two labels, so this
        // style reaches only these widgets.
        setStyleSheet(
            QStringLiteral("#NoticePopup{background:#fffbe6;border:1px solid #5b7fb5;}"
                           "#NoticeTitle{background:#5b7fb5;color:white;font-weight:bold;padding:3px 6px;}"
                           "#NoticeText{padding:10px 12px;}"));
        auto* layout = new QVBoxLayout(this);
        // One-pixel margins leave the frame's border visible around the title band.
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        auto* caption = new QLabel(title, this);
        caption->setObjectName(QStringLiteral("NoticeTitle"));
        auto* message = new QLabel(text, this);
        message->setObjectName(QStringLiteral("NoticeText"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        layout->addWidget(caption);
        // A stretch of 1 gives the message label all the height the title band leaves.
        layout->addWidget(message, 1);
        // timedNotice reads this fixed size to place the popup, so it must be set here, before the
        // popup is moved.
        resize(260, 110);
    }

protected:
    // A click closes the popup only when its timing allows that. Otherwise clicks are swallowed
    // and only the timer closes it.
    void mousePressEvent(QMouseEvent*) override
    {
        if (m_clickHides)
            close();
    }

private:
    bool m_clickHides;
};

} // namespace

// An empty title falls back to the application's display name, so every dialog has a caption.
static QString titleOr(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

void DialogMessageService::show(Kind kind, const QString& title, const QString& text)
{
    // The active window becomes the dialog's parent, so the dialog is centred over it. With no
    // active window the dialog has no parent.
    QWidget* parent = QApplication::activeWindow();
    switch (kind) {
    case Kind::Warning:
        QMessageBox::warning(parent, titleOr(title), text);
        break;
    case Kind::Error:
        QMessageBox::critical(parent, titleOr(title), text);
        break;
    // Any kind other than Warning and Error is shown as information.
    default:
        QMessageBox::information(parent, titleOr(title), text);
        break;
    }
}

bool DialogMessageService::ask(const QString& title, const QString& text, Icon icon)
{
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::Question, titleOr(title),
                    text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // No is the default button, so pressing Enter alone never confirms.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void DialogMessageService::notice(const QString& title, const QString& text)
{
    // A default-constructed NoticeTiming supplies the rise time, the stay time and the click
    // behaviour.
    timedNotice(title, text, NoticeTiming());
}

void DialogMessageService::timedNotice(const QString& title, const QString& text, const NoticeTiming& timing)
{
    auto* popup = new NoticePopup(title, text, timing.clickHides);
    // With no primary screen, the popup is placed inside an assumed 1024x768 area.
    const QRect area = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry()
                                                     : QRect(0, 0, 1024, 768);
    // The popup ends 8 px inside the lower right corner. For an area whose right is 1919 and
    // bottom is 1039, a 260x110 popup ends at (1651, 921).
    const QPoint end(area.right() - popup->width() - 8, area.bottom() - popup->height() - 8);
    // The popup starts at the area's bottom edge in the same column, so it rises straight up into
    // place.
    const QPoint start(end.x(), area.bottom());
    popup->move(start);
    popup->show();
    // The animation is parented to the popup and deletes itself when it stops, so it never
    // outlives the popup.
    auto* rise = new QPropertyAnimation(popup, "pos", popup);
    rise->setDuration(timing.riseMs);
    rise->setStartValue(start);
    rise->setEndValue(end);
    rise->start(QAbstractAnimation::DeleteWhenStopped);
    // The popup closes after the rise and stay times together: 150 + 3000 gives 3150 ms after
    // showing. Because the popup is the timer's context, nothing fires if a click has already
    // closed and deleted it.
    QTimer::singleShot(timing.riseMs + timing.stayMs, popup, &QWidget::close);
}

QString DialogMessageService::openFile(const QString& caption, const QString& directory,
                                       const QString& filter, const QString& fileName)
{
    // An empty file name starts the dialog in the directory itself. Otherwise the dialog starts
    // with the name suggested inside that directory.
    const QString start = fileName.isEmpty() ? directory : directory + QLatin1Char('/') + fileName;
    // QFileDialog returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, start, filter);
}

QString DialogMessageService::saveFile(const QString& caption, const QString& directory,
                                       const QString& filter, const QString& fileName)
{
    const QString start = fileName.isEmpty() ? directory : directory + QLatin1Char('/') + fileName;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, start, filter);
}

} // namespace core
