#include "PlainTexts.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTextDocument>

namespace kavro {

namespace {

const char* const kRichTextAllowed = "kavroRichTextAllowed";
const char* const kLiteralToolTip = "kavroLiteralToolTip";

class PlainTextFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && !label->property(kRichTextAllowed).toBool())
                label->setTextFormat(Qt::PlainText);
        } else if (event->type() == QEvent::ToolTipChange) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                ShowToolTipLiterally(widget);
        }
        return false;
    }

private:
    // A tool tip is taken for HTML when it looks like it; such a text is
    // escaped, once, so that it shows as it stands.
    static void ShowToolTipLiterally(QWidget* widget) {
        const QString tip = widget->toolTip();
        if (tip.isEmpty() || tip == widget->property(kLiteralToolTip).toString() ||
            !Qt::mightBeRichText(tip))
            return;
        QString literal = tip.toHtmlEscaped();
        literal.replace(u'\n', QStringLiteral("<br>"));
        literal = QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(literal);
        widget->setProperty(kLiteralToolTip, literal);
        widget->setToolTip(literal);
    }
};

} // namespace

void InstallPlainTexts() {
    static QPointer<PlainTextFilter> installed;
    if (qApp == nullptr || installed)
        return;
    installed = new PlainTextFilter(qApp);
    qApp->installEventFilter(installed);
}

void AllowRichText(QLabel* label) {
    if (label)
        label->setProperty(kRichTextAllowed, true);
}

} // namespace kavro
