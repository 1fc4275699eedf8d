#pragma once

#include <QByteArray>
#include <QLabel>
#include <QPixmap>
#include <QSize>

namespace core {

// The photo of a record (an employee's): the JPEG stream its column stores, shown scaled into
// the box. A double-click, while the box is enabled, chooses a picture file. A JPEG within
// the size limit is taken byte for byte; a larger picture, or one of another format, is
// scaled down to the limit and stored as JPEG. A photo loaded and not changed is saved back
// exactly as it came.
class PhotoBox : public QLabel
{
    Q_OBJECT
public:
    // Four times the 100 × 120 the photo is shown at: enough to print it, small enough that a
    // camera's picture does not make every employee row megabytes long.
    static constexpr QSize kLimit{400, 480};

    explicit PhotoBox(QWidget* parent = nullptr);

    // The stream to store; empty when there is no photo.
    const QByteArray& bytes() const { return m_bytes; }
    // A stored photo, kept as it is.
    void setBytes(const QByteArray& bytes);
    void clearPhoto() { setBytes(QByteArray()); }
    // Makes a picture file the photo; false (the photo unchanged) when it is no picture.
    bool loadFile(const QString& path);
    // The stream stored for a picture file's contents; empty when they are no picture.
    static QByteArray photoOf(const QByteArray& picture);

signals:
    void photoChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPhoto();

    QByteArray m_bytes;
    QPixmap m_pixmap;
};

} // namespace core
