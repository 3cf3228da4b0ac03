#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>

namespace kavro::reader {

// The bytes received and not yet used, with their place in the whole stream,
// and the count of frames dropped as corrupt. A damaged stretch is searched
// byte by byte for the next frame start; a failed candidate that starts
// inside a frame already counted is not counted again.
class FrameBuffer {
public:
    void Append(QByteArrayView bytes) { bytes_.append(bytes.data(), bytes.size()); }
    const QByteArray& Bytes() const { return bytes_; }
    qsizetype Size() const { return bytes_.size(); }
    quint8 At(qsizetype index) const { return static_cast<quint8>(bytes_.at(index)); }
    void Drop(qsizetype count) {
        bytes_.remove(0, count);
        offset_ += count;
    }
    // The frame candidate of `length` bytes at the front failed its checks:
    // count it and drop its first byte.
    void DropCorrupt(qsizetype length) {
        if (offset_ >= coveredUntil_) {
            ++corrupt_;
            coveredUntil_ = offset_ + length;
        }
        Drop(1);
    }
    int CorruptFrames() const { return corrupt_; }

private:
    QByteArray bytes_;
    qint64 offset_ = 0;
    qint64 coveredUntil_ = 0;
    int corrupt_ = 0;
};

} // namespace kavro::reader
