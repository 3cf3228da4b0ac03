#pragma once

#include "Controls.h"

#include <QFont>
#include <QString>

namespace kavro::controls {

// The flat painted button. Draws itself with the normal font and colours,
// and with the OnMouse set while the mouse is over it. Click is raised on a
// left-button release inside the button, and on Space or Enter while it has
// the focus.
class FloatButton : public kavro::ctlFloatButton {
public:
    explicit FloatButton(QWidget* parent = nullptr);

    QFont Font1() const override { return font1_; }
    void SetFont1(const QFont& font) override;
    QFont FontOnMouse1() const override { return fontOnMouse1_; }
    void SetFontOnMouse1(const QFont& font) override;
    void SetCaption(const QString& caption) override;
    QString Caption() const override { return caption_; }
    quint32 FillColor() const override { return fillColor_; }
    void SetFillColor(quint32 bgr) override;
    quint32 FillColorOnMouse() const override { return fillColorOnMouse_; }
    void SetFillColorOnMouse(quint32 bgr) override;
    quint32 BorderColor() const override { return borderColor_; }
    void SetBorderColor(quint32 bgr) override;
    quint32 BorderColorOnMouse() const override { return borderColorOnMouse_; }
    void SetBorderColorOnMouse(quint32 bgr) override;
    quint32 ForeColor1() const override { return foreColor1_; }
    void SetForeColor1(quint32 bgr) override;
    quint32 ForeColorOnMouse1() const override { return foreColorOnMouse1_; }
    void SetForeColorOnMouse1(quint32 bgr) override;
    void Redraw() override;

    // True while the mouse is over the button.
    bool IsMouseOver() const { return mouseOver_; }
    // What the button paints with now: the OnMouse set while the mouse is over it.
    QFont CurrentFont() const;
    quint32 CurrentFillColor() const;
    quint32 CurrentBorderColor() const;
    quint32 CurrentForeColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetColor(quint32& member, quint32 bgr);
    void SetMouseOver(bool over);

    QFont font1_;
    QFont fontOnMouse1_;
    QString caption_;
    quint32 fillColor_ = 0xC0C0C0;
    quint32 fillColorOnMouse_ = 0xA0A0A0;
    quint32 borderColor_ = 0;
    quint32 borderColorOnMouse_ = 0;
    quint32 foreColor1_ = 0;
    quint32 foreColorOnMouse1_ = 0;
    bool mouseOver_ = false;
    bool pressed_ = false;
};

} // namespace kavro::controls
