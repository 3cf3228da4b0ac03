#pragma once

#include <QFont>
#include <QList>
#include <QLocale>

#include <optional>

class QWidget;

namespace kavro {

// Font and window routines. None of them reports a failure: what cannot be
// done is skipped quietly.

// Applies the configured font, in this order: name; character set (when
// 0 or more); the size of the index 1 to 5 (other indexes leave the size
// alone); bold and italic, which are only ever switched on. An empty name or
// a size of 0 or less is refused and ends the routine, keeping what was set
// before it. Qt fonts carry no character set: that step is accepted and has
// no effect.
void ApplyCommonFont(QFont& font, int sizeIndex, bool bold, bool italic);

// ApplyCommonFont on the widget's font, written back to the widget.
void ApplyFontToControl(QWidget* control, int sizeIndex, bool bold, bool italic);

// Gives every control of the window or panel the size-1 font. The controls
// are its descendant widgets, except separate windows and the inner parts of
// user controls (widgets whose class name starts with "ctl"), which get the
// font on themselves only. A "ctlFloatButton" (or a class derived from it,
// namespace ignored) gets it on its QFont properties
// "Font1" and then "FontOnMouse1", never on its plain font.
void ApplyFontToControls(QWidget* target);
// The same for each member of a control collection (no descent).
void ApplyFontToControls(const QList<QWidget*>& collection);

// Shows the window modeless, owned by the owner window (kept above it);
// without an owner it is shown on its own.
void ShowFormWithOwner(QWidget* owner, QWidget* window);

// Input-method modes of text fields.
enum ImeMode {
    kImeNoControl = 0,
    kImeOn = 1,
    kImeOff = 2,
    kImeDisable = 3,
    kImeHiragana = 4,
    kImeKatakana = 5,
    kImeKatakanaHalf = 6,
    kImeAlphaFull = 7,
    kImeAlpha = 8,
};

// Sets the input-method mode of a text field, only when the system locale's
// language is Japanese and the configured language is exactly "ja".
// kImeDisable switches the input method off (typed text stays half-width
// ASCII); kImeOff and kImeAlpha keep it available but ask for Latin input;
// the other Japanese modes switch it on; kImeNoControl changes nothing.
void SetJapaneseImeMode(QWidget* control, int mode);

// Test hook: the language SetJapaneseImeMode takes as the system locale's
// (nothing restores QLocale::system()).
void SetSystemLocaleLanguageOverride(std::optional<QLocale::Language> language);

// Moves the focus to the control when it is visible and enabled.
void TrySetFocus(QWidget* control);

// Closes the window and, when it agreed to close, deletes it later.
void TryUnloadForm(QWidget* window);

} // namespace kavro
