/*
 * Turns entries of the store into text for listings and picks one of the store's use tables by
 * number. The two text functions read a single entry and build their strings anew at each call.
 * UseTable gives the list whose entries can be passed to them one by one. Nothing here keeps
 * state.
 */
#include "EntryReport.h"

#include "EntryAssignment.h"
#include "clsEntryData.h"
#include "clsEntryItem.h"

namespace kavro {

QString EntryListLine(const clsEntryItem& entry, const KeyedList<QString>& optionFieldNames) {
    QStringList fields{QString::number(entry.EntryNumber()),
                       entry.ObjectId(),
                       entry.RunnerName1(),
                       entry.RunnerName2(),
                       entry.ClubName1(),
                       entry.ClubName2(),
                       entry.CountryName1(),
                       entry.CountryName2(),
                       QString::number(entry.Sex()),
                       QString::number(entry.Age()),
                       QString::number(entry.CardNumber()),
                       entry.CardMemo(),
                       entry.PhoneNumber(),
                       entry.Memo()};
    // Fourteen fixed fields come first, so with two option headings the line has 16 fields.
    for (const QString& heading : optionFieldNames)
        fields.append(heading + QLatin1Char('=') + entry.OptionValue(heading));
    return fields.join(QLatin1Char('\t'));
}

QStringList EntryUseCells(const clsEntryItem& entry, const DataSystem* runnerList) {
    return {entry.EntryNumberToString(QStringLiteral("0000")), entry.RunnerName1(),
            entry.ClubName1(), EntryAssignmentText(entry, runnerList)};
}

const EntryItemList& UseTable(const clsEntryData& store, int listType) {
    switch (listType) {
    case 1:
        return store.OneUseEntryTable();
    case 2:
        return store.OverUseEntryTable();
    // Takes 0 and every number other than 1 and 2.
    default:
        return store.NoUseEntryTable();
    }
}

} // namespace kavro
