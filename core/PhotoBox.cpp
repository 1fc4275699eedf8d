/*
 * A label that keeps a photo's stored bytes and a pixmap decoded from them, and redraws a scaled
 * copy on each resize. Picture files pass through photoOf, which keeps an upright JPEG within the
 * limit unchanged and otherwise decodes, shrinks, flattens and re-encodes the picture as JPEG.
 * loadFile then stores the result and emits photoChanged, which setBytes alone does not emit.
 */
#include "core/PhotoBox.h"

#include "core/MessageService.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace core {

PhotoBox::PhotoBox(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(100, 120);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PhotoBox::setBytes(const QByteArray& bytes)
{
    m_bytes = bytes;
    m_pixmap = QPixmap();
    if (!bytes.isEmpty())
        m_pixmap.loadFromData(bytes);
    showPhoto();
}

QByteArray PhotoBox::photoOf(const QByteArray& picture)
{
    QByteArray data = picture;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A camera stores the picture as the sensor took it and says in the EXIF tag how to turn
    // it; the photo is stored turned upright, as it is shown and printed without that tag.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    if (format.isEmpty() || !size.isValid())
        return {};
    // A picture whose orientation tag asks for a turn is not upright, so it must be decoded and
    // re-encoded turned.
    const bool upright = reader.transformation() == QImageIOHandler::TransformationNone;
    if (format == "jpeg" && upright && size.width() <= kLimit.width() && size.height() <= kLimit.height())
        return picture;
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // For example, 3000 × 4000 is scaled by the smaller of 400/3000 and 480/4000, which is 0.12,
    // giving 360 × 480.
    if (image.width() > kLimit.width() || image.height() > kLimit.height())
        image = image.scaled(kLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: a transparent picture stands on white, not on black.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image))
        return {};
    return jpeg;
}

bool PhotoBox::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray photo = photoOf(file.readAll());
    if (photo.isEmpty())
        return false;
    setBytes(photo);
    emit photoChanged();
    return true;
}

void PhotoBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (!isEnabled())
        return;
    const QString path = MessageService::instance().openFile(
        QStringLiteral("选择照片"), QString(), QStringLiteral("图片文件 (*.jpg *.jpeg *.JPG)"), QString());
    // An empty path means the dialog was cancelled, and nothing is shown.
    if (!path.isEmpty() && !loadFile(path))
        showMessage(QStringLiteral("选择的文件不是可以使用的图片, 请重新选择!"));
}

void PhotoBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    showPhoto();
}

void PhotoBox::showPhoto()
{
    if (m_pixmap.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // The copy is scaled each time from the decoded pixmap, not from the one shown, so repeated
    // resizes lose no detail.
    setPixmap(m_pixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace core
