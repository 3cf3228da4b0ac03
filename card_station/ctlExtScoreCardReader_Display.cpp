// The Score-O panel's layout and what it shows of a result: the labels of
// the result frame, the marks of values set by hand, the note, and the punch
// grid, each text fitted into its place.

#include "ctlExtScoreCardReader.h"

#include "ControlLibrary.h"
#include "Controls.h"
#include "FontHelpers.h"
#include "NumberText.h"
#include "PhysicalCardData.h"
#include "Runner.h"
#include "ScoreDisplayText.h"
#include "ScoreSystem.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace kavro {

namespace {

// These colours hold red in the low byte and blue in the high one: kValueBlue sets only the third
// byte, while kManualColour sets only the first and comes out dark red.
constexpr quint32 kBackground = 0x00E0E0E0;
constexpr quint32 kCaptionColour = 0x00404040;
constexpr quint32 kValueBlue = 0x00800000;
constexpr quint32 kManualColour = 0x00000080;
// The layout is reckoned in twips and converted where a widget is placed. Values may reach 4935 -
// 60 = 4875, which leaves them 4875 - 1680 = 3195, and captions get 1680 - 180 - 60 = 1440.
constexpr int kFrameWidth = 4935;
constexpr int kCaptionX = 180;
constexpr int kValueX = 1680;
constexpr int kRightMargin = 60;
constexpr int kGap = 60;
// Where the note goes: between the runner's name and the finish time.
constexpr int kNoteY = 780;
// 780 + 300 = 1080, exactly where the finish time row begins; a taller note would run into that
// row.
constexpr int kNoteHeight = 300;
// The smallest font a text is shrunk to before it wraps further.
constexpr int kSmallestPointSize = 6;

// Works on a copy of the label's font, so the point size and family stay as they are. Bold text is
// wider, so a change here has to come before the text is fitted.
void SetBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

// Both states are written out in full, so a mark left by the previous card is undone when the new
// value was not set by hand.
void MarkManual(QLabel* label, bool manual) {
    SetForeColor(label, manual ? kManualColour : 0);
    SetBold(label, manual);
}

// The rows of the result frame: caption at x 180, value at x 1680, each as
// high as the gap to the next row.
struct RowPlace {
    // In twips, and the key by which FitTexts finds a label's row; it has to equal the y that
    // BuildLayout passed to AddRow.
    int y;
    int height;
};

// Whether the label shows its whole text in its width: no word wider than
// it, and every wrapped line within its height.
bool FitsWhole(const QLabel* label) {
    // A wrapped label can be no narrower than its longest unbreakable piece, so the minimum width
    // of this probe tells whether a single word would be cut. The height is asked of the real
    // label, which must already have word wrap and its final geometry.
    QLabel words(label->text());
    words.setFont(label->font());
    words.setWordWrap(true);
    return words.minimumSizeHint().width() <= label->width() &&
           label->heightForWidth(label->width()) <= label->height();
}

// Places the label in `box` and takes the label's configured font size down
// until its text fits there, wrapped at word boundaries.
void FitLabel(QLabel* label, const QRect& box, int configuredPointSize) {
    // Wrap and geometry come first because FitsWhole measures against them. Each fit starts again
    // from the configured size, so a short text after a long one gets its large font back.
    label->setWordWrap(true);
    label->setGeometry(box);
    QFont font = label->font();
    font.setPointSize(configuredPointSize);
    label->setFont(font);
    // From 9 points the sizes 9, 8 and 7 are tested, and 6 is then taken without a test, so a very
    // long text can still be cut off. A configured size of 6 or less is left as it is.
    while (font.pointSize() > kSmallestPointSize && !FitsWhole(label)) {
        font.setPointSize(font.pointSize() - 1);
        label->setFont(font);
    }
}

// Reads the size stored by RememberFontSizes. Without a usable one it falls back to the widget's
// present font, which may already have been shrunk by an earlier fit.
int ConfiguredPointSize(const QWidget* widget) {
    bool ok = false;
    const int size = widget->property("kavroPointSize").toInt(&ok);
    return ok && size > 0 ? size : widget->font().pointSize();
}

} // namespace

