// The desk's visible feedback: the message line under the input area, the
// colour marks of the code boxes, and the reports that also go to standard
// error (refused registrations, an event without an entry list, command-line
// words that no part understands).

#include "frmICRelayOrder.h"

#include "ClientSystem.h"
#include "CommandLineOptions.h"
#include "LogCategories.h"
#include "ProgramCommandLine.h"
#include "TextResources.h"
#include "WindowHelpers.h"
#include "clsEntryData.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>

namespace kavro {

namespace {

// The access key of a menu text ("&Network", "ネットワーク(&N)"), or none.
QChar AccessKey(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toUpper();
        ++i; // "&&" is an ampersand
    }
    return QChar();
}

// "Network > Connect (Alt+N, C)".
QString MenuCommandText(const QMenu* menu, const QAction* action) {
    QString text = frmICRelayOrder::WithoutAccessKey(menu->title()).remove(QStringLiteral("...")) +
                   QStringLiteral(" > ") +
                   frmICRelayOrder::WithoutAccessKey(action->text()).remove(QStringLiteral("..."));
    const QChar menuKey = AccessKey(menu->title());
    const QChar actionKey = AccessKey(action->text());
    if (!menuKey.isNull() && !actionKey.isNull())
        text += QStringLiteral(" (Alt+%1, %2)").arg(menuKey).arg(actionKey);
    return text;
}

// Colours (0x00BBGGRR): a rejected code light red, an entry used more than
// once orange; the message line in the matching lighter colours.
constexpr quint32 kRejectedBoxColor = 0x00B0B0FF;
constexpr quint32 kOverUseBoxColor = 0x0070C0FF;
constexpr quint32 kRejectionBackColor = 0x00D8D8FF;
constexpr quint32 kRejectionTextColor = 0x00000090;
constexpr quint32 kNoticeBackColor = 0x00B0E8FF;
constexpr quint32 kNoticeTextColor = 0x00004070;

const QString kSlashMode = QStringLiteral("/pgmd:");
const QString kDashMode = QStringLiteral("-pgmd:");
const QString kUserTextsOption = QStringLiteral("/d");

// The words of the command line that the desk reads itself: the mode, and
// "/d" when it is the only argument.
QStringList DeskWords(const QStringList& given) {
    QStringList words;
    for (const QString& word : given)
        if (word.startsWith(kSlashMode) || word.startsWith(kDashMode))
            words.append(word);
    if (given == QStringList{kUserTextsOption})
        words.append(kUserTextsOption);
    return words;
}

} // namespace

QString frmICRelayOrder::WithoutAccessKey(const QString& menuText) {
    static const QRegularExpression japaneseKey(QStringLiteral("\\(&[^&]\\)"));
    QString text = menuText;
    text.remove(japaneseKey);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text.trimmed();
}

QString frmICRelayOrder::RejectReasonText(RejectReason reason, const QString& code, int legs) {
    switch (reason) {
    case RejectReason::WrongCheckDigit:
        return ResourceText(QStringLiteral("RES_MESSAGE_REJECT_CHECK_DIGIT")).arg(code);
    case RejectReason::UnknownTeam:
        return ResourceText(QStringLiteral("RES_MESSAGE_REJECT_UNKNOWN_TEAM")).arg(code);
    case RejectReason::TooManyLegs:
        return ResourceText(QStringLiteral("RES_MESSAGE_REJECT_TOO_MANY_LEGS"))
            .arg(code)
            .arg(legs)
            .arg(kLegBoxCount);
    case RejectReason::UnknownRunner:
        return ResourceText(QStringLiteral("RES_MESSAGE_REJECT_UNKNOWN_RUNNER")).arg(code);
    case RejectReason::UnknownEntry:
        return ResourceText(QStringLiteral("RES_MESSAGE_REJECT_UNKNOWN_ENTRY")).arg(code);
    case RejectReason::None:
        break;
    }
    return QString();
}

QString frmICRelayOrder::DeskMessage() const {
    return lblDeskMessage->text();
}

frmICRelayOrder::BoxMark frmICRelayOrder::BoxMarkOf(int index) const {
    if (index < 0 || index >= static_cast<int>(mBoxMarks.size()))
        return BoxMark::None;
    return mBoxMarks[static_cast<std::size_t>(index)];
}

void frmICRelayOrder::MarkBox(int index, BoxMark mark) {
    if (index < 0 || index >= static_cast<int>(txtData.size()))
        return;
    const auto at = static_cast<std::size_t>(index);
    if (mBoxMarks[at] == mark)
        return;
    mBoxMarks[at] = mark;
    QPalette palette = picMain->palette();
    if (mark != BoxMark::None)
        palette.setColor(
            QPalette::Base,
            ColorFromBgr(mark == BoxMark::Rejected ? kRejectedBoxColor : kOverUseBoxColor));
    txtData[at]->setPalette(palette);
}

void frmICRelayOrder::ShowDeskMessage(DeskMessageKind kind, const QString& text) {
    mDeskMessageKind = kind;
    mShowingFeedback = true;
    mFeedbackBox = -1;
    mFeedbackOtherBox = -1;
    lblDeskMessage->setText(text);
    lblDeskMessage->setToolTip(text);
    const bool coloured = kind != DeskMessageKind::Information && !text.isEmpty();
    lblDeskMessage->setAutoFillBackground(coloured);
    QPalette palette = this->palette();
    if (coloured) {
        const bool rejection = kind == DeskMessageKind::Rejection;
        palette.setColor(QPalette::Window,
                         ColorFromBgr(rejection ? kRejectionBackColor : kNoticeBackColor));
        palette.setColor(QPalette::WindowText,
                         ColorFromBgr(rejection ? kRejectionTextColor : kNoticeTextColor));
    }
    lblDeskMessage->setPalette(palette);
}

