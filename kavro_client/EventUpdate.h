#pragma once

#include "CardStore.h"
#include "StoreTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kavro::client {

// A file that a client registered under a data class.
struct FileRequest {
    QString className;
    QString fileName;
    bool required = false;
};

// What the event holds for a registered file: the content, nothing when it
// holds no such file, or the reason it could not be read.
struct FileContent {
    FileRequest file;
    std::optional<QByteArray> content;
    QString error;
};

// What a client learns of its event in one go: the first load, or what is
// new since the previous update. Read on a store thread, applied on the
// window thread.
struct EventUpdate {
    ChangeSet changes;
    QList<StoredReadout> readouts; // stored after the last one delivered
    QList<CardReadRow> cardReads;  // registered after the last one delivered
    // The score course, manual values and start times, on the first load and
    // whenever they changed.
    std::optional<ScoreSide> scoreSide;
    // On the first load and whenever the attached files changed: every
    // registered file, and every record up to the change set's marks (the
    // records are replayed from the start).
    std::optional<QList<FileContent>> files;
    QList<ExtraRecordRow> allRecords;
};

} // namespace kavro::client