// Creates both labels as children of picResult, so that must exist first. The row's y is kept on
// them in twips as a property, because FitTexts looks rows up by the exact number and not by the
// pixel position.
QLabel* ctlExtScoreCardReader::AddRow(int y, const QString& captionKey, QLabel** value,
                                      quint32 valueColour) {
    auto* caption = new QLabel(ResourceText(captionKey), picResult);
    caption->move(TwipsToPixels(kCaptionX), TwipsToPixels(y));
    caption->setProperty("kavroRowY", y);
    caption->setProperty("kavroCaption", true);
    SetForeColor(caption, kCaptionColour);
    *value = new QLabel(picResult);
    (*value)->move(TwipsToPixels(kValueX), TwipsToPixels(y));
    (*value)->setProperty("kavroRowY", y);
    SetForeColor(*value, valueColour);
    return caption;
}

void ctlExtScoreCardReader::BuildLayout() {
    SetBackColor(this, kBackground);
    picResult = new QWidget(this);
    picResult->setGeometry(TwipsRect(0, 0, kFrameWidth, 3315));
    // The six y values here are repeated in the table in FitTexts. A row moved or added in one
    // place only is passed over there and keeps its unfitted size.
    AddRow(180, QStringLiteral("RES_WINDOW_CARD_NUMBER"), &lblCardNumber, kValueBlue);
    AddRow(480, QStringLiteral("RES_CLIENT_CONTROL_RUNNER_NAME"), &lblRunnerName, kValueBlue);
    AddRow(1080, QStringLiteral("RES_WINDOW_FINISH_TIME"), &lblFinishTime, 0);
    AddRow(1380, QStringLiteral("RES_CAPTION_RAW_POINT"), &lblRaw, 0);
    AddRow(1680, QStringLiteral("RES_CAPTION_ADJUST_POINT"), &lblAdjust, 0);
    AddRow(2220, QStringLiteral("RES_CLIENT_CONTROL_RESULT"), &lblResult, kValueBlue);
    // This label and the note carry no row property; FitTexts gives each a box of its own.
    lblManualEdit =
        new QLabel(ResourceText(QStringLiteral("RES_CAPTION_SCORE_MANUAL_EDIT")), picResult);
    lblManualEdit->setGeometry(TwipsRect(kCaptionX, 2820, 2835, 255));
    SetForeColor(lblManualEdit, kManualColour);
    lblManualEdit->hide();
    lblNote = new QLabel(picResult);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    SetForeColor(lblNote, kManualColour);
    lblNote->hide();
    picResult->hide();

    grdResult = new QTableView(this);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    grdResult->setGeometry(TwipsRect(4980, 120, 2715, 2955));
    // The view shows the member model, which FillPunchGrid refills for each result; the view
    // itself holds no punch data.
    grdResult->setModel(&punchModel_);
    grdResult->verticalHeader()->hide();
    grdResult->horizontalHeader()->setHighlightSections(false);
    grdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResult->hide();

    pnlNumberInput = Controls().NewCardUserInput(this);
    pnlNumberInput->setGeometry(TwipsRect(7980, 480, 3075, 2535));
    connect(pnlNumberInput, &ctlCardUserInput::RunnerChosen, this,
            &ctlExtScoreCardReader::pnlNumberInput_RunnerChosen);
    connect(pnlNumberInput, &ctlCardUserInput::Cancelled, this,
            &ctlExtScoreCardReader::pnlNumberInput_Cancelled);
}

// Remembers the size each label was given by the configured fonts, so that a
// text shrunk to fit once starts from it again.
void ctlExtScoreCardReader::RememberFontSizes() {
    // Has to run after the configured fonts are applied and before the first FitTexts, or a shrunk
    // size would be stored as the configured one. The search also finds the note and the manual
    // edit label, as they are children of picResult too.
    for (QLabel* label : picResult->findChildren<QLabel*>())
        label->setProperty("kavroPointSize", label->font().pointSize());
    grdResult->setProperty("kavroPointSize", grdResult->font().pointSize());
}

