/*
 * Turns one split ticket into words and then into plain text, painted pages or a PDF.
 * SplitTicketContentOf looks up the texts and formats the numbers, and both outputs start from its
 * result: SplitTicketText lines it up in character columns, while PaintSplitTicket has a
 * TicketLayout place every text in device units and then draws the placed texts page by page. The
 * layout is measured before the page size is set, because a roll's page is as long as its ticket.
 * WriteSplitTicketPdf runs the same painting into a file that is committed only after the painting
 * succeeded.
 */
#include "SplitTicketDocument.h"

#include "CommonSettings.h"
#include "ControlTexts.h"
#include "NumberText.h"
#include "PlainTextTable.h"
#include "ResultListModel.h"
#include "TextResources.h"
#include "WholeFile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace kavro::controls {

namespace {

// These are keys, not texts: ResourceText looks them up each time a ticket's content is made.
const QString kStart = QStringLiteral("RES_CTL_TICKET_START");
const QString kFinish = QStringLiteral("RES_CTL_TICKET_FINISH");
const QString kStatus = QStringLiteral("RES_CTL_TICKET_STATUS");
const QString kStatusOk = QStringLiteral("RES_CTL_TICKET_STATUS_OK");
const QString kPenalty = QStringLiteral("RES_CTL_TICKET_PENALTY");
const QString kNumber = QStringLiteral("RES_CTL_TICKET_NUMBER");
const QString kCode = QStringLiteral("RES_CTL_TICKET_CODE");
const QString kSplit = QStringLiteral("RES_CTL_TICKET_SPLIT");
const QString kLeg = QStringLiteral("RES_CTL_TICKET_LEG");
const QString kLegPlace = QStringLiteral("RES_CTL_TICKET_LEG_PLACE");
const QString kPoints = QStringLiteral("RES_CTL_TICKET_POINTS");
const QString kFinishRow = QStringLiteral("RES_CTL_TICKET_FINISH_ROW");
const QString kNone = QStringLiteral("-");

// ---- content ------------------------------------------------------------------

// The time of day at its whole second, as running times count it.
QString ClockText(double dateTime) {
    // The marker for a missing time is compared before any conversion, so a runner without a start
    // or finish shows dashes as wide as a clock time.
    return dateTime == kavro::kNoDateTime ? QStringLiteral("--:--:--")
                                          : WholeSecondClockText(dateTime);
}

// Puts a dash for an empty text. An empty value would otherwise leave its label alone on the line
// in AppendPairs.
QString OrNone(const QString& text) {
    return text.isEmpty() ? kNone : text;
}

// OK has a wording of its own on the ticket; the other statuses share the general status texts.
QString StatusText(kavro::ResultStatus status) {
    return status == kavro::ResultStatus::OK ? ResourceText(kStatusOk) : ResultStatusText(status);
}

// A place of 0 or less means that the runner has none, and gives the dash.
QString PlaceText(const kavro::ResultListRow& row) {
    return row.place > 0 ? QString::number(row.place) : kNone;
}

// Builds the label and value lines above the table, in printing order. An empty name is replaced
// by the runner number, so that the ticket can still be told apart; an empty club stays empty.
QList<QPair<QString, QString>> RunnerLines(const kavro::SplitTicket& ticket) {
    const kavro::ResultListRow& row = ticket.result;
    QList<QPair<QString, QString>> lines = {
        {ResourceText(texts::kColumnName),
         row.name.isEmpty() ? QString::number(row.runnerNumber) : row.name},
        {ResourceText(texts::kColumnClub), row.club},
        {ResourceText(texts::kColumnCard), QString::number(row.cardNumber)},
    };
    if (ticket.kind == kavro::ResultList::Kind::Foot)
        lines.append({ResourceText(texts::kColumnCourse), ticket.courseName});
    lines.append({ResourceText(kStart), ClockText(row.startTime)});
    lines.append({ResourceText(kFinish), ClockText(row.finishTime)});
    lines.append({ResourceText(texts::kColumnTime), OrNone(RunningTimeText(row.runningSeconds))});
    lines.append({ResourceText(kStatus), StatusText(row.status)});
    // Score-O gets its place from PointLines under the table, so adding it here as well would
    // print it twice.
    if (ticket.kind == kavro::ResultList::Kind::Foot)
        lines.append({ResourceText(texts::kColumnPlace), PlaceText(row)});
    return lines;
}

// Makes the five cells in the order of the Foot-O headings in SplitTicketContentOf. The finish
// shows its own label and a blank code, and a leg without a place stays blank instead of getting a
// dash.
QStringList FootRow(const kavro::SplitTicketLine& line, int number) {
    // A split needs both a punch and a time that is not negative; 0 seconds still counts as a
    // time. Anything else prints the dash, while the row keeps its number and code.
    const QString split =
        line.punched && line.splitSeconds >= 0 ? RunningTimeText(line.splitSeconds) : kNone;
    return {line.finish ? ResourceText(kFinishRow) : QString::number(number),
            line.finish ? QString() : QString::number(line.controlCode), split,
            RunningTimeText(line.legSeconds),
            line.legPlace > 0 ? QString::number(line.legPlace) : QString()};
}

// Makes the four cells in the order of the Score-O headings. Here the dash depends only on whether
// the split formats to an empty text, and the finish has a blank points cell.
QStringList ScoreRow(const kavro::SplitTicketLine& line, int number) {
    return {line.finish ? ResourceText(kFinishRow) : QString::number(number),
            line.finish ? QString() : QString::number(line.controlCode),
            OrNone(RunningTimeText(line.splitSeconds)),
            line.finish ? QString() : PointsText(line.points)};
}

QList<QPair<QString, QString>> PointLines(const kavro::ResultListRow& row) {
    return {{ResourceText(texts::kColumnRawPoints), OrNone(PointsText(row.rawPoint))},
            {ResourceText(kPenalty), OrNone(AdjustmentText(row.adjustPoint))},
            {ResourceText(texts::kColumnResultPoints), OrNone(PointsText(row.resultPoint))},
            {ResourceText(texts::kColumnPlace), PlaceText(row)}};
}

// ---- plain text ---------------------------------------------------------------

void AppendPairs(QString* text, const QList<QPair<QString, QString>>& pairs) {
    // Widths are counted in display columns, not characters, so that wide characters line up. With
    // labels 4 and 6 columns wide, both are padded to 6 and two blanks follow, so each value
    // starts after 8 columns.
    int labelWidth = 0;
    for (const auto& pair : pairs)
        labelWidth = std::max(labelWidth, DisplayWidth(pair.first));
    // A pair without a value writes the bare label, which keeps padding blanks off the end of the
    // line.
    for (const auto& pair : pairs)
        *text += pair.second.isEmpty() ? pair.first + u'\n'
                                       : PadToDisplayWidth(pair.first, labelWidth, false) +
                                             QStringLiteral("  ") + pair.second + u'\n';
}

// ---- painting -----------------------------------------------------------------

struct PaperGeometry {
    QSizeF pageMm;     // the page; a roll's height is set by the ticket
    double marginMm;   // on every side
    double maxWidthMm; // of the ticket on the page
    double pointSize;
    // True for a roll: the height in pageMm is then only a 0 that PaintSplitTicket replaces with
    // the measured length.
    bool roll;
};

// On the rolls the widest ticket is just what the margins leave: 80 - 2 * 4 = 72 mm and 58 - 2 * 3
// = 52 mm. On A4 the margins would leave 210 - 2 * 15 = 180 mm, so there the limit of 110 mm
// decides. A change to a roll's margin should keep this sum in mind.
PaperGeometry GeometryOf(TicketPaper paper) {
    switch (paper) {
    case TicketPaper::Roll80:
        return {{80.0, 0.0}, 4.0, 72.0, 9.0, true};
    case TicketPaper::Roll58:
        return {{58.0, 0.0}, 3.0, 52.0, 7.5, true};
    case TicketPaper::A4:
        return {QPageSize(QPageSize::A4).size(QPageSize::Millimeter), 15.0, 110.0, 10.0, false};
    case TicketPaper::Letter:
        return {QPageSize(QPageSize::Letter).size(QPageSize::Millimeter), 15.0, 110.0, 10.0, false};
    }
    // Reached only by a value outside the enumeration, which is treated as the 80 mm roll.
    return {{80.0, 0.0}, 4.0, 72.0, 9.0, true};
}

// One text placed on the ticket, in device units from the ticket's top left.
struct Placed {
    // Counted down the whole ticket without regard to pages; PaintSplitTicket shifts it onto the
    // current page.
    QRectF rect;
    QString text;
    int flags = 0;
    bool bold = false;
    bool title = false;
};

// Lays the content out in a column `width` wide: every text with its place.
class TicketLayout {
public:
    // The widest gap between two table columns, in average character widths.
    static constexpr double kMaxGapChars = 6.0;

