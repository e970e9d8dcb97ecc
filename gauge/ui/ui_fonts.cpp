/*
 * Builds the two fonts the windows use at a given pixel size. Each gets an ordered family list, so
 * Qt falls back to a later family when an earlier one is not installed.
 */
#include "ui_fonts.h"

#include <QStringList>

namespace gauge::ui {

QFont LedFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("DSEG7 Classic"), QStringLiteral("Monospace")});
    font.setPixelSize(pixelSize);
    return font;
}

QFont SongFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("新宋体"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace gauge::ui
