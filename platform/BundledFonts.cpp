// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BundledFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QtEndian>
#include <QtGlobal>

#include <cstdint>

namespace platform::fonts {

namespace {

// The font files of the resources (see platform/CMakeLists.txt) and the
// family each is registered under.
struct Bundled {
    const char* resource;
    const QString& family;
};
const Bundled kBundled[] = {
    {":/numlessons/fonts/DejaVuSerif.ttf", kSerifFamily},
    {":/numlessons/fonts/DejaVuSerif-Italic.ttf", kSerifFamily},
    {":/numlessons/fonts/DejaVuSans.ttf", kSansFamily},
    {":/numlessons/fonts/DejaVuSans-Bold.ttf", kSansFamily},
};

// Big-endian fields of an sfnt file.
uint16_t u16(const QByteArray& data, qsizetype at) {
    return qFromBigEndian<uint16_t>(data.constData() + at);
}
uint32_t u32(const QByteArray& data, qsizetype at) {
    return qFromBigEndian<uint32_t>(data.constData() + at);
}
void put16(QByteArray& data, qsizetype at, uint16_t v) { qToBigEndian(v, data.data() + at); }
void put32(QByteArray& data, qsizetype at, uint32_t v) { qToBigEndian(v, data.data() + at); }

// The sum of a table's big-endian 32-bit words, the last one padded with
// zeros: the checksum of its table record.
uint32_t tableChecksum(const QByteArray& table) {
    uint32_t sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (qsizetype j = 0; j < 4; ++j) {
            word <<= 8;
            if (i + j < table.size()) word |= static_cast<uint8_t>(table[i + j]);
        }
        sum += word;
    }
    return sum;
}

// Name strings are UTF-16 big-endian, except those of the Macintosh
// platform (1), which are single bytes (Roman; the names rewritten here are
// ASCII).
bool isUtf16(uint16_t platformId) { return platformId != 1; }

QString decode(const QByteArray& bytes, uint16_t platformId) {
    if (!isUtf16(platformId)) return QString::fromLatin1(bytes);
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        s.append(QChar(static_cast<char16_t>(u16(bytes, i))));
    }
    return s;
}

QByteArray encode(const QString& s, uint16_t platformId) {
    if (!isUtf16(platformId)) return s.toLatin1();
    QByteArray bytes(2 * s.size(), '\0');
    for (qsizetype i = 0; i < s.size(); ++i) put16(bytes, 2 * i, s[i].unicode());
    return bytes;
}

// The names that carry the family: family (1), unique identifier (3), full
// name (4), PostScript name (6), typographic family (16), compatible full
// name (18), WWS family (21).
bool carriesFamily(uint16_t nameId) {
    switch (nameId) {
    case 1: case 3: case 4: case 6: case 16: case 18: case 21: return true;
    default: return false;
    }
}

QFont face(const QString& family, int pixelSize, QFont::StyleHint hint) {
    load();
    QFont font(family);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    // Light (vertical) hinting, the usual desktop setting, at every scale
    // and under every font configuration; greyscale antialiasing, since a
    // picture cannot know the order of a screen's subpixels.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

}  // namespace

QByteArray renamed(const QByteArray& font, const QString& family) {
    // The table directory: 12 bytes of header, 16 bytes a table.
    if (font.size() < 12) return {};
    const uint16_t tableCount = u16(font, 4);
    if (font.size() < 12 + 16 * qsizetype{tableCount}) return {};
    qsizetype record = -1;
    for (qsizetype i = 0; i < tableCount; ++i) {
        if (font.mid(12 + 16 * i, 4) == "name") record = 12 + 16 * i;
    }
    if (record < 0) return {};
    const qsizetype start = u32(font, record + 8);
    const qsizetype length = u32(font, record + 12);
    if (start + length > font.size() || length < 6) return {};
    const QByteArray name = font.mid(start, length);

    // The name table, format 0: a header, 12-byte name records and the
    // strings they point into.
    const uint16_t count = u16(name, 2);
    const qsizetype strings = u16(name, 4);
    if (u16(name, 0) != 0 || 6 + 12 * qsizetype{count} > length || strings > length) return {};

    QString oldFamily;
    for (qsizetype i = 0; i < count && oldFamily.isEmpty(); ++i) {
        const qsizetype r = 6 + 12 * i;
        if (u16(name, r + 6) != 1) continue;
        const qsizetype at = strings + u16(name, r + 10), size = u16(name, r + 8);
        if (at + size > length) return {};
        oldFamily = decode(name.mid(at, size), u16(name, r));
    }
    if (oldFamily.isEmpty()) return {};
    const QString oldCompact = QString(oldFamily).remove(u' ');
    const QString newCompact = QString(family).remove(u' ');

    // The new table: the same records in the same order, each string of
    // its own, the family's names rewritten.
    QByteArray table(6 + 12 * qsizetype{count}, '\0');
    put16(table, 2, count);
    put16(table, 4, static_cast<uint16_t>(table.size()));
    QByteArray pool;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * i;
        const uint16_t platformId = u16(name, r);
        const qsizetype at = strings + u16(name, r + 10), size = u16(name, r + 8);
        if (at + size > length) return {};
        QByteArray bytes = name.mid(at, size);
        if (carriesFamily(u16(name, r + 6))) {
            QString s = decode(bytes, platformId);
            if (s.startsWith(oldFamily)) {
                s.replace(0, oldFamily.size(), family);
            } else if (s.startsWith(oldCompact)) {
                s.replace(0, oldCompact.size(), newCompact);
            }
            bytes = encode(s, platformId);
        }
        if (pool.size() + bytes.size() > 0xFFFF) return {};
        table.replace(r, 8, name.mid(r, 8));  // platform, encoding, language, name
        put16(table, r + 8, static_cast<uint16_t>(bytes.size()));
        put16(table, r + 10, static_cast<uint16_t>(pool.size()));
        pool += bytes;
    }
    table += pool;

    // The new table goes at the end of the file, on a 4-byte boundary; the
    // old one stays where it was, no longer pointed to.
    QByteArray out = font;
    out.append((4 - out.size() % 4) % 4, '\0');
    put32(out, record + 4, tableChecksum(table));
    put32(out, record + 8, static_cast<uint32_t>(out.size()));
    put32(out, record + 12, static_cast<uint32_t>(table.size()));
    out += table;
    out.append((4 - out.size() % 4) % 4, '\0');
    return out;
}

bool load() {
    static const bool loaded = [] {
        bool ok = true;
        for (const Bundled& b : kBundled) {
            QFile file(QString::fromLatin1(b.resource));
            const QByteArray data =
                file.open(QIODevice::ReadOnly) ? renamed(file.readAll(), b.family) : QByteArray();
            const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
            if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(b.family)) {
                qWarning("The built-in font %s could not be registered; pictures use the "
                         "machine's fonts instead.", b.resource);
                ok = false;
            }
        }
        return ok;
    }();
    return loaded;
}

QFont serif(int pixelSize, bool italic) {
    QFont font = face(kSerifFamily, pixelSize, QFont::Serif);
    font.setItalic(italic);
    return font;
}

QFont sans(int pixelSize, bool bold) {
    QFont font = face(kSansFamily, pixelSize, QFont::SansSerif);
    font.setBold(bold);
    return font;
}

}  // namespace platform::fonts