    // The metrics are made for the device, so all measures come out in its dots. Members are
    // initialised in the order of their declaration, so bold_ and titleFont_ must stay declared
    // before the metrics built from them.
    TicketLayout(const QFont& font, QPaintDevice* device, double width)
        : font_(font), bold_(BoldOf(font)), titleFont_(TitleOf(font)), metrics_(font, device),
          boldMetrics_(bold_, device), titleMetrics_(titleFont_, device), width_(width) {}

    const QList<Placed>& Texts() const { return placed_; }
    double Height() const { return y_; }
    // The title flag wins over bold, as a title sets both.
    const QFont& FontFor(const Placed& text) const {
        return text.title ? titleFont_ : text.bold ? bold_ : font_;
    }

    void Title(const QString& text) {
        const int flags = Qt::AlignLeft | Qt::TextWordWrap;
        // The height of 1e6 is only ample room to wrap into; the bounding rectangle tells how much
        // of it the text takes.
        const QRectF bounds = titleMetrics_.boundingRect(QRectF(0, y_, width_, 1e6), flags, text);
        placed_.append({QRectF(0, y_, width_, bounds.height()), text, flags, true, true});
        y_ += bounds.height() + metrics_.lineSpacing() * 0.5;
    }

    // Places labels at the left and values in a column beside them, wrapping long values within
    // that column.
    void Pairs(const QList<QPair<QString, QString>>& pairs) {
        double labelWidth = 0;
        for (const auto& pair : pairs)
            labelWidth = std::max(labelWidth, metrics_.horizontalAdvance(pair.first));
        // The label column gets some air but at most half the width. With a width of 1000 and an
        // average character of 20, a longest label of 300 gives 330, while one of 600 would give
        // 630 and is cut to 500.
        labelWidth = std::min(labelWidth + 1.5 * metrics_.averageCharWidth(), width_ / 2);
        const int flags = Qt::AlignLeft | Qt::TextWordWrap;
        for (const auto& pair : pairs) {
            const QRectF value(labelWidth, y_, width_ - labelWidth, 1e6);
            // At least one line high, so that an empty value still moves the next pair down.
            const double height = std::max(
                metrics_.lineSpacing(), metrics_.boundingRect(value, flags, pair.second).height());
            // Label and value get the same top and height, so a page break taken for the label
            // also serves its value and the two stay together.
            placed_.append({QRectF(0, y_, labelWidth, height), pair.first, Qt::AlignLeft});
            placed_.append(
                {QRectF(labelWidth, y_, width_ - labelWidth, height), pair.second, flags});
            y_ += height;
        }
    }

