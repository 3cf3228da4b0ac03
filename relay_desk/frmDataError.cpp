/*
 * A fixed-size error window whose constructor builds the controls and sets the captions, after
 * which the caller passes in the error lines and the extra data system. The button and the title
 * bar both lead to closeEvent, which runs Form_Unload before it accepts. Form_Unload reads the
 * file-error mode at that moment and either stops there or ends the connection and asks about the
 * main window.
 */
#include "frmDataError.h"

#include "ExtraDataSystem.h"
#include "FontHelpers.h"
#include "ModalSeam.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kavro {

namespace {

constexpr quint32 kTitleBandColor = 0x00404060;
constexpr quint32 kWhite = 0x00FFFFFF;

} // namespace

frmDataError::frmDataError(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The window has to be created with new, and a pointer to it is dead once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixels(7650), TwipsToPixels(3735));

    shpTitle = new QFrame(this);
    shpTitle->setObjectName(QStringLiteral("shpTitle"));
    shpTitle->setGeometry(TwipsRect(60, 60, 7515, 255));
    SetBackColor(shpTitle, kTitleBandColor);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(TwipsRect(60, 300, 7515, 2955));
    Shape1->setFrameShape(QFrame::Box);

    // Created after shpTitle and therefore stacked above it: the label's top at 105 twips lies
    // inside the band, which runs from 60 to 315.
    lblNeedRestart = new QLabel(this);
    lblNeedRestart->setObjectName(QStringLiteral("lblNeedRestart"));
    lblNeedRestart->move(TwipsToPixels(120), TwipsToPixels(105));
    SetForeColor(lblNeedRestart, kWhite);

    txtDataError = new QPlainTextEdit(this);
    txtDataError->setObjectName(QStringLiteral("txtDataError"));
    txtDataError->setGeometry(TwipsRect(180, 420, 7275, 2715));
    txtDataError->setReadOnly(true);
    txtDataError->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtDataError->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtDataError->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(TwipsRect(3180, 3315, 1215, 375));
    connect(cmdClose, &QPushButton::clicked, this, &frmDataError::cmdClose_Click);

    Form_Load();
}

void frmDataError::Form_Load() {
    for (QWidget* control : {static_cast<QWidget*>(shpTitle), static_cast<QWidget*>(lblNeedRestart),
                             static_cast<QWidget*>(Shape1), static_cast<QWidget*>(txtDataError),
                             static_cast<QWidget*>(cmdClose)})
        ApplyFontToControl(control, 1, false, false);
    setWindowTitle(ResourceText(QStringLiteral("RES_CLIENT_DATA_ERROR"), false));
    cmdClose->setText(ResourceText(QStringLiteral("RES_CLIENT_CLOSE"), false));
    lblNeedRestart->setText(
        ResourceText(QStringLiteral("RES_CLIENT_DATA_ERROR_NEED_DISCONNECT"), false));
    lblNeedRestart->adjustSize();
}

QString frmDataError::ErrorListText(const QStringList& errors, int maxShown) {
    static const QString kLineBreak = QStringLiteral("\r\n");
    QString text;
    int shown = 0;
    for (const QString& error : errors) {
        // The limit is tested before a line is added, so "..." appears only when an error is
        // really left out. With maxShown 2, the errors a, b, c give a, b and "...", while a, b
        // alone give just the two lines. An empty list gives an empty text.
        if (maxShown >= 0 && shown == maxShown) {
            text += QStringLiteral("...") + kLineBreak;
            break;
        }
        text += error + kLineBreak;
        ++shown;
    }
    return text;
}

void frmDataError::SetErrorList(const QStringList& errors) {
    mErrorText = ErrorListText(errors);
    txtDataError->setPlainText(mErrorText);
}

void frmDataError::SetExtraDataSystem(ExtraDataSystem* extraDataSystem) {
    mExtraDataSystem = extraDataSystem;
    // A null pointer or another mode leaves the caption as it is.
    if (mExtraDataSystem && mExtraDataSystem->FileErrorMode()) {
        lblNeedRestart->setText(ResourceText(QStringLiteral("RES_MESSAGE_DATA_FILE_ERROR"), false));
        lblNeedRestart->adjustSize();
    }
}

void frmDataError::cmdClose_Click() {
    close();
}

void frmDataError::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept(); // this window never refuses to close
}

// However the window is closed: in file-error mode it just closes; otherwise
// the connection ends and the official may close the main window too.
void frmDataError::Form_Unload() {
    if (mUnloaded)
        return;
    // Set before the question is asked, so that a second close event arriving while it is open
    // neither ends the connection again nor asks twice.
    mUnloaded = true;
    if (mExtraDataSystem && mExtraDataSystem->FileErrorMode())
        return;
    // The connection ends before the question, so Cancel only keeps the main window open.
    if (mExtraDataSystem)
        mExtraDataSystem->CloseOnError();
    const MessageBoxResult answer =
        AskMessage(this, ResourceText(QStringLiteral("RES_UNLOAD_MAIN_FORM_CONFIRM"), false),
                   windowTitle(), MessageButtons::OkCancel, MessageIcon::Information);
    if (answer == MessageBoxResult::Ok && mExtraDataSystem)
        TryUnloadForm(mExtraDataSystem->MainWindow());
}

void frmDataError::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    CentreOnOwner();
}

void frmDataError::CentreOnOwner() {
    const QWidget* owner = parentWidget();
    if (!owner)
        return;
    // The frame includes the title bar. For an owner of 1000 by 800 at (0, 0) the centre is (499,
    // 399), so a window of 500 by 250 moves to (249, 274).
    const QRect area = owner->frameGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

} // namespace kavro
