/*
 * Turns a result list into the bytes that are served: an HTML page, the fragment of it that gets
 * refreshed, and JSON. The page embeds the same fragment that its script later fetches, so the
 * first view and each refresh are built by one path. HTML and JSON take the latest and still-out
 * runners from the same helpers, so both forms choose and order them alike. The functions keep no
 * state between calls. HTML is put together as strings, so texts have to be escaped where they are
 * inserted.
 */
#include "result_lists/LivePages.h"

#include "CommonSettings.h"
#include "IofXml.h"
#include "NumberText.h"
#include "ResultListHtml.h"
#include "ResultListModel.h"
#include "TextResources.h"
#include "result_lists/ResultFormats.h"
#include "result_lists/StillOut.h"
#include "results/ResultListBuilder.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace kavro::tool {

namespace {

using controls::HtmlCell;
using controls::HtmlColumn;
using controls::HtmlTableHead;
using controls::ResultColumn;
using controls::ResultPageStyle;
using controls::ResultStatusTextOrWords;
using controls::TextOr;

// The live page's own additions to the result page's style: the sections
// of the latest readouts and of who is still out, the splits, the status
// line, and larger type on a big screen.
const char* const kLiveStyle =
    R"(header{display:flex;flex-wrap:wrap;gap:.25rem 1rem;align-items:baseline;justify-content:space-between}
#state{font-size:.85rem;color:#555}#state.lost{color:#a33;font-weight:bold}
p.closed{background:#eef;border-left:4px solid #246;padding:.4rem .6rem}
details.splits{margin:.5rem 0 0}details.splits summary{cursor:pointer;color:#246}
ol.splits{list-style:none;padding:0;margin:.25rem 0}ol.splits li{padding:.3rem 0;border-bottom:1px solid #ddd;overflow-wrap:anywhere}
ol.splits span{display:inline-block;margin:0 .8rem 0 0;white-space:nowrap;font-variant-numeric:tabular-nums}
ol.splits i{color:#666;font-style:normal}
td.n{font-variant-numeric:tabular-nums}
col.place{width:3.4rem}
@media (min-width:40rem){col.points{width:5.2rem}col.club{width:24%}}
label.scroll{font-size:.85rem;white-space:nowrap}
@media (min-width:90rem){body{max-width:none;font-size:1.45rem;padding:0 2rem 2rem}th{font-size:1.1rem}h1{font-size:2.2rem}h2{font-size:1.7rem}}
)";

// Keeps the live part current: a server-sent event for each change brings
// the new part (asked for with its ETag), or, without them, a poll every 2
// seconds. The scroll position and the open splits stay; the time out of
// those still out counts on by the service's clock (X-Now of each answer);
// "Scroll by itself" moves from course to course.
const char* const kScript = R"JS(
(function(){
var live=document.getElementById('live'),state=document.getElementById('state');
var etag=null,busy=false,again=false,skew=0;
function two(n){return (n<10?'0':'')+n;}
function tick(){var now=Date.now()+skew;live.querySelectorAll('[data-start]').forEach(function(c){var s=Math.floor((now-Number(c.getAttribute('data-start')))/1000);if(s<0){c.textContent='';return;}var h=Math.floor(s/3600),m=Math.floor(s/60)%60;c.textContent=(h?h+':'+two(m):m)+':'+two(s%60);});}
function refresh(){if(busy){again=true;return;}busy=true;
var headers={};if(etag)headers['If-None-Match']=etag;
fetch('live',{headers:headers,cache:'no-store'}).then(function(r){
var now=Number(r.headers.get('X-Now'));if(now)skew=now-Date.now();
if(r.status===200){var open={};live.querySelectorAll('details[data-key]').forEach(function(d){if(d.open)open[d.getAttribute('data-key')]=1;});
var x=window.scrollX,y=window.scrollY;return r.text().then(function(t){live.innerHTML=t;etag=r.headers.get('ETag');
live.querySelectorAll('details[data-key]').forEach(function(d){if(open[d.getAttribute('data-key')])d.open=true;});
window.scrollTo(x,y);tick();});}}).catch(function(){}).then(function(){busy=false;if(again){again=false;refresh();}});}
if(window.EventSource){var es=new EventSource('stream');
es.onmessage=function(){state.className='';refresh();};
es.onerror=function(){state.className='lost';};
es.onopen=function(){state.className='';};}
else setInterval(refresh,2000);
refresh();setInterval(tick,1000);tick();
var box=document.getElementById('autoscroll'),timer=null,at=-1;
function step(){var parts=live.querySelectorAll('section');if(!parts.length)return;at=(at+1)%parts.length;parts[at].scrollIntoView({behavior:'smooth',block:'start'});}
function scrolling(on){if(timer){clearInterval(timer);timer=null;}if(on){at=-1;step();timer=setInterval(step,8000);}}
box.addEventListener('change',function(){scrolling(box.checked);});
if(/[?&]scroll=1/.test(location.search)){box.checked=true;scrolling(true);}
})();
)JS";

// toHtmlEscaped covers <, >, & and the double quote but not the single quote, so attributes filled
// with it must stand in double quotes.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Returns the text unescaped and with its place markers still open: callers fill in %1 first and
// escape the finished text.
QString Text(const char* key, const char* english) {
    return TextOr(ResourceText(QString::fromLatin1(key)), english);
}

// Goes into the lang attribute of the pages, which falls back to "en" when no language is set.
QString Language() {
    return CurrentLanguage().isEmpty() ? QStringLiteral("en") : CurrentLanguage();
}

// The value for "no time" becomes an empty text, which leaves the table cell blank.
QString ClockText(double dateTime) {
    return dateTime == kNoDateTime ? QString() : WholeSecondClockText(dateTime);
}

// Milliseconds since 1970 in UTC, the scale of Date.now() in the page's script, so the browser's
// time zone plays no part. There is no test for kNoDateTime here; the caller makes it first.
qint64 EpochMs(double dateTime) {
    return DateTimeOfValue(dateTime).toMSecsSinceEpoch();
}

// The rows with a readout, the latest first.
QList<std::pair<const ResultListPart*, const ResultListRow*>> LatestRows(const ResultList& list) {
    // The pairs point into the list that was passed in, so they hold good while that list lives
    // and its parts and rows stay unchanged.
    QList<std::pair<const ResultListPart*, const ResultListRow*>> rows;
    for (const ResultListPart& part : list.parts) {
        for (const ResultListRow& row : part.rows) {
            // An id of 0 means that the runner has no readout.
            if (row.readoutId > 0)
                rows.append({&part, &row});
        }
    }
    // The readout id stands for the order of arrival: ids 4, 9, 7 come out as 9, 7, 4. The rows
    // were gathered part by part, so the newest can be anywhere before this sort.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second->readoutId > b.second->readoutId;
    });
    // Cut after sorting, so the newest stay. The size test matters: resize on a shorter list would
    // add pairs of null pointers, which the callers dereference.
    if (rows.size() > kLatestReadouts)
        rows.resize(kLatestReadouts);
    return rows;
}

// A status other than OK takes the place of the number, so a runner with a time but a missing
// punch shows the status and not the time.
QString ResultCell(const ResultList& list, const ResultListRow& row) {
    if (row.status != ResultStatus::OK)
        return HtmlCell(ResultStatusTextOrWords(row.status), QStringLiteral("status"));
    if (list.kind == ResultList::Kind::Score)
        return HtmlCell(PointsText(row.resultPoint), QStringLiteral("n"));
    return HtmlCell(RunningTimeText(row.runningSeconds), QStringLiteral("n"));
}

QString LatestSection(const ResultList& list) {
    const auto rows = LatestRows(list);
    QString html = QStringLiteral("<section class=\"latest\">\n<h2>%1</h2>\n")
                       .arg(Escaped(Text("RES_WEB_LATEST", "Latest readouts")));
    const bool score = list.kind == ResultList::Kind::Score;
    // Score lists show time and then points, Foot-O lists course and then time. The row cells
    // below choose by the same flag, and a change to one needs the same change in the other to
    // keep headings over their values.
    html += HtmlTableHead({{ResultColumn::Name, "Name", "", "name"},
                           {ResultColumn::Club, "Club", "wide", "club"},
                           score ? HtmlColumn{ResultColumn::Time, "Time", "n", "time"}
                                 : HtmlColumn{ResultColumn::Course, "Course", "", "time"},
                           score ? HtmlColumn{ResultColumn::ResultPoints, "Points", "n", "time"}
                                 : HtmlColumn{ResultColumn::Time, "Time", "n", "time"}});
    for (const auto& [part, row] : rows) {
        html += QStringLiteral("<tr>") + HtmlCell(row->name) +
                HtmlCell(row->club, QStringLiteral("club wide")) +
                (score ? HtmlCell(RunningTimeText(row->runningSeconds), QStringLiteral("n"))
                       : HtmlCell(part->name)) +
                ResultCell(list, *row) + QStringLiteral("</tr>\n");
    }
    // Closes the table and body that the table head left open. With no readouts yet, the section
    // still appears with its headings and no rows.
    return html + QStringLiteral("</tbody>\n</table>\n</section>\n");
}

QString StillOutSection(const ResultList& list) {
    const QList<StillOutRunner> out = StillOutRunners(list);
    // The heading carries the count, so it stays even with nobody out ("Still out: 0"), while the
    // table below is dropped.
    QString html =
        QStringLiteral("<section class=\"out\">\n<h2>%1</h2>\n")
            .arg(Escaped(Text("RES_STATION_STILL_OUT", "Still out: %1").arg(out.size())));
    if (list.closed)
        html += QStringLiteral("<p class=\"closed\">%1</p>\n")
                    .arg(Escaped(Text("RES_WEB_CLOSED", "The race is closed: runners without a "
                                                        "readout did not start.")));
    if (!out.isEmpty()) {
        const bool foot = list.kind == ResultList::Kind::Foot;
        QList<HtmlColumn> columns = {{ResultColumn::Name, "Name", "", "name"},
                                     {ResultColumn::Club, "Club", "wide", "club"}};
        if (foot)
            columns.append({ResultColumn::Course, "Course", "", "time"});
        // The two extra headings are added by replacing the closing text of the finished head.
        // This must happen before rows are appended, and it depends on the exact markup of
        // HtmlTableHead: if that text changes, the replacement finds nothing and the headings are
        // missing without any error.
        html += HtmlTableHead(columns);
        // The start and time out headings are the page's own.
        html.replace(QStringLiteral("</tr></thead>"),
                     QStringLiteral("<th class=\"n\">%1</th><th class=\"n\">%2</th></tr></thead>")
                         .arg(Escaped(Text("RES_WEB_START", "Start")),
                              Escaped(Text("RES_WEB_TIME_OUT", "Time out"))));
        // The column group gets two more entries to match the two added headings; otherwise the
        // widths would not cover the last columns.
        html.replace(QStringLiteral("</colgroup>"),
                     QStringLiteral("<col class=\"time\"><col class=\"time\"></colgroup>"));
        for (const StillOutRunner& runner : out) {
            // For Score-O the empty string adds no cell at all, in step with the course heading
            // that was left out above.
            html += QStringLiteral("<tr>") + HtmlCell(runner.row.name) +
                    HtmlCell(runner.row.club, QStringLiteral("club wide")) +
                    (foot ? HtmlCell(runner.course) : QString()) +
                    HtmlCell(ClockText(runner.row.startTime), QStringLiteral("n"));
            // Without a start time the cell is blank and has no data-start, so the script's clock
            // passes over it, yet the row keeps its number of cells. With one, the service's text
            // shows until the script counts on from data-start: 125 seconds out becomes 2:05, and
            // 3725 becomes 1:02:05.
            if (runner.row.startTime == kNoDateTime)
                html += HtmlCell(QString(), QStringLiteral("n"));
            else
                html += QStringLiteral("<td class=\"n\" data-start=\"%1\">%2</td>")
                            .arg(EpochMs(runner.row.startTime))
                            .arg(Escaped(RunningTimeText(runner.secondsOut)));
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</tbody>\n</table>\n");
    }
    // Runners whose start time has not come are counted apart from those still out, and the line
    // is left out when there are none.
    const int later = client::CountRows(list, ResultStatus::Inactive);
    if (later > 0) {
        // The text is tested for %1 first, because arg() on a text without a marker would lose the
        // number. In that case the English wording is used, such as "Not started yet: 3".
        const QString text = ResourceText(QStringLiteral("RES_WEB_NOT_STARTED_YET"));
        html += QStringLiteral("<p>%1</p>\n")
                    .arg(Escaped(text.contains(QStringLiteral("%1"))
                                     ? text.arg(later)
                                     : QStringLiteral("Not started yet: %1").arg(later)));
    }
    return html + QStringLiteral("</section>\n");
}

// Each runner's split times: control, time since the start and leg time,
// flowing onto as many lines as the screen needs.
QString SplitsBlock(const ResultListPart& part) {
    QString items;
    for (const ResultListRow& row : part.rows) {
        // Runners without a readout or without splits get no line.
        if (row.readoutId == 0 || row.splits.isEmpty())
            continue;
        items += QStringLiteral("<li><b>%1</b> ").arg(Escaped(row.name));
        // A leg needs both of its ends. With controls at 60 s, missed, 200 s and 260 s, the legs
        // are 60, none, "-" and 60: the third is unknown because the control before it is, and the
        // fourth counts from 200 again. The start counts as a known time of 0, which gives the
        // first leg.
        int previous = 0;
        bool previousKnown = true;
        for (qsizetype i = 0; i < row.splits.size(); ++i) {
            const ResultSplit& split = row.splits[i];
            // A punch with a negative time is treated like a missing one, as it gives nothing to
            // subtract.
            const bool known = split.punched && split.seconds >= 0;
            const QString leg = known && previousKnown ? RunningTimeText(split.seconds - previous)
                                                       : QStringLiteral("-");
            // The number is the position in the course, so a missed control keeps its own and the
            // later ones do not move up.
            items +=
                known ? QStringLiteral("<span>%1. %2 %3 <i>%4</i></span>")
                            .arg(i + 1)
                            .arg(split.controlCode)
                            .arg(RunningTimeText(split.seconds), leg)
                      : QStringLiteral("<span>%1. %2 -</span>").arg(i + 1).arg(split.controlCode);
            // After a gap, previous still holds the older time, but previousKnown keeps it from
            // being used until the next known split sets both.
            previousKnown = known;
            previous = known ? split.seconds : previous;
        }
        // A negative running time means that there is none, and the finish entry is left out.
        if (row.runningSeconds >= 0)
            items += QStringLiteral("<span>F %1</span>").arg(RunningTimeText(row.runningSeconds));
        items += QStringLiteral("</li>\n");
    }
    // No foldable block is made when nobody on the course has splits to show.
    if (items.isEmpty())
        return QString();
    // The part name is the key by which the script finds a block again after it replaced the
    // fragment, so blocks that a reader opened stay open. All three texts go into one arg() call,
    // which does not scan inserted text again: a "%1" within a runner's name stays as it is.
    return QStringLiteral("<details class=\"splits\" data-key=\"%1\"><summary>%2</summary>\n"
                          "<ol class=\"splits\">\n%3</ol>\n</details>\n")
        .arg(Escaped(part.name), Escaped(Text("RES_WEB_SPLITS", "Splits")), items);
}

// Gives null in place of the number that marks a missing time, so readers of the JSON need not
// know that number.
QJsonValue TimeValue(double dateTime) {
    if (dateTime == kNoDateTime)
        return QJsonValue::Null;
    return IofDateTime(DateTimeOfValue(dateTime));
}

// Null means that there are no points; 0 and negative points, as an adjustment may have, stay
// numbers.
QJsonValue PointsValue(float points) {
    return points == kNoNumber ? QJsonValue(QJsonValue::Null) : QJsonValue(points);
}

// Builds the row for the parts, the latest readouts and the still-out list alike, so a field added
// here appears in all three.
QJsonObject RowJson(const ResultList& list, const ResultListPart& part, const ResultListRow& row) {
    // A default QJsonValue is null: a place of 0 and a negative running time come out as null with
    // the key still present. The running time is given twice, as a number for sorting and as text
    // for display.
    QJsonObject json{
        {QStringLiteral("place"), row.place > 0 ? QJsonValue(row.place) : QJsonValue()},
        {QStringLiteral("bib"), row.runnerNumber},
        {QStringLiteral("name"), row.name},
        {QStringLiteral("family"), row.familyName},
        {QStringLiteral("given"), row.givenName},
        {QStringLiteral("club"), row.club},
        {QStringLiteral("card"), row.cardNumber},
        {QStringLiteral("status"), ResultStatusName(row.status)},
        {QStringLiteral("statusText"), ResultStatusTextOrWords(row.status)},
        {QStringLiteral("seconds"),
         row.runningSeconds >= 0 ? QJsonValue(row.runningSeconds) : QJsonValue()},
        {QStringLiteral("time"), RunningTimeText(row.runningSeconds)},
        {QStringLiteral("start"), TimeValue(row.startTime)},
        {QStringLiteral("finish"), TimeValue(row.finishTime)}};
    // The set of keys depends on the kind: Score-O rows have the three points fields and no
    // course, Foot-O rows the course and no points.
    if (list.kind == ResultList::Kind::Score) {
        json.insert(QStringLiteral("points"), PointsValue(row.resultPoint));
        json.insert(QStringLiteral("raw"), PointsValue(row.rawPoint));
        json.insert(QStringLiteral("adjust"), PointsValue(row.adjustPoint));
    } else {
        json.insert(QStringLiteral("course"), part.name);
    }
    // Splits keep the order of the row, missed ones included. Their seconds are null unless the
    // control was punched and its time is known, the same test as in the page's splits.
    QJsonArray splits;
    for (const ResultSplit& split : row.splits)
        splits.append(QJsonObject{{QStringLiteral("control"), split.controlCode},
                                  {QStringLiteral("punched"), split.punched},
                                  {QStringLiteral("seconds"), split.punched && split.seconds >= 0
                                                                  ? QJsonValue(split.seconds)
                                                                  : QJsonValue()}});
    json.insert(QStringLiteral("splits"), splits);
    return json;
}

} // namespace

QByteArray LiveFragment(const ResultList& list) {
    // The time the list was made is part of the fragment, so two lists with equal rows can still
    // give different bytes.
    QString html = QStringLiteral("<p class=\"prepared\">%1</p>\n")
                       .arg(Escaped(Text("RES_WEB_UPDATED", "Updated %1")
                                        .arg(list.prepared.toString(QStringLiteral("HH:mm:ss")))));
    html += LatestSection(list);
    html += StillOutSection(list);
    // The script scrolls from section element to section element, so each part needs its own. An
    // event with two courses has four stops: latest readouts, still out and the two courses.
    for (const ResultListPart& part : list.parts) {
        html += QStringLiteral("<section class=\"part\">\n") +
                controls::ResultPartHtml(list, part, controls::ResultHtmlMedium::Page);
        // Split times are shown for Foot-O only; for Score-O they appear in the JSON but not on
        // the page.
        if (list.kind == ResultList::Kind::Foot)
            html += SplitsBlock(part);
        html += QStringLiteral("</section>\n");
    }
    return html.toUtf8();
}

QByteArray EventPage(const ResultList& list, const ServedEvent& event) {
    const QString name = Escaped(event.name);
    // All four values go in with one arg() call, so percent signs in the event name or in the
    // style, such as "width:24%", are not taken for markers.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\">\n<title>%2</title>\n<style>\n%3%4</style>\n"
                       "</head>\n<body>\n")
            .arg(Escaped(Language()), name, ResultPageStyle(), QString::fromUtf8(kLiveStyle));
    // The dot is the connection sign: the script finds it by the id "state" and sets its class to
    // "lost" while the stream is down. The ids "autoscroll", "state" and "live" are used by the
    // script and must change together with it.
    html += QStringLiteral("<header><h1>%1</h1><span><label class=\"scroll\"><input "
                           "type=\"checkbox\" id=\"autoscroll\"> %2</label> <span id=\"state\" "
                           "title=\"%3\">&#9679;</span></span></header>\n")
                .arg(name, Escaped(Text("RES_WEB_SCROLL", "Scroll by itself")),
                     Escaped(Text("RES_WEB_RECONNECTING", "Connection lost, trying again")));
    // Fragment and script are joined with + and not through arg(), which would read the script's
    // "%60" as a place marker. The fragment is in the page from the start, so the results show
    // before the script has fetched anything. The script must come after the elements, since it
    // looks them up as soon as it runs.
    html += QStringLiteral("<main id=\"live\">\n") + QString::fromUtf8(LiveFragment(list)) +
            QStringLiteral("</main>\n<script>") + QString::fromUtf8(kScript) +
            QStringLiteral("</script>\n</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray EventJson(const ResultList& list, const ServedEvent& event, quint64 version) {
    QJsonArray parts;
    for (const ResultListPart& part : list.parts) {
        QJsonArray rows;
        for (const ResultListRow& row : part.rows)
            rows.append(RowJson(list, part, row));
        QJsonArray controls;
        for (int code : part.controls)
            controls.append(code);
        parts.append(QJsonObject{{QStringLiteral("name"), part.name},
                                 {QStringLiteral("controls"), controls},
                                 {QStringLiteral("results"), rows}});
    }
    QJsonArray latest;
    // These rows repeat rows from the parts in full, so a reader can show the latest readouts
    // without looking anything up.
    for (const auto& [part, row] : LatestRows(list))
        latest.append(RowJson(list, *part, *row));
    QJsonArray out;
    for (const StillOutRunner& runner : StillOutRunners(list)) {
        // A still-out runner brings the name of the course but not its part. A temporary part with
        // just that name is enough, since RowJson reads nothing else from it.
        QJsonObject json = RowJson(list, ResultListPart{runner.course, {}, {}}, runner.row);
        // A negative time out becomes null, as for runners without a known start.
        json.insert(QStringLiteral("secondsOut"),
                    runner.secondsOut >= 0 ? QJsonValue(runner.secondsOut) : QJsonValue());
        out.append(json);
    }
    // The version is cast because QJsonValue takes signed 64-bit integers and has no unsigned
    // form. QJsonObject keeps its keys sorted, so the order written here is not the order in the
    // output.
    const QJsonObject json{
        {QStringLiteral("id"), event.id},
        {QStringLiteral("name"), event.name},
        {QStringLiteral("kind"),
         list.kind == ResultList::Kind::Score ? QStringLiteral("score") : QStringLiteral("foot")},
        {QStringLiteral("version"), static_cast<qint64>(version)},
        {QStringLiteral("prepared"), IofDateTime(list.prepared)},
        {QStringLiteral("closed"), list.closed},
        {QStringLiteral("parts"), parts},
        {QStringLiteral("latest"), latest},
        {QStringLiteral("stillOut"), out},
        {QStringLiteral("notStartedYet"), client::CountRows(list, ResultStatus::Inactive)}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QByteArray IndexPage(const QList<ServedEvent>& events) {
    // %2 stands in the text twice, and one argument fills both the title and the heading.
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n"
                                  "<meta charset=\"utf-8\">\n"
                                  "<meta name=\"viewport\" content=\"width=device-width, "
                                  "initial-scale=1\">\n<title>%2</title>\n<style>\n%3</style>\n"
                                  "</head>\n<body>\n<h1>%2</h1>\n<ul>\n")
                       .arg(Escaped(Language()), Escaped(Text("RES_WEB_EVENTS", "Results")),
                            ResultPageStyle());
    // The closing slash of the link matters: the page's script asks for "live" and "stream" by
    // relative paths, which from /events/abc/ lead to /events/abc/live, but from /events/abc to
    // /events/live. The id is inserted without escaping and relies on the character rule given at
    // ServedEvent.
    for (const ServedEvent& event : events)
        html += QStringLiteral("<li><a href=\"/events/%1/\">%2</a></li>\n")
                    .arg(event.id, Escaped(event.name));
    return (html + QStringLiteral("</ul>\n</body>\n</html>\n")).toUtf8();
}

// The array is wrapped in an object, so further fields can be added beside "events" without
// breaking readers. With no events the array is empty but present.
QByteArray EventsJson(const QList<ServedEvent>& events) {
    QJsonArray list;
    for (const ServedEvent& event : events)
        list.append(
            QJsonObject{{QStringLiteral("id"), event.id},
                        {QStringLiteral("name"), event.name},
                        {QStringLiteral("page"), QStringLiteral("/events/%1/").arg(event.id)},
                        {QStringLiteral("api"), QStringLiteral("/api/events/%1").arg(event.id)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("events"), list}})
        .toJson(QJsonDocument::Compact);
}

} // namespace kavro::tool
