#pragma once

#include "ResultList.h"
#include "ResultListModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavro::tool {

// The forms `kavro-event results` writes a result list in.
enum class ResultFormat { Text, Csv, Iof, Html };

// "text", "csv", "iof" or "html"; nothing for another name.
std::optional<ResultFormat> ResultFormatNamed(const QString& name);

struct ResultFormatOptions {
    // HTML: the page reloads itself every so many seconds (0: never), for a
    // result screen that follows a file rewritten on every readout.
    int refreshSeconds = 0;
};

// The list in the form, as UTF-8 bytes of a whole file.
QByteArray FormatResultList(const ResultList& list, ResultFormat format,
                            const ResultFormatOptions& options = {});

// One form each (ResultTextFormat.cpp, ResultCsvFormat.cpp, ...).
QByteArray ResultListText(const ResultList& list);
QByteArray ResultListCsv(const ResultList& list);
QByteArray ResultListIof(const ResultList& list);
// The HTML page is the control library's (ResultListPage), which the print
// document shares.

// ---- shared by the forms ----------------------------------------------------------

// A running time as "41:12" or "1:02:03", points in their shortest form;
// empty when unknown or absent (the control library's, which its grid, print
// and split ticket show).
using controls::PointsText;
using controls::RunningTimeText;
// The place, or empty for a row without one.
QString PlaceText(const ResultListRow& row);
// What the time column shows: the running time of a placed row, else the
// status in words (ResultStatusWords).
QString TimeOrStatus(const ResultListRow& row);
// The heading of a part: "Course A", "Score-O" (the control library's).
using controls::ResultPartTitle;
// When the list was prepared, "yyyy-MM-dd hh:mm:ss".
QString PreparedText(const ResultList& list);

} // namespace kavro::tool
