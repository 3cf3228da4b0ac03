/*
 * Maps a form's name to its enum value, passes a result list to the writer of that form, and holds
 * small text helpers the forms share.
 */
#include "result_lists/ResultFormats.h"

#include "ResultListHtml.h"

namespace kavro::tool {

// The match is exact and case-sensitive: "csv" is found, "CSV" gives nothing.
std::optional<ResultFormat> ResultFormatNamed(const QString& name) {
    if (name == QStringLiteral("text"))
        return ResultFormat::Text;
    if (name == QStringLiteral("csv"))
        return ResultFormat::Csv;
    if (name == QStringLiteral("iof"))
        return ResultFormat::Iof;
    if (name == QStringLiteral("html"))
        return ResultFormat::Html;
    return std::nullopt;
}

QByteArray FormatResultList(const ResultList& list, ResultFormat format,
                            const ResultFormatOptions& options) {
    switch (format) {
    case ResultFormat::Text:
        return ResultListText(list);
    case ResultFormat::Csv:
        return ResultListCsv(list);
    case ResultFormat::Iof:
        return ResultListIof(list);
    case ResultFormat::Html:
        // The one form that uses the options; its page comes as a QString and is encoded here.
        return controls::ResultListPage(list, options.refreshSeconds).toUtf8();
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new form lacks its case.
    return QByteArray();
}

QString PlaceText(const ResultListRow& row) {
    return row.place > 0 ? QString::number(row.place) : QString();
}

QString TimeOrStatus(const ResultListRow& row) {
    return row.status == ResultStatus::OK ? RunningTimeText(row.runningSeconds)
                                          : controls::ResultStatusWords(row.status);
}

QString PreparedText(const ResultList& list) {
    return list.prepared.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace kavro::tool