// Needs the final texts and bold settings, since both decide the width. Whoever changes a label
// afterwards has to call it again, as ShowPending and ShowStored do.
void ctlExtScoreCardReader::FitTexts() {
    // Each row reaches down to the next row (the runner's name to the note).
    static const QList<RowPlace> rows = {{180, 300},  {480, 300},  {1080, 300},
                                         {1380, 300}, {1680, 540}, {2220, 600}};
    const int right = kFrameWidth - kRightMargin;
    for (QLabel* label : picResult->findChildren<QLabel*>()) {
        if (label == lblNote || label == lblManualEdit)
            continue;
        // A label without the property yields 0, which matches no row, so it is skipped below.
        const int y = label->property("kavroRowY").toInt();
        const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                      [y](const RowPlace& place) { return place.y == y; });
        if (row == rows.cend())
            continue;
        const bool caption = label->property("kavroCaption").toBool();
        const QRect box = caption ? TwipsRect(kCaptionX, y, kValueX - kCaptionX - kGap, row->height)
                                  : TwipsRect(kValueX, y, right - kValueX, row->height);
        FitLabel(label, box, ConfiguredPointSize(label));
    }
    FitLabel(lblNote, TwipsRect(kCaptionX, kNoteY, right - kCaptionX, kNoteHeight),
             ConfiguredPointSize(lblNote));
    // Takes the full width and 3225 - 2820 = 405 twips of height, in place of the smaller box set
    // in BuildLayout.
    FitLabel(lblManualEdit, TwipsRect(kCaptionX, 2820, right - kCaptionX, 3225 - 2820),
             ConfiguredPointSize(lblManualEdit));
}

// Only hides the two parts; the old texts and punches stay in them until the next ShowResult
// overwrites them.
void ctlExtScoreCardReader::ClearDisplay() {
    grdResult->hide();
    picResult->hide();
}

// An empty text hides the label. The font is not fitted here, so callers follow up with FitTexts.
void ctlExtScoreCardReader::SetNote(const QString& text) {
    lblNote->setText(text);
    lblNote->setVisible(!text.isEmpty());
}

// Fills everything while the frame is hidden, fits the texts last and only then shows it. The note
// is emptied at the start, so a note from a caller must be set after this returns.
void ctlExtScoreCardReader::ShowResult(ScoreCardResult& result) {
    using namespace ScoreDisplayText;
    busy_ = true;
    ClearDisplay();
    SetNote(QString());
    QStringList numbers;
    // A result can rest on several readouts; their numbers appear side by side, separated by
    // commas.
    for (const PhysicalCardDataPtr& readout : result.CardDataList())
        numbers.append(readout->CardNumberText(kCardNumberPicture));
    lblCardNumber->setText(numbers.join(QStringLiteral(", ")));
    FillPunchGrid(grdResult, result);
    const ScoreRunnerPtr scoreRunner = result.ScoreRunner();
    if (!scoreRunner) {
        lblRunnerName->setText(ResourceText(QStringLiteral("RES_CARD_MANAGER_UNKNOWN_CARD")));
        // Without a runner these values have no source, and those of the previous card must not
        // stay beside the new card number.
        for (QLabel* label : {lblFinishTime, lblRaw, lblAdjust, lblResult})
            label->clear();
        lblManualEdit->hide();
        const QList<RunnerPtr> holders = result.CardHolders();
        // With no holder or just one, the unknown card text stays. With two, the name line reads
        // "A / B" and the note is given the number 2.
        if (holders.size() > 1) {
            // Not unknown: several runners hold it, and the official says whose it is.
            QStringList names;
            for (const RunnerPtr& holder : holders)
                names << holder->RunnerName();
            lblRunnerName->setText(names.join(QStringLiteral(" / ")));
            SetNote(ResourceText(QStringLiteral("RES_SCORE_CARD_HOLDERS")).arg(holders.size()));
        }
    } else {
        lblRunnerName->setText(scoreRunner->Runner()->RunnerName());
        lblFinishTime->setText(OptionalTimeText(result.FinishTime()));
        lblRaw->setText(OptionalNumberText(result.RawPoint()));
        lblAdjust->setText(OptionalNumberText(result.AdjustPoint()));
        lblResult->setText(result.Evaluable()
                               ? result.ResultText()
                               : ResourceText(QStringLiteral("RES_SCORE_NOT_EVALUABLE")));
        ShowManualMarks(scoreRunner);
        // The result takes the text colour of the runner's name, whatever that label currently
        // has, and not a constant.
        QPalette palette = lblResult->palette();
        palette.setColor(QPalette::WindowText,
                         lblRunnerName->palette().color(QPalette::WindowText));
        lblResult->setPalette(palette);
        SetBold(lblResult, true);
    }
    FitTexts();
    grdResult->show();
    picResult->show();
    busy_ = false;
}

