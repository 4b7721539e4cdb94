#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A picture of one colour encoded in a file format ("BMP", "JPEG", "PNG"), as a file holds it.
inline QByteArray encodedPicture(int w, int h, const char *format, const QColor &color = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