    void Gap() { y_ += metrics_.lineSpacing() * 0.5; }

    void Table(const QStringList& columns, const QList<QStringList>& rows) {
        // The edges are computed once over the headings and all rows; computing them per row would
        // put the columns out of line.
        const QList<double> edges = ColumnEdges(columns, rows);
        Row(columns, edges, true);
        for (const QStringList& row : rows)
            Row(row, edges, false);
    }

private:
    static QFont BoldOf(QFont font) {
        font.setBold(true);
        return font;
    }
    // The title is a quarter larger, for example 11.25 points for a 9 point ticket. This needs a
    // font with a point size, which TicketFont sets: pointSizeF is -1 for a font sized in pixels.
    static QFont TitleOf(QFont font) {
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.25);
        return font;
    }

    // The right edge of each column: the columns as wide as their widest
    // cell, the first at the left, the room left shared out between them
    // (at most a few characters each, so that a sheet keeps them together).
    QList<double> ColumnEdges(const QStringList& columns, const QList<QStringList>& rows) const {
        QList<double> widths;
        for (const QString& heading : columns)
            widths.append(boldMetrics_.horizontalAdvance(heading));
        // Headings are measured in bold and cells in the normal font, as Row marks them for
        // drawing. Cells beyond the last heading are not counted.
        for (const QStringList& row : rows)
            for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], metrics_.horizontalAdvance(row[i]));
        double used = 0;
        for (double width : widths)
            used += width;
        // At least 1, so that a table of one column does not divide by zero.
        const double gaps = static_cast<double>(std::max<qsizetype>(1, widths.size() - 1));
        // With a width of 1000 and five columns using 750, the four gaps get 62.5 each, unless the
        // upper limit is smaller. Columns that need more than the width get a gap of 0 instead of
        // a negative one, which would make them overlap.
        const double gap =
            std::clamp((width_ - used) / gaps, 0.0, metrics_.averageCharWidth() * kMaxGapChars);
        QList<double> edges;
        // Starting one gap to the left cancels the gap added for the first column. With a gap of
        // 62.5 and widths of 100 and 200, the edges are 100 and 362.5.
        double x = -gap;
        for (double width : widths) {
            x += gap + width;
            edges.append(x);
        }
        return edges;
    }

    // Each cell reaches from the previous column's edge to its own, so the gap lies at its left
    // and the text is aligned to the right edge. All cells share one top and height, which keeps a
    // row on one page.
    void Row(const QStringList& cells, const QList<double>& edges, bool heading) {
        const double height = metrics_.lineSpacing();
        double left = 0;
        for (qsizetype i = 0; i < edges.size(); ++i) {
            // A row with fewer cells than columns is filled up with empty texts.
            const QString text = i < cells.size() ? cells[i] : QString();
            placed_.append({QRectF(left, y_, edges[i] - left, height), text,
                            Qt::AlignRight | Qt::AlignVCenter, heading});
            left = edges[i];
        }
        y_ += height;
    }

    QFont font_;
    QFont bold_;
    QFont titleFont_;
    QFontMetricsF metrics_;
    QFontMetricsF boldMetrics_;
    QFontMetricsF titleMetrics_;
    double width_;
    double y_ = 0;
    // Filled from top to bottom, which the page breaks in PaintSplitTicket rely on.
    QList<Placed> placed_;
};

