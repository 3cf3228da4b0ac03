/*
 * Keeps, for each data class, the file a program registered and the lines decoded from it.
 * Register stores the request and loads at once when a store is available; Load reads the
 * registered files again from the store it is given. Both go through LoadOne, which keeps lines_
 * and failedClasses_ in step.
 */
#include "ExtraDataSystemImpl.h"

#include "ClientSession.h"
#include "EventStore.h"
#include "TextDecoding.h"

namespace kavro::client {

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
    // The object is made on the first request and shared by later calls for the same class.
    // Callers get a plain pointer; classes_ keeps the ownership.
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
    registrations_.insert(registration.className, registration);
    // Store() is null until the client is connected; the registration then waits for Load.
    if (EventStore* store = session_->Store()) {
        const QString problem = LoadOne(*store, registration);
        if (!problem.isEmpty())
            session_->Report(problem);
    }
}

QStringList ExtraDataSystemImpl::RegisteredClasses() const {
    QStringList classes = registrations_.keys();
    classes.sort();
    return classes;
}

QStringList ExtraDataSystemImpl::Load(EventStore& store) {
    lines_.clear();
    failedClasses_.clear();
    QStringList problems;
    // A failure does not stop the loop, so one pass collects the problems of all classes, in class
    // name order.
    for (const QString& className : RegisteredClasses()) {
        const QString problem = LoadOne(store, registrations_.value(className));
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

QString ExtraDataSystemImpl::LoadOne(EventStore& store, const Registration& registration) {
    // The old lines go first: if the read fails, the class is left without lines rather than with
    // stale ones.
    lines_.remove(registration.className);
    std::optional<QByteArray> content;
    QString error;
    QString problem;
    if (!store.ReadFile(registration.className, registration.fileName, &content, &error)) {
        problem = QStringLiteral("The file %1 of %2 cannot be read from the event: %3")
                      .arg(registration.fileName, registration.className, error);
    } else if (!content) {
        // A successful read without content means the event holds no such file. An optional one
        // passes as no problem, and an earlier failure mark is removed.
        if (registration.required)
            problem = QStringLiteral("The file %1 of %2 is not in the event.")
                          .arg(registration.fileName, registration.className);
    } else {
        QStringList lines;
        if (DecodeFileLines(*content, &lines, &error))
            lines_.insert(registration.className, lines);
        else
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
