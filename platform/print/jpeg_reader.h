#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Platform::Print {

// Decodes a JPEG picture with libjpeg into an RGB image. Grey pictures come out grey in RGB; CMYK
// pictures (as written by common editors, with inverted ink values) are converted to RGB.
// A damaged or truncated file gives a null image and the decoder's reason in *error; it never
// aborts the program.
QImage decodeJpeg(const QByteArray &data, QString *error = nullptr);

} // namespace Platform::Print
