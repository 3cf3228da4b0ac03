/*
 * Paints a flat button by hand and turns mouse and key input into Click. Two sets of font and
 * colours exist side by side; mouseOver_, changed on enter and leave, picks the set that painting
 * reads through the Current functions. Setters store their value and schedule a repaint, and those
 * that can change the size of the text also notify the layout. A mouse click spans two events,
 * with pressed_ carrying the press over to the release.
 */
#include "FloatButton.h"

#include "WindowHelpers.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kavro::controls {

namespace {

constexpr int kTextPadding = 8;
constexpr int kFocusInset = 3;

} // namespace

FloatButton::FloatButton(QWidget* parent)
    : kavro::ctlFloatButton(parent), font1_(font()), fontOnMouse1_(font()) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Promises Qt that paintEvent covers the whole widget, so the background is not erased first.
    // The fill over the full rect keeps that promise and must stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FloatButton::SetFont1(const QFont& font) {
    font1_ = font;
    // sizeHint measures the caption with this font, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void FloatButton::SetFontOnMouse1(const QFont& font) {
    fontOnMouse1_ = font;
    updateGeometry();
    update();
}

void FloatButton::SetCaption(const QString& caption) {
    caption_ = caption;
    updateGeometry();
    update();
}

// The reference names the field to change. Colours do not affect the size, so a repaint is enough.
void FloatButton::SetColor(quint32& member, quint32 bgr) {
    member = bgr;
    update();
}

void FloatButton::SetFillColor(quint32 bgr) {
    SetColor(fillColor_, bgr);
}
void FloatButton::SetFillColorOnMouse(quint32 bgr) {
    SetColor(fillColorOnMouse_, bgr);
}
void FloatButton::SetBorderColor(quint32 bgr) {
    SetColor(borderColor_, bgr);
}
void FloatButton::SetBorderColorOnMouse(quint32 bgr) {
    SetColor(borderColorOnMouse_, bgr);
}
void FloatButton::SetForeColor1(quint32 bgr) {
    SetColor(foreColor1_, bgr);
}
void FloatButton::SetForeColorOnMouse1(quint32 bgr) {
    SetColor(foreColorOnMouse1_, bgr);
}

void FloatButton::Redraw() {
    // repaint() paints before it returns, while update() waits for the event loop.
    if (isVisible())
        repaint();
    else
        update();
}

QFont FloatButton::CurrentFont() const {
    return mouseOver_ ? fontOnMouse1_ : font1_;
}
quint32 FloatButton::CurrentFillColor() const {
    return mouseOver_ ? fillColorOnMouse_ : fillColor_;
}
quint32 FloatButton::CurrentBorderColor() const {
    return mouseOver_ ? borderColorOnMouse_ : borderColor_;
}
quint32 FloatButton::CurrentForeColor() const {
    return mouseOver_ ? foreColorOnMouse1_ : foreColor1_;
}

QSize FloatButton::sizeHint() const {
    const QFontMetrics normal(font1_);
    const QFontMetrics onMouse(fontOnMouse1_);
    // Takes the larger measure of both fonts, so the button does not change size when the mouse
    // enters. Captions 40 and 44 wide with heights 15 and 16 give 44 + 16 = 60 by 16 + 8 = 24.
    const int width = qMax(normal.horizontalAdvance(caption_), onMouse.horizontalAdvance(caption_));
    const int height = qMax(normal.height(), onMouse.height());
    return QSize(width + 2 * kTextPadding, height + kTextPadding);
}

void FloatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, ColorFromBgr(CurrentFillColor()));
    painter.setPen(ColorFromBgr(CurrentBorderColor()));
    // drawRect with a thin pen reaches one pixel beyond the given width and height. Shrunk by one,
    // the border of a 60 by 24 button lies in columns 0 and 59 and rows 0 and 23.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setFont(CurrentFont());
    painter.setPen(ColorFromBgr(CurrentForeColor()));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption_);
    if (hasFocus()) {
        QPen focusPen(ColorFromBgr(CurrentForeColor()));
        focusPen.setStyle(Qt::DotLine);
        painter.setPen(focusPen);
        painter.drawRect(
            area.adjusted(kFocusInset, kFocusInset, -kFocusInset - 1, -kFocusInset - 1));
    }
}

void FloatButton::SetMouseOver(bool over) {
    if (mouseOver_ == over)
        return;
    mouseOver_ = over;
    update();
}

void FloatButton::enterEvent(QEnterEvent* event) {
    SetMouseOver(true);
    kavro::ctlFloatButton::enterEvent(event);
}

void FloatButton::leaveEvent(QEvent* event) {
    SetMouseOver(false);
    kavro::ctlFloatButton::leaveEvent(event);
}

void FloatButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        kavro::ctlFloatButton::mousePressEvent(event);
        return;
    }
    // Qt sends the release to the widget that took the press, even when the mouse has left it by
    // then.
    pressed_ = true;
    event->accept();
}

void FloatButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        kavro::ctlFloatButton::mouseReleaseEvent(event);
        return;
    }
    // Cleared before Click is emitted, so a slot finds no press pending. A release outside the
    // button ends the press without a click.
    const bool wasPressed = pressed_;
    pressed_ = false;
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit Click();
}

void FloatButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // A key held down sends repeated presses. They are accepted, so they do not reach the
        // parent, but just the first one clicks.
        if (!event->isAutoRepeat())
            emit Click();
        return;
    default:
        kavro::ctlFloatButton::keyPressEvent(event);
    }
}

void FloatButton::focusInEvent(QFocusEvent* event) {
    // The dotted focus rectangle has to appear now, and to vanish again in focusOutEvent.
    update();
    kavro::ctlFloatButton::focusInEvent(event);
}

void FloatButton::focusOutEvent(QFocusEvent* event) {
    update();
    kavro::ctlFloatButton::focusOutEvent(event);
}

} // namespace kavro::controls