// A value that an official set by hand is drawn in dark red and bold, the
// others in black; the manual edit note shows when any of them was set.
void ctlExtScoreCardReader::ShowManualMarks(const ScoreRunnerPtr& scoreRunner) {
    // The sentinels kNoDateTime and kNoNumber mean that nothing was set by hand; any other value
    // counts as manual.
    const bool manualFinish = scoreRunner->Runner()->ManualFinishTime() != kNoDateTime;
    const bool manualAdjust = scoreRunner->ManualAdjustPoint() != kNoNumber;
    const bool manualRaw = scoreRunner->ManualRawPoint() != kNoNumber;
    MarkManual(lblFinishTime, manualFinish);
    MarkManual(lblAdjust, manualAdjust);
    MarkManual(lblRaw, manualRaw);
    lblManualEdit->setVisible(manualFinish || manualAdjust || manualRaw);
}

// Lets ShowResult fill in the card number and name, then takes back what is not settled yet:
// times, points and result are cleared and the grid is filled again without points.
void ctlExtScoreCardReader::ShowPending(ScoreCardResult& result, const QString& note) {
    ShowResult(result);
    // ShowResult has reset the flag on its way out, so it is raised again for the second round of
    // changes.
    busy_ = true;
    for (QLabel* label : {lblFinishTime, lblRaw, lblAdjust, lblResult})
        label->clear();
    lblManualEdit->hide();
    FillPunchGrid(grdResult, result, false);
    SetNote(note);
    FitTexts();
    busy_ = false;
}

void ctlExtScoreCardReader::ShowStored(ScoreCardResult& result,
                                       const std::optional<ReplacedResult>& replaced) {
    using namespace ScoreDisplayText;
    // Comes first because it empties the note that is set below.
    ShowResult(result);
    if (replaced) {
        const QString earlier = replaced->resultText.isEmpty()
                                    ? ResourceText(QStringLiteral("RES_SCORE_NOT_EVALUABLE"))
                                    : replaced->resultText;
        // The first arg call fills the two lowest place markers together; the card number then
        // goes into the next one left.
        SetNote(ResourceText(QStringLiteral("RES_SCORE_REPLACES"))
                    .arg(earlier, OptionalTimeText(replaced->finishTime))
                    .arg(replaced->cardNumber));
        FitTexts();
    }
    // With a known runner there is nothing to assign. Otherwise the first readout is offered for
    // assignment, and a result without readouts leaves the input panel as it was.
    if (result.ScoreRunner())
        pnlNumberInput->hide();
    else if (!result.CardDataList().isEmpty())
        OfferAssignment(result.CardDataList().first());
}

