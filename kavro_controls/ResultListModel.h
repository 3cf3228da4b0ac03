#pragma once

#include "ResultList.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace kavro::controls {

// The columns of a result list, in the grid and on paper.
enum class ResultColumn { Course, Place, Name, Club, RawPoints, Adjustment, ResultPoints, Time };

// Foot-O: course, place, name, club, time. Score-O: place, name, club, raw
// points, adjustment, result points, time. Without the course column when
// `withCourse` is false (the printed list has a heading per course instead).
QList<ResultColumn> ResultColumns(kavro::ResultList::Kind kind, bool withCourse = true);

// The column's heading in the program's language.
QString ResultColumnTitle(ResultColumn column);
// Place, time and points are right-aligned.
bool IsNumberColumn(ResultColumn column);

// The status in the program's language; "" for OK.
QString ResultStatusText(kavro::ResultStatus status);
// The status in English words ("missing punch", "did not finish", ...), as
// the tool's text forms give it; "" for OK.
QString ResultStatusWords(kavro::ResultStatus status);
// "41:12" under an hour, "1:02:03" from an hour on; "" when unknown.
QString RunningTimeText(int seconds);
// "65", "12.5"; "" when not set.
QString PointsText(float points);
// "+15", "-5", "0"; "" when not set.
QString AdjustmentText(float points);

// The heading of a part: "Course A" (with its controls when `withControls`),
// or "Score-O" for the one part of a Score-O list. `coursePattern` words a
// course, its name as %1.
QString ResultPartTitle(const kavro::ResultList& list, const kavro::ResultListPart& part,
                        bool withControls,
                        const QString& coursePattern = QStringLiteral("Course %1"));

// The text of one cell: the place, or the status of a row without a place;
// a row without a name shows the runner's number, or the card of a readout
// that no runner uses.
QString ResultCellText(const kavro::ResultListPart& part, const kavro::ResultListRow& row,
                       ResultColumn column);

// A result list as a grid: every row of every part, in the list's order
// (Foot-O courses one after the other, each with its course in the first
// column).
class ResultListModel : public QAbstractTableModel {
public:
    explicit ResultListModel(QObject* parent = nullptr);

    void SetList(const kavro::ResultList& list);
    const kavro::ResultList& List() const { return list_; }
    const QList<ResultColumn>& Columns() const { return columns_; }
    // Who the row is about (its part, and the runner or else the card), the
    // same in every list of the event; "" for a row that is not there.
    QString RowKey(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct RowAt {
        int part = 0;
        int row = 0;
    };

    kavro::ResultList list_;
    QList<ResultColumn> columns_;
    QList<RowAt> rows_;
};

} // namespace kavro::controls
