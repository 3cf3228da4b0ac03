#include "WholeFile.h"

#include <QDir>

namespace kavro {

QString WholeFileWriter::Failed(const QString& reason) {
    file_.cancelWriting();
    return QStringLiteral("%1 cannot be written: %2")
        .arg(QDir::toNativeSeparators(file_.fileName()), reason);
}

bool WholeFileWriter::Open(QString* error) {
    if (file_.open(QIODevice::WriteOnly))
        return true;
    *error = Failed(file_.errorString());
    return false;
}

bool WholeFileWriter::Abandon(QString* error) {
    *error = Failed(file_.errorString());
    return false;
}

bool WholeFileWriter::Commit(QString* error) {
    // A write the buffer took may still fail on its way to the disk: the
    // flush shows it, before anything replaces the old file.
    if (!file_.flush() || file_.error() != QFileDevice::NoError) {
        *error = Failed(file_.errorString());
        return false;
    }
    if (!file_.commit()) {
        *error = Failed(file_.errorString());
        return false;
    }
    return true;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    WholeFileWriter writer(path);
    if (!writer.Open(error))
        return false;
    if (writer.Device()->write(bytes) != bytes.size())
        return writer.Abandon(error);
    return writer.Commit(error);
}

} // namespace kavro
