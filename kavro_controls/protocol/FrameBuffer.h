#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>

namespace kavro::reader {

// The bytes received and not yet used, with their place in the whole stream,
// the time the last of them came, and the count of frames dropped as
// corrupt. A damaged stretch is searched byte by byte for the next frame
// start; a failed candidate that starts inside a frame already counted is
// not counted again.
class FrameBuffer {
public:
    // No byte within this time in the middle of a frame: the rest of it is
    // not coming (a reader sends a frame without pauses).
    static constexpr qint64 kLineQuietMs = 1000;

    void Append(QByteArrayView bytes, qint64 nowMs) {
        bytes_.append(bytes.data(), bytes.size());
        if (!bytes.isEmpty())
            lastByteMs_ = nowMs;
    }
    const QByteArray& Bytes() const { return bytes_; }
    qsizetype Size() const { return bytes_.size(); }
    quint8 At(qsizetype index) const { return static_cast<quint8>(bytes_.at(index)); }
    void Drop(qsizetype count) {
        bytes_.remove(0, count);
        offset_ += count;
    }
    // The frame candidate of `length` bytes at the front failed its checks:
    // drops its first byte; true when it is counted as a new corrupt frame.
    bool DropCorrupt(qsizetype length) {
        const bool counted = Count(length);
        Drop(1);
        return counted;
    }
    // The frame at the front was cut short: its first `count` bytes are all
    // that came of it. Drops them; true when counted as a new corrupt frame.
    bool DropCut(qsizetype count) {
        const bool counted = Count(count);
        Drop(count);
        return counted;
    }
    // True when bytes wait and none came for kLineQuietMs.
    bool Stale(qint64 nowMs) const {
        return !bytes_.isEmpty() && nowMs - lastByteMs_ >= kLineQuietMs;
    }
    int CorruptFrames() const { return corrupt_; }
    // True while the front lies inside a frame counted as corrupt.
    bool InCorruptFrame() const { return offset_ < coveredUntil_; }

private:
    bool Count(qsizetype length) {
        if (offset_ < coveredUntil_)
            return false;
        ++corrupt_;
        coveredUntil_ = offset_ + std::max<qsizetype>(length, 1);
        return true;
    }

    QByteArray bytes_;
    qint64 offset_ = 0;
    qint64 coveredUntil_ = 0;
    qint64 lastByteMs_ = 0;
    int corrupt_ = 0;
};

} // namespace kavro::reader
