#pragma once

#include "conversion/BitmapStore.h"

#include <QList>
#include <QSize>

namespace tessaly {

// Passes every bitmap on to another store and notes its size in pixels,
// read from the header of the bytes (BMP, PNG, JPEG; an empty size for
// anything else), for DrawingFacts. No pixel is decoded.
class BitmapSizeRecorder : public BitmapStore
{
public:
    BitmapSizeRecorder(BitmapStore &store, QList<QSize> &sizes);

    QString saveBitmap(const unsigned char *bytes, std::size_t length) override;
    QString lastFailure() const override;

    // The size the header tells; empty when it tells none.
    static QSize pixelSize(const unsigned char *bytes, std::size_t length);

private:
    BitmapStore &m_store;
    QList<QSize> &m_sizes;
};

} // namespace tessaly
