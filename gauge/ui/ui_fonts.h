#pragma once
// The fonts the windows ask for by name, with fallbacks where the named font is rarely
// installed.

#include <QFont>

namespace gauge::ui {

// The seven-segment face of the LED display.
QFont LedFont(int pixelSize);
// "新宋体", or a CJK face that shows the same characters where it is missing.
QFont SongFont(int pixelSize);

} // namespace gauge::ui
