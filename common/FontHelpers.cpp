/*
 * Applies the configured font to widgets and handles window ownership, focus, closing and
 * input-method modes. Font calls all end in ApplyCommonFont, which reads the shared settings and
 * so may load them on first use. For a whole window, CollectControls first gathers the widgets,
 * then ApplyToOneControl picks between the plain font and the font properties of a floating
 * button. The input-method routine depends on both the configured language and the system
 * language, which a test can replace through LocaleOverride.
 */
#include "FontHelpers.h"

#include "CommonSettings.h"

#include <QByteArray>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

namespace kavro {

namespace {

std::optional<QLocale::Language>& LocaleOverride() {
    static std::optional<QLocale::Language> language;
    return language;
}

// Class name without its namespace.
QLatin1String ClassName(const QMetaObject* meta) {
    QLatin1String name(meta->className());
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    // For "kavro::ctlPanel" the last "::" is at 5, so the name from 7 on, "ctlPanel", is returned.
    // A name without a namespace is returned whole.
    return scope < 0 ? name : name.sliced(scope + 2);
}

// The floating button of the control library, or a class derived from it.
bool IsFloatButton(const QWidget* widget) {
    for (const QMetaObject* meta = widget->metaObject(); meta != nullptr; meta = meta->superClass())
        if (ClassName(meta) == QLatin1String("ctlFloatButton"))
            return true;
    return false;
}

bool IsUserControl(const QWidget* widget) {
    // Looks at the widget's own class name only, whereas IsFloatButton also walks up the base
    // classes.
    return ClassName(widget->metaObject()).startsWith(QLatin1String("ctl"));
}

void ApplyToFontProperty(QWidget* widget, const char* property) {
    const QVariant value = widget->property(property);
    // A property that does not exist gives an invalid value and stops here. Without this test
    // setProperty would add a new dynamic property to the widget.
    if (value.typeId() != QMetaType::QFont)
        return;
    QFont font = value.value<QFont>();
    ApplyCommonFont(font, 1, false, false);
    widget->setProperty(property, font);
}

void ApplyToOneControl(QWidget* control) {
    if (control == nullptr)
        return;
    if (IsFloatButton(control)) {
        ApplyToFontProperty(control, "Font1");
        ApplyToFontProperty(control, "FontOnMouse1");
        return;
    }
    ApplyFontToControl(control, 1, false, false);
}

void CollectControls(QWidget* parent, QList<QWidget*>& controls) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        controls.append(widget);
        // The user control itself is already in the list; only the descent into its inner parts is
        // skipped.
        if (!IsUserControl(widget))
            CollectControls(widget, controls);
    }
}

QLocale::Language SystemLanguage() {
    return LocaleOverride() ? *LocaleOverride() : QLocale::system().language();
}

} // namespace

void ApplyCommonFont(QFont& font, int sizeIndex, bool bold, bool italic) {
    const CommonSettingsRecord& settings = CommonSettings();
    if (settings.fontName.isEmpty())
        return;
    font.setFamily(settings.fontName);
    // settings.charset: fonts here are Unicode; the character set has no counterpart.
    if (sizeIndex >= 1 && sizeIndex <= static_cast<int>(settings.fontSizes.size())) {
        const qint32 size = settings.fontSizes[static_cast<std::size_t>(sizeIndex - 1)];
        // The family is already changed at this point, but bold and italic are not reached. An
        // installation file with FONT_NAME and no FONT_SIZE ends here for indexes 1 to 5, since
        // its sizes are still 0.
        if (size <= 0)
            return;
        font.setPointSize(size);
    }
    if (bold)
        font.setBold(true);
    if (italic)
        font.setItalic(true);
}

void ApplyFontToControl(QWidget* control, int sizeIndex, bool bold, bool italic) {
    if (control == nullptr)
        return;
    QFont font = control->font();
    ApplyCommonFont(font, sizeIndex, bold, italic);
    control->setFont(font);
}

void ApplyFontToControls(QWidget* target) {
    if (target == nullptr)
        return;
    QList<QWidget*> controls;
    CollectControls(target, controls);
    ApplyFontToControls(controls);
}

void ApplyFontToControls(const QList<QWidget*>& collection) {
    for (QWidget* control : collection)
        ApplyToOneControl(control);
}

void ShowFormWithOwner(QWidget* owner, QWidget* window) {
    if (window == nullptr)
        return;
    // Qt::Window keeps the window top-level; with a parent alone it would be embedded in the
    // owner. The owner is compared with the window because a widget cannot be its own parent.
    // Changing parent or flags hides a widget, so show() has to come last.
    if (owner != nullptr && owner != window && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags() | Qt::Window);
    else if (!window->isWindow())
        window->setWindowFlags(window->windowFlags() | Qt::Window);
    window->show();
}

void SetJapaneseImeMode(QWidget* control, int mode) {
    if (control == nullptr || SystemLanguage() != QLocale::Japanese ||
        CurrentLanguage() != QStringLiteral("ja"))
        return;
    Qt::InputMethodHints hints = control->inputMethodHints();
    // Clears the hints that an earlier mode may have set, so that going from kImeDisable to kImeOn
    // leaves no request for Latin input. Other hints of the field are kept.
    hints &= ~(Qt::ImhLatinOnly | Qt::ImhPreferNumbers | Qt::ImhPreferLatin);
    switch (mode) {
    case kImeDisable:
        control->setAttribute(Qt::WA_InputMethodEnabled, false);
        control->setInputMethodHints(hints | Qt::ImhLatinOnly | Qt::ImhPreferNumbers);
        break;
    case kImeOff:
    case kImeAlpha:
        control->setAttribute(Qt::WA_InputMethodEnabled, true);
        control->setInputMethodHints(hints | Qt::ImhPreferLatin);
        break;
    case kImeOn:
    case kImeHiragana:
    case kImeKatakana:
    case kImeKatakanaHalf:
    case kImeAlphaFull:
        control->setAttribute(Qt::WA_InputMethodEnabled, true);
        control->setInputMethodHints(hints);
        break;
    // Covers kImeNoControl and unknown numbers; the cleared hints are not written back, so the
    // field stays untouched.
    default:
        break;
    }
}

void SetSystemLocaleLanguageOverride(std::optional<QLocale::Language> language) {
    LocaleOverride() = language;
}

void TrySetFocus(QWidget* control) {
    if (control == nullptr || !control->isVisible() || !control->isEnabled())
        return;
    control->setFocus(Qt::OtherFocusReason);
}

void TryUnloadForm(QWidget* window) {
    if (window == nullptr)
        return;
    // A window whose close event is refused stays alive. Deletion waits for the event loop, so
    // code of the window that is still running can finish first.
    if (window->close())
        window->deleteLater();
}

} // namespace kavro
