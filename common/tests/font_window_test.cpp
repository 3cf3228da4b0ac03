/*
 * Checks the font, input-method, focus and window helpers on real widgets, with small widget
 * classes that record or refuse what is done to them. Each font test first writes a settings file
 * into the temporary executable folder, then calls a helper and reads the result back from the
 * widget or font. The fixture resets the shared settings before and after each test, so one test's
 * file does not reach the next. Start fonts and sizes differ from the configured ones, which makes
 * an untouched value easy to tell from an applied one.
 */
#include "CommonTestSupport.h"
#include "FontHelpers.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::test;

// Stand-in for the control library's floating button: two font properties
// beside its plain font.
class ctlFloatButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QFont Font1 READ font1 WRITE setFont1)
    Q_PROPERTY(QFont FontOnMouse1 READ fontOnMouse1 WRITE setFontOnMouse1)
public:
    using QWidget::QWidget;
    QFont font1() const { return font1_; }
    void setFont1(const QFont& f) {
        font1_ = f;
        // The log keeps the order and number of writes, so a test can notice a property that was
        // set twice or left out.
        writes << "Font1";
    }
    QFont fontOnMouse1() const { return fontOnMouse1_; }
    void setFontOnMouse1(const QFont& f) {
        fontOnMouse1_ = f;
        writes << "FontOnMouse1";
    }
    QStringList writes;

private:
    // Sizes 30 and 31 occur in none of the settings below, so a font that was not replaced stands
    // out.
    QFont font1_{"Serif", 30};
    QFont fontOnMouse1_{"Serif", 31};
};

// An implementation class with a run-time type name of its own.
class FancyFloatButton : public ctlFloatButton {
    Q_OBJECT
public:
    using ctlFloatButton::ctlFloatButton;
};

// A user control whose inner label keeps its own font.
class ctlCardPanel : public QFrame {
    Q_OBJECT
public:
    explicit ctlCardPanel(QWidget* parent) : QFrame(parent), inner(new QLabel("inner", this)) {
        // The label gets an explicit font of its own before any helper runs; a changed size would
        // show that the helper had walked into the panel.
        QFont big = inner->font();
        big.setPointSize(40);
        inner->setFont(big);
    }
    QLabel* inner;
};

