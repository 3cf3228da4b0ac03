/*
 * Keeps the registrations of data files by class name and turns the bytes read from the event into
 * lines. Requests lists what is to be read, DecodeFiles may decode the contents ahead, and Load
 * then matches the results to the registrations and replaces the lines and the set of failed
 * classes. Decoded entries pair with files by position alone, so both lists must keep the same
 * order between the two steps.
 */
#include "impl/ExtraDataSystemImpl.h"

#include "impl/ClientSession.h"
#include "sync/EventUpdate.h"
#include "text/TextDecoding.h"

#include <utility>

namespace kavro::client {

// The bytes of a file go as soon as they are decoded, before its lines are
// made (an empty content still says that the event holds the file).
void DecodeFiles(EventUpdate* update) {
    // Without a file list in the update, decodedFiles is left untouched.
    if (!update->files)
        return;
    update->decodedFiles.clear();
    for (FileContent& file : *update->files) {
        DecodedFile decoded;
        QStringList lines;
        if (file.content && file.error.isEmpty()) {
            // The exchange leaves an empty byte array in place, not an absent content, which
            // LoadOne would take for a file missing from the event.
            if (DecodeFileLines(std::exchange(*file.content, QByteArray()), &lines, &decoded.error))
                decoded.lines = std::move(lines);
        }
        // Appended for files with an error or no content too; skipping one would shift every later
        // entry against its file.
        update->decodedFiles.append(std::move(decoded));
    }
}

// Looked up at each call, so an ExtraDataImpl obtained before a load gives the new lines after it.
QStringList ExtraDataImpl::FileLines() const {
    return system_->LinesOf(className_);
}

void ExtraDataFilesImpl::Register(const QString& className, const QString& fileName, bool required,
                                  int /*option1*/, int /*option2*/) {
    system_->Register({className, fileName, required});
}

ExtraDataSystemImpl::ExtraDataSystemImpl(ClientSession* session)
    : session_(session), definition_(this) {}

ExtraDataSystemImpl::~ExtraDataSystemImpl() = default;

kavro::ExtraData* ExtraDataSystemImpl::ExtraData(const QString& className) {
    // Repeated calls give the same object for a class, registered or not. The hash holds shared
    // pointers, so the raw pointers given out stay valid when it grows.
    auto it = classes_.find(className);
    if (it == classes_.end())
        it = classes_.insert(className, std::make_shared<ExtraDataImpl>(this, className));
    return it->get();
}

QWidget* ExtraDataSystemImpl::MainWindow() const {
    return session_->Owner();
}

void ExtraDataSystemImpl::CloseOnError() {
    session_->DisconnectAfterError();
}

void ExtraDataSystemImpl::Register(const Registration& registration) {
    // Entered before the session is told, so that Requests already includes the class by then.
    registrations_.insert(registration.className, registration);
    session_->FilesChanged();
}

QList<FileRequest> ExtraDataSystemImpl::Requests() const {
    QList<FileRequest> requests;
    for (const QString& className : RegisteredClasses()) {
        const Registration& registration = registrations_[className];
        requests.append(FileRequest{className, registration.fileName, registration.required});
    }
    return requests;
}

QStringList ExtraDataSystemImpl::RegisteredClasses() const {
    // Hash order is arbitrary; sorting gives requests and problem messages a repeatable order.
    QStringList classes = registrations_.keys();
    classes.sort();
    return classes;
}

QStringList ExtraDataSystemImpl::Load(const QList<FileContent>& files,
                                      const QList<DecodedFile>& decoded) {
    // Cleared first, so that no class keeps lines from an earlier load.
    lines_.clear();
    failedClasses_.clear();
    QStringList problems;
    for (const QString& className : RegisteredClasses()) {
        const Registration& registration = registrations_[className];
        const FileContent* found = nullptr;
        const DecodedFile* foundDecoded = nullptr;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const FileContent& file = files[i];
            // The file name must match as well: if a class was registered again with another file
            // after the read, the content of its old file is not taken for the new one.
            if (file.file.className == className && file.file.fileName == registration.fileName) {
                found = &file;
                // With fewer decoded entries than files, the rest get nullptr and LoadOne decodes
                // their bytes itself.
                foundDecoded = i < decoded.size() ? &decoded[i] : nullptr;
            }
        }
        const QString problem = LoadOne(registration, found, foundDecoded);
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

QString ExtraDataSystemImpl::LoadOne(const Registration& registration, const FileContent* file,
                                     const DecodedFile* decoded) {
    // Removed up front so that the contains check further down tells only whether this call stored
    // lines.
    lines_.remove(registration.className);
    if (!file) // registered after the store read the files: read with the next load
        return QString();
    QString error;
    QString problem;
    if (!file->error.isEmpty()) {
        problem = QStringLiteral("The file %1 of %2 cannot be read from the event: %3")
                      .arg(registration.fileName, registration.className, file->error);
    } else if (!file->content) {
        // An optional file that is absent is no problem: the class has no lines and does not count
        // as failed.
        if (registration.required)
            problem = QStringLiteral("The file %1 of %2 is not in the event.")
                          .arg(registration.fileName, registration.className);
    } else {
        QStringList lines;
        // A decoded entry is final, even when it holds only an error: DecodeFiles has emptied the
        // bytes, so decoding them again would give a wrong result.
        if (decoded && decoded->lines)
            lines_.insert(registration.className, *decoded->lines);
        else if (decoded)
            error = decoded->error;
        else if (DecodeFileLines(*file->content, &lines, &error))
            lines_.insert(registration.className, lines);
        if (!lines_.contains(registration.className))
            problem = QStringLiteral("The file %1 of %2 cannot be read: %3")
                          .arg(registration.fileName, registration.className, error);
    }
    if (problem.isEmpty())
        failedClasses_.remove(registration.className);
    else
        failedClasses_.insert(registration.className);
    return problem;
}

} // namespace kavro::client
