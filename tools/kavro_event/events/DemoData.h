#pragma once

#include "store/StoreTypes.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kavro::tool {

// A realistic demo event, the same on every run: 64 relay teams of 3 or 4
// legs (runners 11..644 = team * 10 + leg; legs 3 of teams 7, 23 and 45 have
// no runner), 200 sprint runners 1001..1200, the flag field lists, and two
// entry list files: Entry.dat with 500 entries (Japanese and English names,
// clubs, school years 1..6, sexes, card numbers and the option columns
// Class, T-shirt and Lunch; UTF-8 with byte-order mark, tab separated) and a
// short file with deliberate errors (UTF-16LE, comma separated: duplicate
// entry numbers 5 and 12, entry numbers 0, "abc" and empty).
struct DemoEvent {
    QString name;
    QString code;
    QList<client::TeamRow> teams;
    QList<client::RunnerRow> runners;
    QStringList flagFieldsA;
    QStringList flagFieldsB;
    QByteArray entryFile;
    QByteArray errorEntryFile;
    int entryCount = 0;
};

DemoEvent BuildDemoEvent();

} // namespace kavro::tool
