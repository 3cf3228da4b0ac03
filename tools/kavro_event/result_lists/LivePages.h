#pragma once

#include "ResultList.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kavro::tool {

// An event that the live result service serves: its id in the paths
// (letters, digits, "-" and "_" only) and its name.
struct ServedEvent {
    QString id;
    QString name;
};

// The pages and data of the live result service, made from an event's
// current result list. Every text from the event is escaped for where it
// goes; the texts of the page are in the programs' language.

// The page of one event: the live part below (as it stands) and the script
// that keeps it current without reloading.
QByteArray EventPage(const ResultList& list, const ServedEvent& event);
// The part of the event's page that changes: the latest readouts, who is
// still out, and the results per course (Score-O points, Foot-O splits).
QByteArray LiveFragment(const ResultList& list);
// The same as JSON (the README documents its fields).
QByteArray EventJson(const ResultList& list, const ServedEvent& event, quint64 version);
// The list of the events served, as a page and as JSON.
QByteArray IndexPage(const QList<ServedEvent>& events);
QByteArray EventsJson(const QList<ServedEvent>& events);

// How many readouts the latest readouts show.
inline constexpr int kLatestReadouts = 10;

} // namespace kavro::tool
