/*
 * Asks Qt what it would really draw for each family in turn.
 */
#include "Fonts.h"

#include <QFontInfo>

QFont FontOfPixelSize(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    for (qsizetype first = 0; first < families.size(); ++first) {
        // The later families stay listed behind the one under test, as fallbacks for glyphs it
        // lacks.
        font.setFamilies(families.mid(first));
        const QFontInfo drawn(font);
        if (drawn.family() == families[first] && drawn.pixelSize() == pixelSize)
            return font;
    }
    font.setFamilies(families);
    return font;
}
