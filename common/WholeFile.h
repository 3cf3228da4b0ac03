#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace kavro {

// Writes a file whole or not at all: into a new file beside it, every byte
// flushed and checked, then renamed over the old one. Whatever fails (a full
// disk, a folder that cannot be written), the old file stays as it was and
// the error says why.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path) : file_(path) {}

    bool Open(QString* error);
    // For writers that stream into the file (a PDF writer).
    QIODevice* Device() { return &file_; }
    // True when every byte reached the new file and it replaced the old one.
    bool Commit(QString* error);
    // Gives up after a failed write: the old file stays; false and why.
    bool Abandon(QString* error);

private:
    QString Failed(const QString& reason);

    QSaveFile file_;
};

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace kavro
