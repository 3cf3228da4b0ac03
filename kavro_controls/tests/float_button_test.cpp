/*
 * Checks a button that keeps two sets of font and colours, a normal one and one for the mouse
 * being over it. The fixture gives the sets different values, sends enter and leave events
 * straight to the button and reads the result from accessors and from pixels of a grabbed image.
 * Colours are passed as BGR numbers with red in the lowest byte, so the tests compare both the
 * numbers and the painted colours. The remaining tests cover the property names, clicks by mouse
 * and keyboard, and a forced redraw.
 */
#include "FloatButton.h"

#include "WindowHelpers.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::controls {
namespace {

// The six colours all differ, so a setter that stored its value in another's place would be
// noticed.
constexpr quint32 kFill = 0x606060;
constexpr quint32 kFillOnMouse = 0x0000C0;   // red
constexpr quint32 kBorder = 0x00FF00;        // green
constexpr quint32 kBorderOnMouse = 0xFF0000; // blue
constexpr quint32 kFore = 0xFFFFFF;
constexpr quint32 kForeOnMouse = 0x00FFFF; // yellow

class FloatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        button.resize(120, 30);
        button.SetCaption(QStringLiteral("Foot"));
        button.SetFillColor(kFill);
        button.SetFillColorOnMouse(kFillOnMouse);
        button.SetBorderColor(kBorder);
        button.SetBorderColorOnMouse(kBorderOnMouse);
        button.SetForeColor1(kFore);
        button.SetForeColorOnMouse1(kForeOnMouse);
        normalFont = QFont(QStringLiteral("Sans"), 9);
        mouseFont = QFont(QStringLiteral("Serif"), 14);
        mouseFont.setBold(true);
        button.SetFont1(normalFont);
        button.SetFontOnMouse1(mouseFont);
    }

    // The event is delivered synchronously and without a real pointer, so the hover state has
    // changed by the time this returns, wherever the cursor of the test machine is.
    void Enter() {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
    }
    void Leave() {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
    // Colour of a pixel inside the fill (top-left corner, clear of the text)
    // and of the border.
    QColor FillPixel() { return button.grab().toImage().pixelColor(2, 2); }
    // Column 0 is the left edge, and row 10 of 30 keeps clear of the corners. grab() renders the
    // widget anew on each call, even when it is not shown, so the pixel reflects the current
    // state.
    QColor BorderPixel() { return button.grab().toImage().pixelColor(0, 10); }

    FloatButton button;
    QFont normalFont;
    QFont mouseFont;
};

// The class name in the meta-object is part of the interface: moving the class to another
// namespace or renaming it breaks this check. STREQ compares the characters, not the pointers.
TEST_F(FloatButtonTest, TypeNameIsTheContractName) {
    EXPECT_STREQ(button.metaObject()->className(), "kavro::ctlFloatButton");
}

// A getter that returned RGB would give 0xC00000 for the fill on mouse, 0x0000C0. Grey, white and
// pure green read the same both ways, so the three mouse colours are what proves the byte order.
TEST_F(FloatButtonTest, ColoursReadBackAsGivenInBgrForm) {
    EXPECT_EQ(button.FillColor(), kFill);
    EXPECT_EQ(button.FillColorOnMouse(), kFillOnMouse);
    EXPECT_EQ(button.BorderColor(), kBorder);
    EXPECT_EQ(button.BorderColorOnMouse(), kBorderOnMouse);
    EXPECT_EQ(button.ForeColor1(), kFore);
    EXPECT_EQ(button.ForeColorOnMouse1(), kForeOnMouse);
}

TEST_F(FloatButtonTest, PaintsTheNormalSetUntilTheMouseEnters) {
    EXPECT_FALSE(button.IsMouseOver());
    EXPECT_EQ(button.CurrentFont(), normalFont);
    EXPECT_EQ(button.CurrentForeColor(), kFore);
    EXPECT_EQ(FillPixel(), ColorFromBgr(kFill));
    EXPECT_EQ(BorderPixel(), ColorFromBgr(kBorder));
}

TEST_F(FloatButtonTest, HoverSwitchesFontAndColoursAndLeaveSwitchesBack) {
    Enter();
    EXPECT_TRUE(button.IsMouseOver());
    EXPECT_EQ(button.CurrentFont(), mouseFont);
    EXPECT_EQ(button.CurrentForeColor(), kForeOnMouse);
    EXPECT_EQ(FillPixel(), ColorFromBgr(kFillOnMouse));
    // States the colour without ColorFromBgr, so an error in that helper cannot cancel itself out:
    // 0x0000C0 must be painted as red 192.
    EXPECT_EQ(FillPixel(), QColor(0xC0, 0, 0)); // red byte is the lowest
    EXPECT_EQ(BorderPixel(), QColor(0, 0, 0xFF));

    Leave();
    EXPECT_FALSE(button.IsMouseOver());
    EXPECT_EQ(button.CurrentFont(), normalFont);
    EXPECT_EQ(FillPixel(), ColorFromBgr(kFill));
    EXPECT_EQ(BorderPixel(), ColorFromBgr(kBorder));
}

TEST_F(FloatButtonTest, CaptionIsPaintedInTheForeColour) {
    button.SetFillColor(0x000000);
    button.SetForeColor1(0xFFFFFF);
    button.SetCaption(QStringLiteral("MMMMMM"));
    // White text on black makes the caption countable. The loops leave out the one-pixel frame,
    // and only pure white counts, because smoothed glyph edges come out grey; hence a low
    // threshold instead of an exact number.
    const QImage image = button.grab().toImage();
    int foreground = 0;
    for (int y = 1; y < image.height() - 1; ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (image.pixelColor(x, y) == QColor(Qt::white))
                ++foreground;
    EXPECT_GT(foreground, 10);
}

TEST_F(FloatButtonTest, FontPropertiesGoThroughTheContractProperties) {
    QFont other(QStringLiteral("Monospace"), 21);
    // setProperty returns true only for a property declared in the class. For an unknown name it
    // would store a dynamic property and return false, so this check guards the declared names.
    EXPECT_TRUE(button.setProperty("Font1", other));
    EXPECT_EQ(button.Font1(), other);
    EXPECT_EQ(button.property("Font1").value<QFont>(), other);
    EXPECT_TRUE(button.setProperty("FontOnMouse1", normalFont));
    EXPECT_EQ(button.FontOnMouse1(), normalFont);
}

TEST_F(FloatButtonTest, ClickOnReleaseInsideOnly) {
    QSignalSpy clicks(&button, &ctlFloatButton::Click);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 500 lies outside the button's width of 120, so the press is given up and the count stays
    // at 1.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(500, 10));
    EXPECT_EQ(clicks.count(), 1);

    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(FloatButtonTest, SpaceAndEnterClickOtherKeysDoNot) {
    QSignalSpy clicks(&button, &ctlFloatButton::Click);
    const std::vector<std::pair<Qt::Key, int>> cases = {
        {Qt::Key_Space, 1}, {Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_A, 0}};
    for (const auto& [key, expected] : cases) {
        // Clearing the spy makes each expected value the count of that one key, independent of the
        // keys before it.
        clicks.clear();
        QTest::keyClick(&button, key);
        EXPECT_EQ(clicks.count(), expected) << key;
    }
}

TEST_F(FloatButtonTest, RedrawPaintsNewColoursAtOnce) {
    button.show();
    button.SetFillColor(0x123456);
    button.Redraw();
    // The bytes of 0x123456 read from the lowest up give red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(FillPixel(), QColor(0x56, 0x34, 0x12));
}

} // namespace
} // namespace kavro::controls