void frmICRelayOrder::ShowBoxFeedback(DeskMessageKind kind, const QString& text, int box,
                                      int otherBox) {
    ShowDeskMessage(kind, text);
    mFeedbackBox = box;
    mFeedbackOtherBox = otherBox;
}

bool frmICRelayOrder::FeedbackIsAbout(int box) const {
    return mShowingFeedback && box >= 0 && (box == mFeedbackBox || box == mFeedbackOtherBox);
}

// An entry box still marked as used more than once says why again, once the
// feedback that was on show has gone.
void frmICRelayOrder::ShowUseNoticeOfMarkedBoxes() {
    if (mShowingFeedback)
        return;
    for (int index : {1, 2, 3, 4, kSprintEntryBox}) {
        const auto at = static_cast<std::size_t>(index);
        if (txtData[at]->isHidden() || mBoxMarks[at] != BoxMark::OverUse)
            continue;
        const EntryItemPtr entry = EntryOfBox(index);
        if (!entry)
            continue;
        NoteEntryUse(index, *entry);
        return;
    }
}

// Feedback goes; the standing notices, if any, come back.
void frmICRelayOrder::ClearDeskMessage() {
    ShowStandingNotices();
}

// While not connected: how to connect, by the menu's own words and keys
// ("Network > Connect (Alt+N, C)").
void frmICRelayOrder::UpdateConnectNotice(bool disconnected) {
    QString notice;
    if (disconnected) {
        const QString command = MenuCommandText(mnuNetwork, mnuNetworkConnect);
        notice = ResourceText(QStringLiteral("RES_MESSAGE_CONNECT_HINT"));
        if (notice.contains(QStringLiteral("%1")))
            notice = notice.arg(command);
    }
    if (notice == mConnectNotice)
        return;
    mConnectNotice = notice;
    if (!mShowingFeedback)
        ShowStandingNotices();
}

void frmICRelayOrder::ShowStandingNotices() {
    QStringList notices;
    for (const QString& notice : {mArgumentsNotice, mLoadNotice, mEntryListNotice, mConnectNotice})
        if (!notice.isEmpty())
            notices.append(notice);
    ShowDeskMessage(notices.isEmpty() ? DeskMessageKind::Information : DeskMessageKind::Notice,
                    notices.join(QStringLiteral("  ")));
    mShowingFeedback = false;
}

// While connected, an event whose entry list gave no entry (no Entry.dat in
// the event, or nothing loadable in it) is said plainly, once the list of
// this connection has been loaded.
void frmICRelayOrder::UpdateEntryListNotice() {
    // The input area is shown exactly while the client is connected.
    const bool connected = !picMain->isHidden();
    const bool noEntries =
        connected && mEntryListLoaded && mEntryData && mEntryData->EntryTable().Count() == 0;
    const QString notice =
        noEntries ? ResourceText(QStringLiteral("RES_MESSAGE_NO_ENTRY_LIST")) : QString();
    if (notice == mEntryListNotice)
        return;
    mEntryListNotice = notice;
    if (!notice.isEmpty())
        qCWarning(lcKavroEntryList).noquote() << notice;
    if (!mShowingFeedback)
        ShowStandingNotices();
}

void frmICRelayOrder::ReportUnknownArguments() {
    if (!mCommandLineOptions)
        return;
    QStringList unknown = WordsNotIn(mCommandLineOptions->UnknownWords(), WindowSystemArguments());
    unknown = WordsNotIn(unknown, DeskWords(SplitCommandLine(ProgramArguments())));
    const QString notice = unknown.isEmpty()
                               ? QString()
                               : ResourceText(QStringLiteral("RES_MESSAGE_UNKNOWN_ARGUMENTS"))
                                     .arg(JoinCommandLine(unknown));
    if (notice == mArgumentsNotice)
        return;
    mArgumentsNotice = notice;
    if (!notice.isEmpty())
        qCWarning(lcKavroCommandLine).noquote() << notice;
    if (!mShowingFeedback)
        ShowStandingNotices();
}

void frmICRelayOrder::ReportRefusedCommit() {
    const QString reason = mClientSystem ? mClientSystem->LastMessage() : QString();
    const QString text = ResourceText(QStringLiteral("RES_MESSAGE_COMMIT_REFUSED")).arg(reason);
    qCWarning(lcKavroStore).noquote() << text;
    ShowDeskMessage(DeskMessageKind::Rejection, text);
}

// A press that gave a code box the focus selects the box's whole text, as
// the focus by Tab or by the program does, instead of placing the caret; the
// rest of that click (moves, release) is swallowed too, so that it does not
// change the selection. Later clicks in the focused box work as usual.
bool frmICRelayOrder::mouseFocusFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            mMouseFocusBox = box;
        return false;
    case QEvent::FocusOut:
        if (mMouseFocusBox == box)
            mMouseFocusBox = nullptr;
        return false;
    case QEvent::MouseButtonPress:
        if (box == nullptr || box != mMouseFocusBox)
            return false;
        mMouseFocusBox = nullptr;
        box->selectAll();
        mSwallowMouseUntilRelease = true;
        return true;
    case QEvent::MouseMove:
        return mSwallowMouseUntilRelease;
    case QEvent::MouseButtonRelease:
        if (!mSwallowMouseUntilRelease)
            return false;
        mSwallowMouseUntilRelease = false;
        return true;
    default:
        return false;
    }
}

} // namespace kavro
