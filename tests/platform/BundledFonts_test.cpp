// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the programs bring: registered under their own family names, the
// faces of the pictures resolve to them and to nothing of the machine, and
// the renaming changes the names and nothing else.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>

#include "platform/BundledFonts.h"

namespace {

namespace fonts = platform::fonts;

QByteArray resource(const char* name) {
    QFile file(QStringLiteral(":/numlessons/fonts/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(BundledFonts, TheFacesOfThePicturesAreTheBundledOnes) {
    ASSERT_TRUE(fonts::load());
    const struct {
        QFont font;
        QString family;
        QString style;
    } faces[] = {
        {fonts::serif(16), fonts::kSerifFamily, "Book"},
        {fonts::serif(11, true), fonts::kSerifFamily, "Italic"},  // the real italic, not slanted
        {fonts::sans(11), fonts::kSansFamily, "Book"},
    };
    for (const auto& f : faces) {
        const QFontInfo info(f.font);
        EXPECT_EQ(info.family(), f.family);
        EXPECT_EQ(info.styleName(), f.style) << f.family.toStdString();
        EXPECT_EQ(info.pixelSize(), f.font.pixelSize());
        EXPECT_EQ(f.font.hintingPreference(), QFont::PreferVerticalHinting);
    }
}

// Every character the pictures write is in its font, so that none is taken
// from a font of the machine.
TEST(BundledFonts, HoldEveryCharacterThePicturesWrite) {
    const struct {
        QFont font;
        QString text;
    } uses[] = {
        // Formulas and the label beside them: digits, operators, relations,
        // the limit's arrow and infinity, the thin space of the grouped digits.
        {fonts::serif(16), QStringLiteral("0123456789lim()+=\u2212\u00b7\u2192\u221e\u2248,.\u2009 \u03c0")},
        {fonts::serif(16, true), QStringLiteral("enks")},
        // The plot's labels: FormatInteger's digits and sign, the power label.
        {fonts::sans(11), QStringLiteral("0123456789-*")},
    };
    for (const auto& use : uses) {
        const QRawFont raw = QRawFont::fromFont(use.font);
        ASSERT_TRUE(raw.isValid());
        for (const QChar c : use.text) {
            EXPECT_TRUE(raw.supportsCharacter(c))
                << use.font.family().toStdString() << " lacks U+" << std::hex << int{c.unicode()};
        }
    }
}

TEST(BundledFonts, RenamingChangesTheNamesAndNothingElse) {
    const struct {
        const char* file;
        QString oldFamily;
        QString style;
    } files[] = {
        {"DejaVuSerif.ttf", "DejaVu Serif", "Book"},
        {"DejaVuSerif-Italic.ttf", "DejaVu Serif", "Italic"},
        {"DejaVuSans.ttf", "DejaVu Sans", "Book"},
        {"DejaVuSans-Bold.ttf", "DejaVu Sans", "Bold"},
    };
    const QString text = QStringLiteral("s = 2,718 281 828 \u2248 \u221e *10");
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const QByteArray original = resource(f.file);
        ASSERT_FALSE(original.isEmpty());
        const QByteArray renamed = fonts::renamed(original, QStringLiteral("Test Renamed"));
        ASSERT_FALSE(renamed.isEmpty());
        EXPECT_EQ(renamed.size() % 4, 0);

        const QRawFont before(original, 16), after(renamed, 16);
        ASSERT_TRUE(before.isValid() && after.isValid());
        EXPECT_EQ(before.familyName(), f.oldFamily);
        EXPECT_EQ(after.familyName(), QStringLiteral("Test Renamed"));
        EXPECT_EQ(after.styleName(), f.style);
        // The same glyphs with the same advances and outlines.
        const QList<quint32> glyphs = before.glyphIndexesForString(text);
        ASSERT_EQ(after.glyphIndexesForString(text), glyphs);
        const QList<QPointF> advances = before.advancesForGlyphIndexes(glyphs);
        EXPECT_EQ(after.advancesForGlyphIndexes(glyphs), advances);
        for (const quint32 g : glyphs) {
            EXPECT_EQ(after.pathForGlyph(g), before.pathForGlyph(g)) << "glyph " << g;
        }
    }
}

TEST(BundledFonts, RenamingRefusesWhatIsNoFontFile) {
    const QByteArray font = resource("DejaVuSans.ttf");
    ASSERT_GT(font.size(), 1000);
    QByteArray noNameTable = font;
    for (qsizetype at = noNameTable.indexOf("name"); at >= 0; at = noNameTable.indexOf("name", at + 1)) {
        if (at >= 12 && at < 12 + 16 * 64 && (at - 12) % 16 == 0) noNameTable.replace(at, 4, "xxxx");
    }
    const QByteArray cases[] = {
        {},                          // nothing
        QByteArray("OTTO\0\0", 6),   // a header cut short
        font.left(200),              // a directory pointing past the end
        noNameTable,                 // no name table
    };
    for (const QByteArray& data : cases) {
        EXPECT_TRUE(fonts::renamed(data, QStringLiteral("Test Renamed")).isEmpty()) << data.size();
    }
}

}  // namespace
