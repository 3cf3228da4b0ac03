// Texts of the language files show as they stand: a label never renders
// them as HTML (no bold, no image loaded from a path), a tool tip shows its
// markup literally, and the programs' message boxes do the same.

#include "ModalSeam.h"
#include "PlainTexts.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace kavro {
namespace {

const QString kMarkup = QStringLiteral("<b>Start</b><img src=\"/etc/kavro-test.png\">");

TEST(PlainTextsTest, LanguageTextsShowAsTheyStand) {
    InstallPlainTexts();
    InstallPlainTexts(); // once is enough; a second call changes nothing
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(kMarkup, &window);
    auto* own = new QLabel(QStringLiteral("<b>own</b>"), &window);
    AllowRichText(own);
    layout->addWidget(label);
    layout->addWidget(own);
    window.setToolTip(QStringLiteral("<b>tip</b>\nsecond line"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), kMarkup);
    EXPECT_EQ(own->textFormat(), Qt::AutoText);
    // The tool tip, shown as rich text, reads as the text itself.
    QTextDocument tip;
    tip.setHtml(window.toolTip());
    EXPECT_EQ(tip.toPlainText(), QStringLiteral("<b>tip</b>\nsecond line"));
    const QString escaped = window.toolTip();
    window.setToolTip(window.toolTip()); // escaped once, not twice
    EXPECT_EQ(window.toolTip(), escaped);
}

TEST(PlainTextsTest, AMessageBoxShowsItsTextAsItStands) {
    Qt::TextFormat seen = Qt::AutoText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->textFormat();
            box->accept();
        }
    });
    poll.start(10);
    AskMessage(nullptr, kMarkup, QStringLiteral("Kavro 2"), MessageButtons::Ok,
               MessageIcon::Information);
    EXPECT_EQ(seen, Qt::PlainText);
}

} // namespace
} // namespace kavro
