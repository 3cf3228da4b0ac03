#pragma once

class QLabel;

namespace kavro {

// Texts of the language files are shown as they stand, never as HTML: every
// label shows plain text (a label of the program's own markup opts out with
// AllowRichText), and a tool tip that would be taken for HTML is shown
// literally. Installed once on the application by each program.
void InstallPlainTexts();

// For a label whose text the program itself marks up.
void AllowRichText(QLabel* label);

} // namespace kavro
