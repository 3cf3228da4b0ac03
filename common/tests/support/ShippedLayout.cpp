/*
 * Builds a throwaway installation from a build's run-time files and measures a window's widgets
 * against the space their texts need. ShippedInstallation clears the process-wide overrides,
 * copies the files, points the folders at the copy and loads from it; its destructor clears the
 * overrides again, so two of them must not overlap. ExpectNothingClipped hands each visible widget
 * to the check for its class. The checks use non-fatal expectations, so one run reports every
 * clipped widget.
 */
#include "ShippedLayout.h"

#include "CommonSettings.h"
#include "PathHelpers.h"
#include "TextResources.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace kavro::test {

namespace {

void ForgetInstallation() {
    ResetCommonSettingsForTest();
    ResetTextResourcesForTest();
    SetExecutableFolderOverride(QString());
    SetAppDataFolderOverride(std::nullopt);
    SetProgramArgumentsOverride(std::nullopt);
}

// Takes the files directly in `from`, not its subfolders. The target folder must exist already, as
// QFile::copy does not create it.
void CopyFiles(const QString& from, const QString& to, const QStringList& patterns) {
    for (const QString& name : QDir(from).entryList(patterns, QDir::Files))
        QFile::copy(from + u'/' + name, to + u'/' + name);
}

void CheckLabel(const QLabel& label) {
    if (label.wordWrap()) {
        // A plain label of the same text knows its longest word.
        QLabel reference(label.text());
        reference.setFont(label.font());
        // Without wrapping, the minimum width would be that of the whole text instead of its
        // longest word.
        reference.setWordWrap(true);
        EXPECT_GE(label.width(), reference.minimumSizeHint().width());
        // The height needed depends on the width given: a narrower label breaks into more lines.
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
    } else {
        EXPECT_GE(label.width(), label.sizeHint().width());
        EXPECT_GE(label.height(), label.fontMetrics().height());
    }
}

// A push button shows its whole text within its margins and frame. (Its
// size hint also holds the style's least width of a button, which buttons
// of a fixed size need not reach.)
void CheckPushButton(const QPushButton& button) {
    const QStyle* style = button.style();
    // The margin counts once and the frame twice, as Qt's common style sizes a button from its
    // contents.
    const int frame = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                      2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    // The 4 pixels are the gap between icon and text: a 16 pixel icon adds 20.
    const int iconWidth = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    // The ampersand marks the shortcut letter and is not drawn, so "&Save" is measured as "Save".
    const QString text = QString(button.text()).remove(u'&');
    EXPECT_GE(button.width(), button.fontMetrics().horizontalAdvance(text) + iconWidth + frame);
    EXPECT_GE(button.height(), button.fontMetrics().height());
}

// A closed combo box shows its current item: it must show the longest one
// whole, since any item can be chosen. A combo box of the same font and
// items sized to its contents is as wide as that needs.
void CheckComboBox(const QComboBox& combo) {
    QComboBox reference;
    reference.setFont(combo.font());
    for (int i = 0; i < combo.count(); ++i)
        reference.addItem(combo.itemIcon(i), combo.itemText(i));
    reference.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EXPECT_GE(combo.width(), reference.sizeHint().width());
}

} // namespace

ShippedInstallation::ShippedInstallation(const QString& runtimeFolder, const QString& language) {
    ForgetInstallation();
    const QString bin = root_.path() + QStringLiteral("/bin");
    QDir().mkpath(bin + QStringLiteral("/Resource"));
    CopyFiles(runtimeFolder, bin, {QStringLiteral("resource-*.txt")});
    // An empty pattern list matches every file.
    CopyFiles(runtimeFolder + QStringLiteral("/Resource"), bin + QStringLiteral("/Resource"), {});
    QFile shipped(runtimeFolder + QStringLiteral("/Kavro2.ini"));
    if (shipped.open(QIODevice::ReadOnly)) {
        QByteArray settings = shipped.readAll();
        // The language must be in the copied settings before they are loaded: "ja" turns
        // LANGUAGE=en into LANGUAGE=ja.
        settings.replace("LANGUAGE=en", "LANGUAGE=" + language.toUtf8());
        QFile copy(bin + QStringLiteral("/Kavro2.ini"));
        if (copy.open(QIODevice::WriteOnly))
            copy.write(settings);
    }
    SetExecutableFolderOverride(bin);
    SetAppDataFolderOverride(root_.path() + QStringLiteral("/config"));
    // An empty string is an override too: it stands for a start without arguments.
    SetProgramArgumentsOverride(QString());
    // Settings come first, since they name the language whose texts are loaded next.
    LoadCommonSettings();
    LoadTextResources();
}

ShippedInstallation::~ShippedInstallation() {
    // Runs before root_ is destroyed, so the overrides are gone before their folder is.
    ForgetInstallation();
}

std::string Describe(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        text = combo->currentText();
    // One arg() call with three strings fills all places at once, so a "%1" inside a caption stays
    // as it is.
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()), text)
        .toStdString();
}

// The window must be shown first: a child of a hidden window is not visible and would be skipped.
void ExpectNothingClipped(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        SCOPED_TRACE(Describe(widget));
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            // QPushButton has to be asked for before its base QAbstractButton, which would match
            // it too.
            CheckLabel(*label);
        } else if (const auto* button = qobject_cast<QPushButton*>(widget)) {
            CheckPushButton(*button);
        } else if (qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_GE(widget->width(), widget->sizeHint().width());
            EXPECT_GE(widget->height(), widget->sizeHint().height());
        } else if (const auto* combo = qobject_cast<QComboBox*>(widget)) {
            CheckComboBox(*combo);
        } else {
            continue;
        }
        const QWidget* parent = widget->parentWidget();
        // A child's geometry is in its parent's coordinates, a window's in those of the screen. A
        // child at x 150 and 60 wide fails in a parent 200 wide.
        if (parent != nullptr && !widget->isWindow()) {
            EXPECT_TRUE(parent->rect().contains(widget->geometry()))
                << "outside its parent " << Describe(parent);
        }
    }
}

void SaveScreenshot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("KAVRO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget->grab().save(folder + u'/' + name)) << name.toStdString();
}

} // namespace kavro::test
