/*
 * Maps a format name to its writer and makes the small texts that the writers share. Values that
 * are absent, such as a negative running time, a place of 0 or points equal to kNoNumber, become
 * empty strings, so a writer can put them in a cell without checking first.
 */
#include "ResultFormats.h"

#include "ScoreRules.h"

namespace kavro::tool {

// The comparison is case-sensitive: "csv" is found, "CSV" gives nothing.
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
        return ResultListHtml(list, options.refreshSeconds);
    }
    // Reached only when `format` holds none of the enumerators; the result is then empty.
    return QByteArray();
}

QString RunningTimeText(int seconds) {
    if (seconds < 0)
        return QString();
    const int hours = seconds / 3600;
    const int minutes = seconds / 60 % 60;
    // Minutes are padded to two digits only behind an hour. 2472 seconds are 0 hours, 41 minutes
    // and 12 seconds, so "41:12"; 3723 seconds are 1 hour, 62 % 60 = 2 minutes and 3 seconds, so
    // "1:02:03".
    const QString rest = QStringLiteral("%1:%2")
                             .arg(minutes, hours > 0 ? 2 : 1, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    return hours > 0 ? QStringLiteral("%1:%2").arg(hours).arg(rest) : rest;
}

QString PointsText(float points) {
    return points == kNoNumber ? QString() : client::PointText(points);
}

QString StatusWords(ResultStatus status) {
    switch (status) {
    case ResultStatus::OK:
        return QString();
    case ResultStatus::MissingPunch:
        return QStringLiteral("missing punch");
    case ResultStatus::DidNotFinish:
        return QStringLiteral("did not finish");
    case ResultStatus::OverTime:
        return QStringLiteral("over time");
    case ResultStatus::NotEvaluable:
        return QStringLiteral("not evaluable");
    case ResultStatus::DidNotStart:
        return QStringLiteral("did not start");
    case ResultStatus::NotCompeting:
        return QStringLiteral("not competing");
    case ResultStatus::Active:
        return QStringLiteral("still out");
    case ResultStatus::Inactive:
        return QStringLiteral("not started yet");
    }
    return QString();
}

QString PlaceText(const ResultListRow& row) {
    return row.place > 0 ? QString::number(row.place) : QString();
}

// A known time is not shown for a status other than OK, and an OK row with a negative time gives
// an empty text.
QString TimeOrStatus(const ResultListRow& row) {
    return row.status == ResultStatus::OK ? RunningTimeText(row.runningSeconds)
                                          : StatusWords(row.status);
}

QString PartTitle(const ResultList& list, const ResultListPart& part, bool withControls,
                  const QString& coursePattern) {
    if (list.kind == ResultList::Kind::Score)
        return QStringLiteral("Score-O");
    // The name is put in by replace and the controls are appended afterwards, so a "%1" inside a
    // course name stays as it is. Controls 31 and 35 add " (31-35)".
    QString title = QString(coursePattern).replace(QStringLiteral("%1"), part.name);
    if (withControls && !part.controls.isEmpty()) {
        QStringList codes;
        for (int code : part.controls)
            codes.append(QString::number(code));
        title += QStringLiteral(" (%1)").arg(codes.join(u'-'));
    }
    return title;
}

QString PreparedText(const ResultList& list) {
    return list.prepared.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace kavro::tool