QFont TicketFont(double pointSize) {
    // Without a configured font name the application's default font is used.
    const QString family = CommonSettings().fontName;
    QFont font = family.isEmpty() ? QFont() : QFont(family);
    font.setPointSizeF(pointSize);
    return font;
}

TicketLayout LayOut(const SplitTicketContent& content, const QFont& font, QPaintDevice* device,
                    double width) {
    TicketLayout layout(font, device, width);
    layout.Title(content.title);
    layout.Pairs(content.head);
    layout.Gap();
    layout.Table(content.columns, content.rows);
    // Only Score-O has lines under the table; for Foot-O the gap is left out with them, so a roll
    // does not get longer for nothing.
    if (!content.foot.isEmpty()) {
        layout.Gap();
        layout.Pairs(content.foot);
    }
    return layout;
}

} // namespace

std::optional<TicketPaper> TicketPaperNamed(const QString& name) {
    // " 58MM " is thus read as "58mm". An empty name matches nothing and gives none.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("80mm") || key == QLatin1String("80"))
        return TicketPaper::Roll80;
    if (key == QLatin1String("58mm") || key == QLatin1String("58"))
        return TicketPaper::Roll58;
    if (key == QLatin1String("a4"))
        return TicketPaper::A4;
    if (key == QLatin1String("letter"))
        return TicketPaper::Letter;
    return std::nullopt;
}

QString TicketPaperName(TicketPaper paper) {
    switch (paper) {
    case TicketPaper::Roll80:
        return QStringLiteral("80mm");
    case TicketPaper::Roll58:
        return QStringLiteral("58mm");
    case TicketPaper::A4:
        return QStringLiteral("A4");
    case TicketPaper::Letter:
        return QStringLiteral("Letter");
    }
    return QString();
}

// Looks up every label through the text resources, which is why it is kept apart from the
// painting, which may run on another thread.
SplitTicketContent SplitTicketContentOf(const kavro::SplitTicket& ticket) {
    SplitTicketContent content;
    content.title = ticket.eventName;
    content.head = RunnerLines(ticket);
    const bool foot = ticket.kind == kavro::ResultList::Kind::Foot;
    // The headings must match the cells of FootRow and ScoreRow in number and order, since the
    // columns are paired by index alone.
    if (foot)
        content.columns = {ResourceText(kNumber), ResourceText(kCode), ResourceText(kSplit),
                           ResourceText(kLeg), ResourceText(kLegPlace)};
    else
        content.columns = {ResourceText(kNumber), ResourceText(kCode), ResourceText(kSplit),
                           ResourceText(kPoints)};
    int number = 0;
    for (const kavro::SplitTicketLine& line : ticket.lines) {
        // Only controls are counted. Two controls and the finish give 1, 2 and the finish label,
        // whatever number is passed along for the finish.
        if (!line.finish)
            ++number;
        content.rows.append(foot ? FootRow(line, number) : ScoreRow(line, number));
    }
    if (!foot)
        content.foot = PointLines(ticket.result);
    return content;
}