void ctlExtScoreCardReader::FillPunchGrid(QTableView* grid, ScoreCardResult& result,
                                          bool withPoints) {
    using namespace ScoreDisplayText;
    grid->hide();
    // Clearing the model drops its headers and columns as well, so both are set up again on each
    // fill.
    punchModel_.clear();
    punchModel_.setColumnCount(3);
    const QStringList headers = {ResourceText(QStringLiteral("RES_CAPTION_CONTROL_CODE")),
                                 ResourceText(QStringLiteral("RES_WINDOW_CHECK_TIME")),
                                 ResourceText(QStringLiteral("RES_CAPTION_CONTROL_POINT"))};
    punchModel_.setHorizontalHeaderLabels(headers);
    for (int column = 0; column < 3; ++column)
        punchModel_.horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft |
                                                                   Qt::AlignVCenter);
    const QList<Punch> punches = result.Punches();
    // Points appear only if the caller wants them and the runner is known; otherwise each punch
    // gets kNoPoints.
    const bool known = withPoints && result.ScoreRunner() != nullptr;
    const auto addRow = [this](const QStringList& cells) {
        QList<QStandardItem*> row;
        for (const QString& cell : cells) {
            auto* item = new QStandardItem(cell);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row.append(item);
        }
        // The model takes ownership of the items, so they are not deleted here.
        punchModel_.appendRow(row);
    };
    if (punches.isEmpty())
        addRow({QString(), QString(), QString()});
    for (const Punch& punch : punches) {
        const QString time =
            punch.PunchTime == kNoDateTime ? kNoPunchTime : DayClockText(punch.PunchTime);
        // The finish row shows its time but no points, even for a known runner.
        if (punch.Code == kFinishCode) {
            addRow({kFinishCode, time, kNoPoints});
            continue;
        }
        QString code = punch.Code;
        // A punch without a code is shown by its number, so number 3 becomes "(3)"; a number below
        // 1 leaves the cell empty.
        if (code.isEmpty() && punch.PunchNumber >= 1)
            code = QStringLiteral("(%1)").arg(punch.PunchNumber);
        addRow({code, time, known ? NumberText(punch.Point) : kNoPoints});
    }
    // Runs after the rows are in, because the widths are measured from the model's texts.
    FitPunchGrid(grid);
    grid->show();
}

// The columns are 900, 900 and 510 twips wide, or as wide as their texts
// need; where that is wider than the grid, the grid's font gets smaller.
void ctlExtScoreCardReader::FitPunchGrid(QTableView* grid) {
    static const int widths[] = {900, 900, 510};
    QFont font = grid->font();
    font.setPointSize(ConfiguredPointSize(grdResult));
    // Room for a vertical scroll bar is set aside whether or not one is showing, so its appearance
    // does not cover the last column.
    const int available = grid->width() - 2 * grid->frameWidth() -
                          grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int total = 0;
    QList<int> needed;
    // The body runs at least once, so `needed` holds three widths when the columns are set below.
    do {
        grid->setFont(font);
        grid->horizontalHeader()->setFont(font);
        const QFontMetrics metrics(font);
        const int padding = 2 * metrics.horizontalAdvance(u' ') + 4;
        needed.clear();
        total = 0;
        for (int column = 0; column < 3; ++column) {
            // The fixed width is a lower limit that does not shrink with the font; only a wider
            // header or cell text raises it.
            int width = TwipsToPixels(widths[column]);
            const QStandardItem* header = punchModel_.horizontalHeaderItem(column);
            if (header)
                width = std::max(width, metrics.horizontalAdvance(header->text()) + padding);
            for (int row = 0; row < punchModel_.rowCount(); ++row) {
                if (const QStandardItem* item = punchModel_.item(row, column))
                    width = std::max(width, metrics.horizontalAdvance(item->text()) + padding);
            }
            needed.append(width);
            total += width;
        }
        // At the smallest size the loop ends even if the total is still too wide, and the columns
        // keep the widths their texts need.
        if (total <= available || font.pointSize() <= kSmallestPointSize)
            break;
        font.setPointSize(font.pointSize() - 1);
    } while (true);
    for (int column = 0; column < 3; ++column)
        grid->setColumnWidth(column, needed[column]);
    // Rows as high as one line of the grid's font, so a long course fits.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    grid->horizontalHeader()->setFixedHeight(QFontMetrics(font).height() + 8);
}

} // namespace kavro