// Closing is refused while `refuse` is set.
class StubbornWindow : public QWidget {
    Q_OBJECT
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        // An ignored close event makes QWidget::close() return false and leaves the window
        // visible.
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

namespace {

class FontHelpersTest : public CommonStateFixture {
protected:
    // Has to run before the helper under test, which takes its font name and sizes from this file.
    void Settings(const QStringList& lines) { WriteCrLf(ExeFolder() + "/Kavro2.ini", lines); }
};

} // namespace

TEST_F(FontHelpersTest, AppliesNameSizeAndSwitchesStylesOn) {
    Settings({"FONT_NAME=IPAGothic", "LOCAL_CHARSET=128", "FONT_SIZE=9,12,15,18,36"});
    struct Case {
        int index;
        bool bold, italic;
        int size;
    };
    // The index counts the FONT_SIZE entries from 1: 2 picks 12 and 5 picks 36. With 0, 6 and -1
    // there is no entry, so the size stays 7 while name and styles are still applied.
    for (const Case& c :
         {Case{1, false, false, 9}, Case{2, true, false, 12}, Case{5, false, true, 36},
          Case{0, true, true, 7}, Case{6, false, false, 7}, Case{-1, false, false, 7}}) {
        QFont font("Serif", 7);
        ApplyCommonFont(font, c.index, c.bold, c.italic);
        EXPECT_EQ(font.family(), "IPAGothic") << c.index;
        EXPECT_EQ(font.pointSize(), c.size) << c.index;
        EXPECT_EQ(font.bold(), c.bold) << c.index;
        EXPECT_EQ(font.italic(), c.italic) << c.index;
    }
    QFont styled("Serif", 7);
    styled.setBold(true);
    styled.setItalic(true);
    ApplyCommonFont(styled, 1, false, false); // never switched off
    EXPECT_TRUE(styled.bold());
    EXPECT_TRUE(styled.italic());
}

TEST_F(FontHelpersTest, RefusedSizeEndsTheRoutineKeepingTheName) {
    Settings({"FONT_NAME=IPAGothic"}); // all sizes 0
    QFont font("Serif", 7);
    // Both styles are asked for, so finding them off afterwards shows that the routine ended at
    // the size.
    ApplyCommonFont(font, 1, true, true);
    EXPECT_EQ(font.family(), "IPAGothic");
    EXPECT_EQ(font.pointSize(), 7);
    EXPECT_FALSE(font.bold()); // not reached
    EXPECT_FALSE(font.italic());
}

TEST_F(FontHelpersTest, NegativeCharsetStillAppliesNameAndSize) {
    Settings({"FONT_NAME=IPAGothic", "LOCAL_CHARSET=-1", "FONT_SIZE=11,12,13,14,15"});
    QFont font("Serif", 7);
    ApplyCommonFont(font, 1, false, false);
    EXPECT_EQ(font.family(), "IPAGothic");
    EXPECT_EQ(font.pointSize(), 11);
}

TEST_F(FontHelpersTest, EmptyFontNameChangesNothing) {
    QFont font("Serif", 7);
    ApplyCommonFont(font, 1, true, false); // no settings file: name "" is refused
    EXPECT_EQ(font.family(), "Serif");
    EXPECT_EQ(font.pointSize(), 7);
    EXPECT_FALSE(font.bold());
}

TEST_F(FontHelpersTest, ControlsOfAWindowIncludingFloatButtons) {
    Settings({"FONT_NAME=IPAGothic", "FONT_SIZE=10,12,15,18,36"});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel("label");
    auto* frame = new QFrame;
    auto* nested = new QLineEdit(frame);
    auto* button = new ctlFloatButton;
    auto* fancy = new FancyFloatButton;
    auto* shape = new QFrame; // a control with nothing to show
    auto* panel = new ctlCardPanel(nullptr);
    // Adding to the layout makes these widgets children of the window. The line edit is reached
    // only through its frame, so it checks that plain containers are walked into.
    for (QWidget* w : std::initializer_list<QWidget*>{label, frame, button, fancy, shape, panel})
        layout->addWidget(w);
    QWidget separate(&window, Qt::Window); // another window is not a control
    auto* separateLabel = new QLabel("other", &separate);
    // Taken before the call, to show later that the button's ordinary font was left alone.
    const QFont plainButtonFont = button->font();

    ApplyFontToControls(&window);

    for (QWidget* w : std::initializer_list<QWidget*>{label, frame, nested, shape, panel}) {
        EXPECT_EQ(w->font().family(), "IPAGothic") << w->metaObject()->className();
        EXPECT_EQ(w->font().pointSize(), 10) << w->metaObject()->className();
    }
    EXPECT_EQ(panel->inner->font().pointSize(), 40); // inner part of a user control
    // Each font property is written exactly once, Font1 first.
    EXPECT_EQ(button->writes, QStringList({"Font1", "FontOnMouse1"}));
    EXPECT_EQ(button->font1().family(), "IPAGothic");
    EXPECT_EQ(button->font1().pointSize(), 10);
    EXPECT_EQ(button->fontOnMouse1().pointSize(), 10);
    // Qt sets this attribute when a widget is given a font of its own, so it also reveals a
    // setFont call that would leave the same font behind.
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(button->font(), plainButtonFont);
    // The derived class has another run-time class name, yet it must be treated like its base.
    EXPECT_EQ(fancy->writes, QStringList({"Font1", "FontOnMouse1"}));
    EXPECT_FALSE(fancy->testAttribute(Qt::WA_SetFont));
    EXPECT_NE(separateLabel->font().family(), "IPAGothic");
    EXPECT_NE(window.font().family(), "IPAGothic"); // the window itself is not a control
}

TEST_F(FontHelpersTest, ControlCollectionAndFloatButtonWithoutProperties) {
    Settings({"FONT_NAME=IPAGothic", "FONT_SIZE=10,12,15,18,36"});
    QWidget parent;
    auto* label = new QLabel("a", &parent);
    auto* child = new QLabel("child", label);
    QWidget outside;
    // The null entry must be skipped without ending the walk: the widget after it still gets its
    // font.
    ApplyFontToControls(QList<QWidget*>{label, nullptr, &outside});
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_EQ(outside.font().pointSize(), 10);
    EXPECT_FALSE(child->testAttribute(Qt::WA_SetFont)); // a collection is not walked into

    // A single control takes an explicit index, and 4 picks the fourth size, 18. The calls above
    // used the first one, 10.
    ApplyFontToControl(label, 4, true, false);
    EXPECT_EQ(label->font().pointSize(), 18);
    EXPECT_TRUE(label->font().bold());
    // Null arguments must be harmless; the test passes by getting beyond these two calls.
    ApplyFontToControl(nullptr, 1, false, false);
    ApplyFontToControls(static_cast<QWidget*>(nullptr));
}

TEST_F(FontHelpersTest, JapaneseImeModeOnlyOnJapaneseSystemsWithLanguageJa) {
    struct Case {
        QLocale::Language system;
        QString language;
        bool acts;
    };
    // Both conditions must hold, and the language is compared with its letter case, so "JA" on a
    // Japanese system does nothing.
    for (const Case& c :
         {Case{QLocale::Japanese, "ja", true}, Case{QLocale::English, "ja", false},
          Case{QLocale::Japanese, "en", false}, Case{QLocale::Japanese, "JA", false}}) {
        // Settings loaded in the previous round are forgotten first, so that this round's LANGUAGE
        // line is the one read.
        ResetCommonSettingsForTest();
        SetExecutableFolderOverride(ExeFolder());
        Settings({"LANGUAGE=" + c.language});
        SetSystemLocaleLanguageOverride(c.system);
        QLineEdit edit;
        SetJapaneseImeMode(&edit, kImeDisable);
        // A line edit accepts input methods from the start, so where the helper does not act the
        // attribute is still on.
        EXPECT_EQ(edit.testAttribute(Qt::WA_InputMethodEnabled), !c.acts)
            << c.language.toStdString();
        EXPECT_EQ(edit.inputMethodHints().testFlag(Qt::ImhLatinOnly), c.acts);
        if (c.acts) {
            // Starts from the disabled state left above, so this checks that both the attribute
            // and the Latin-only hint are undone.
            SetJapaneseImeMode(&edit, kImeHiragana);
            EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
            EXPECT_FALSE(edit.inputMethodHints().testFlag(Qt::ImhLatinOnly));
        }
    }
    SetJapaneseImeMode(nullptr, kImeDisable);
}

TEST_F(FontHelpersTest, TrySetFocusIgnoresWhatCannotTakeIt) {
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* disabled = new QLineEdit(&window);
    auto* hidden = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(disabled);
    layout->addWidget(hidden);
    disabled->setEnabled(false);
    hidden->hide();
    TrySetFocus(first); // window not shown yet: ignored
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() reports a widget only while its window is active, so the checks
    // below have to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TrySetFocus(first);
    EXPECT_EQ(QApplication::focusWidget(), first);
    TrySetFocus(disabled);
    TrySetFocus(hidden);
    TrySetFocus(nullptr);
    // The disabled, hidden and null targets must not take the focus away from the first field
    // either.
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(FontHelpersTest, ShowFormWithOwnerKeepsItAWindowOfTheOwner) {
    QWidget owner;
    owner.show();
    auto* dialog = new QLabel("errors");
    ShowFormWithOwner(&owner, dialog);
    // The dialog was made without a parent. As a child it is now deleted with the owner, which is
    // why the test does not delete it.
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());

    // Can live on the stack because without an owner it gets no parent that would delete it.
    QLabel alone("alone");
    ShowFormWithOwner(nullptr, &alone);
    EXPECT_TRUE(alone.isVisible());
    EXPECT_EQ(alone.parentWidget(), nullptr);
    ShowFormWithOwner(&owner, nullptr);
}

TEST_F(FontHelpersTest, TryUnloadFormClosesAndDeletes) {
    // QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<StubbornWindow> window = new StubbornWindow;
    window->show();
    window->refuse = true;
    TryUnloadForm(window);
    // deleteLater() only posts an event, and no event loop runs here, so pending deletions are
    // carried out by hand. After the refused close there must be none for this window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()); // the window refused to close
    EXPECT_TRUE(window->isVisible());
    window->refuse = false;
    TryUnloadForm(window);
    // This time the close was accepted, and the posted deletion takes effect here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    TryUnloadForm(nullptr);
}

#include "font_window_test.moc"