QString SplitTicketText(const kavro::SplitTicket& ticket) {
    const SplitTicketContent content = SplitTicketContentOf(ticket);
    QString text = content.title + u'\n';
    AppendPairs(&text, content.head);
    text += u'\n';
    // The table: the headings, then the rows, every column right-aligned.
    const QList<QStringList> table = QList<QStringList>{content.columns} + content.rows;
    const QList<bool> right(content.columns.size(), true);
    for (const QString& line : PlainTextTableLines(table, right))
        text += line + u'\n';
    if (!content.foot.isEmpty()) {
        text += u'\n';
        AppendPairs(&text, content.foot);
    }
    return text;
}

bool PaintSplitTicket(QPagedPaintDevice& device, const SplitTicketContent& content,
                      TicketPaper paper, QString* error) {
    const PaperGeometry geometry = GeometryOf(paper);
    // All lengths are turned into dots with this one scale. At 600 dots per inch it is about 23.6
    // dots per mm, so a ticket 72 mm wide takes about 1701 dots.
    const double dotsPerMm = device.logicalDpiY() / 25.4;
    const double width =
        std::min(geometry.maxWidthMm, geometry.pageMm.width() - 2 * geometry.marginMm) * dotsPerMm;
    const QFont font = TicketFont(geometry.pointSize);
    // Measured before the page size is set, since a roll's page height comes from the layout.
    const TicketLayout layout = LayOut(content, font, &device, width);
    QSizeF page = geometry.pageMm;
    // The margins are added and the sum is rounded up to a whole mm, so the last line does not
    // fall below the page: 84.7 mm of ticket with margins of 4 mm gives 92.7 and so 93 mm.
    if (geometry.roll)
        page.setHeight(std::ceil(layout.Height() / dotsPerMm + 2 * geometry.marginMm));
    // Set before the painter begins, so that it holds for the first page. ExactMatch keeps Qt from
    // swapping in a similar standard size, and the device's margins are 0 because the margin is
    // added to each text when drawing.
    if (!device.setPageSize(
            QPageSize(page, QPageSize::Millimeter, QString(), QPageSize::ExactMatch)) ||
        !device.setPageMargins(QMarginsF(0, 0, 0, 0))) {
        *error = QStringLiteral("the printer does not take a page of %1 x %2 mm")
                     .arg(page.width())
                     .arg(page.height());
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("the printer cannot be painted on");
        return false;
    }
    const double margin = geometry.marginMm * dotsPerMm;
    const double pageBottom = page.height() * dotsPerMm - margin;
    double offset = margin; // where the ticket's top lies on the current page
    for (const Placed& text : layout.Texts()) {
        // The second condition keeps a text that already stands at the top of a page from starting
        // another one, even when it is taller than the page.
        if (offset + text.rect.bottom() > pageBottom && offset + text.rect.top() > margin) {
            device.newPage();
            // Moves the text to the top margin and keeps the distances after it. With a margin of
            // 354 and a text at 6000 the offset becomes -5646, so a text at 6150 is drawn at 504.
            offset = margin - text.rect.top();
        }
        painter.setFont(layout.FontFor(text));
        painter.drawText(text.rect.translated(margin, offset), text.flags, text.text);
    }
    // The painting counts as done only when the painter could also be ended.
    if (!painter.end()) {
        *error = QStringLiteral("the printer did not take the ticket");
        return false;
    }
    return true;
}

bool WriteSplitTicketPdf(const kavro::SplitTicket& ticket, TicketPaper paper, const QString& path,
                         QString* error) {
    WholeFileWriter file(path);
    if (!file.Open(error))
        return false;
    // Declared outside the block so that the result outlives the writer. The writer is destroyed
    // before the file is committed or abandoned, so nothing uses the file's device after that.
    bool painted = false;
    {
        QPdfWriter writer(file.Device());
        // Set before painting, because PaintSplitTicket measures everything in the writer's dots.
        writer.setResolution(600);
        writer.setTitle(ticket.eventName);
        painted = PaintSplitTicket(writer, SplitTicketContentOf(ticket), paper, error);
    }
    if (!painted) {
        // The message from abandoning is dropped, so that error keeps the reason why the painting
        // failed.
        QString ignored;
        file.Abandon(&ignored);
        return false;
    }
    return file.Commit(error);
}

} // namespace kavro::controls
