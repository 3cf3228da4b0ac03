/*
 * Turns result lists into headings and cell texts, and serves them to a Qt grid. SetList copies a
 * list and flattens its parts into one run of part and row positions; data() finds a grid row
 * through that run, and ResultCellText picks the text for the column. The copied list, the columns
 * and the positions must agree with each other, so they change together inside one model reset.
 * Times and points that are not set come out as empty text, so that they cannot be mistaken for a
 * real zero.
 */
#include "ResultListModel.h"

#include "ControlTexts.h"
#include "TextResources.h"

namespace kavro::controls {

namespace {

// Pads with a leading zero to two digits: 7 gives "07", 12 gives "12".
QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString NameText(const kavro::ResultListRow& row) {
    if (!row.name.isEmpty())
        return row.name;
    // Numbers of zero or below count as not given, so the text falls through from name to runner
    // number to card and ends empty when none is there.
    if (row.runnerNumber > 0)
        return QString::number(row.runnerNumber);
    if (row.cardNumber > 0)
        return ResourceText(texts::kResultsCard).arg(row.cardNumber);
    return QString();
}

QString PlaceText(const kavro::ResultListRow& row) {
    if (row.place > 0)
        return QString::number(row.place);
    // A row that is OK but has no place gives an empty cell here, since the text for OK is empty.
    return ResultStatusText(row.status);
}

} // namespace

QList<ResultColumn> ResultColumns(kavro::ResultList::Kind kind, bool withCourse) {
    // A Score-O list has no course column in either case, so `withCourse` plays no part in this
    // branch.
    if (kind == kavro::ResultList::Kind::Score)
        return {ResultColumn::Place,     ResultColumn::Name,       ResultColumn::Club,
                ResultColumn::RawPoints, ResultColumn::Adjustment, ResultColumn::ResultPoints,
                ResultColumn::Time};
    QList<ResultColumn> columns = {ResultColumn::Place, ResultColumn::Name, ResultColumn::Club,
                                   ResultColumn::Time};
    // The course goes in front and moves the others by one: the name is column 2 with it and
    // column 1 without it.
    if (withCourse)
        columns.prepend(ResultColumn::Course);
    return columns;
}

QString ResultColumnTitle(ResultColumn column) {
    switch (column) {
    case ResultColumn::Course:
        return ResourceText(texts::kColumnCourse);
    case ResultColumn::Place:
        return ResourceText(texts::kColumnPlace);
    case ResultColumn::Name:
        return ResourceText(texts::kColumnName);
    case ResultColumn::Club:
        return ResourceText(texts::kColumnClub);
    case ResultColumn::RawPoints:
        return ResourceText(texts::kColumnRawPoints);
    case ResultColumn::Adjustment:
        return ResourceText(texts::kColumnAdjustment);
    case ResultColumn::ResultPoints:
        return ResourceText(texts::kColumnResultPoints);
    case ResultColumn::Time:
        return ResourceText(texts::kColumnTime);
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks switches can point out a new column that has no title here.
    return QString();
}

bool IsNumberColumn(ResultColumn column) {
    // Works by exclusion: a column added to the enum is right-aligned unless it is named here.
    return column != ResultColumn::Course && column != ResultColumn::Name &&
           column != ResultColumn::Club;
}

QString ResultStatusText(kavro::ResultStatus status) {
    switch (status) {
    case kavro::ResultStatus::OK:
        return QString();
    case kavro::ResultStatus::MissingPunch:
        return ResourceText(texts::kStatusMissingPunch);
    case kavro::ResultStatus::DidNotFinish:
        return ResourceText(texts::kStatusDidNotFinish);
    case kavro::ResultStatus::OverTime:
        return ResourceText(texts::kStatusOverTime);
    case kavro::ResultStatus::NotEvaluable:
        return ResourceText(texts::kStatusNotEvaluable);
    case kavro::ResultStatus::DidNotStart:
        return ResourceText(texts::kStatusDidNotStart);
    case kavro::ResultStatus::NotCompeting:
        return ResourceText(texts::kStatusNotCompeting);
    case kavro::ResultStatus::Active:
        return ResourceText(texts::kStatusActive);
    case kavro::ResultStatus::Inactive:
        return ResourceText(texts::kStatusInactive);
    }
    return QString();
}

// The wording is fixed in the code and does not go through the language resources, so it stays the
// same whatever language the program runs in.
QString ResultStatusWords(kavro::ResultStatus status) {
    switch (status) {
    case kavro::ResultStatus::OK:
        return QString();
    case kavro::ResultStatus::MissingPunch:
        return QStringLiteral("missing punch");
    case kavro::ResultStatus::DidNotFinish:
        return QStringLiteral("did not finish");
    case kavro::ResultStatus::OverTime:
        return QStringLiteral("over time");
    case kavro::ResultStatus::NotEvaluable:
        return QStringLiteral("not evaluable");
    case kavro::ResultStatus::DidNotStart:
        return QStringLiteral("did not start");
    case kavro::ResultStatus::NotCompeting:
        return QStringLiteral("not competing");
    case kavro::ResultStatus::Active:
        return QStringLiteral("still out");
    case kavro::ResultStatus::Inactive:
        return QStringLiteral("not started yet");
    }
    return QString();
}

QString RunningTimeText(int seconds) {
    // A negative time stands for unknown; zero is a real time and gives "0:00".
    if (seconds < 0)
        return QString();
    const QString secondsText = TwoDigits(seconds % 60);
    // Minutes are not padded when they lead: 2472 seconds give 41 and 12, so "41:12". From 3600 on
    // they follow the hours and are padded: 3723 seconds give 1, 62 % 60 = 2 and 3, so "1:02:03".
    if (seconds < 3600)
        return QString::number(seconds / 60) + u':' + secondsText;
    return QString::number(seconds / 3600) + u':' + TwoDigits((seconds / 60) % 60) + u':' +
           secondsText;
}

QString PointsText(float points) {
    if (points == kavro::kNoNumber)
        return QString();
    // Seven significant digits hide the rounding noise of a float widened to double: 0.1f prints
    // as "0.1". The 'g' format also drops trailing zeros, so 65 stays "65".
    return QString::number(static_cast<double>(points), 'g', 7);
}

QString AdjustmentText(float points) {
    const QString text = PointsText(points);
    // The unset value is tested again here so that it stays empty, without a lone plus sign, even
    // if the number that marks it is positive. Negative points bring their own minus, and zero
    // gets no sign.
    return points > 0 && points != kavro::kNoNumber ? u'+' + text : text;
}

QString ResultPartTitle(const kavro::ResultList& list, const kavro::ResultListPart& part,
                        bool withControls, const QString& coursePattern) {
    if (list.kind == kavro::ResultList::Kind::Score)
        return QStringLiteral("Score-O");
    // Works on a copy of the pattern. Plain replacement leaves a pattern without %1 as it is and
    // does not look for markers inside the inserted name.
    QString title = QString(coursePattern).replace(QStringLiteral("%1"), part.name);
    // Controls 31, 32 and 33 add " (31-32-33)"; a part without controls gets no empty brackets.
    if (withControls && !part.controls.isEmpty()) {
        QStringList codes;
        for (int code : part.controls)
            codes.append(QString::number(code));
        title += QStringLiteral(" (%1)").arg(codes.join(u'-'));
    }
    return title;
}

QString ResultCellText(const kavro::ResultListPart& part, const kavro::ResultListRow& row,
                       ResultColumn column) {
    switch (column) {
    case ResultColumn::Course:
        return part.name;
    case ResultColumn::Place:
        return PlaceText(row);
    case ResultColumn::Name:
        return NameText(row);
    case ResultColumn::Club:
        return row.club;
    case ResultColumn::RawPoints:
        return PointsText(row.rawPoint);
    case ResultColumn::Adjustment:
        return AdjustmentText(row.adjustPoint);
    case ResultColumn::ResultPoints:
        return PointsText(row.resultPoint);
    case ResultColumn::Time:
        return RunningTimeText(row.runningSeconds);
    }
    return QString();
}

ResultListModel::ResultListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Gives the grid its headings for the default kind of list before a first list is set.
    columns_ = ResultColumns(list_.kind);
}

void ResultListModel::SetList(const kavro::ResultList& list) {
    // The reset makes attached views drop their selection and current cell, so a caller that wants
    // to keep them must note them before calling SetList.
    beginResetModel();
    list_ = list;
    columns_ = ResultColumns(list_.kind);
    rows_.clear();
    // Parts with 2, 0 and 3 rows give the positions (0,0), (0,1), (2,0), (2,1), (2,2): an empty
    // part takes up no grid row.
    for (int part = 0; part < list_.parts.size(); ++part) {
        for (int row = 0; row < list_.parts.at(part).rows.size(); ++row)
            rows_.append({part, row});
    }
    endResetModel();
}

QString ResultListModel::RowKey(int row) const {
    if (row < 0 || row >= rows_.size())
        return QString();
    const RowAt at = rows_.at(row);
    const kavro::ResultListPart& part = list_.parts.at(at.part);
    const kavro::ResultListRow& line = part.rows.at(at.row);
    // The runner number identifies the row when there is one, so a changed name or card keeps the
    // key. The card form puts the name in last, so that a percent sign in it is not taken for a
    // marker.
    const QString who = line.runnerNumber > 0
                            ? QStringLiteral("runner %1").arg(line.runnerNumber)
                            : QStringLiteral("card %1 %2").arg(line.cardNumber).arg(line.name);
    // The part's name is in the key because the same runner can stand in more than one part. The
    // line break also means that the key of an existing row is never empty.
    return part.name + u'\n' + who;
}

int ResultListModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent must give 0, as Qt expects of table
    // models.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size())
        return {};
    const ResultColumn column = columns_.at(index.column());
    // Alignment depends on the column alone and is answered before the row is looked up.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (IsNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft));
    if (role != Qt::DisplayRole)
        return {};
    const RowAt at = rows_.at(index.row());
    const kavro::ResultListPart& part = list_.parts.at(at.part);
    return ResultCellText(part, part.rows.at(at.row), column);
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, other roles and sections out of range go to the base class, which has its own
    // defaults for them.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return ResultColumnTitle(columns_.at(section));
}

} // namespace kavro::controls
