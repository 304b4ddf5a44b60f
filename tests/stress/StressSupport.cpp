// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/stress/StressSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <cfenv>

#include "common/Extended.h"

namespace stress {

// Steps the state by a fixed odd constant and returns a mixed copy of it. The addition wraps
// modulo 2^64, and because the step is odd the state takes all 2^64 values before it repeats. The
// sequence depends on the seed alone, so a failed run can be repeated from the seed in its
// message.
uint64_t Random::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Gives 0 to bound - 1 as the remainder of the next 64-bit value. The bound must be positive: zero
// would divide by zero, and a negative one would turn into a huge unsigned divisor.
int Random::below(int bound) {
    return static_cast<int>(next() % static_cast<uint64_t>(bound));
}

// Base 0 lets the prefix choose the notation: "16" and "0x10" give the same seed, while "020" is
// read as octal and gives it too. If the variable is unset or does not parse as a whole, the
// fallback is used.
uint64_t seedFromEnvironment(uint64_t fallback) {
    bool ok = false;
    const qulonglong seed = qEnvironmentVariable("STRESS_SEED").toULongLong(&ok, 0);
    return ok ? seed : fallback;
}

namespace {

// Pieces of text, each a whole character or more (no piece splits a
// surrogate pair).
const QStringList kLetters = {"a", "k", "x", "e", "E", "F", "f", "z", "O", "l", "I"};
// No entry here or in the other piece lists may be empty, because longText() repeats a piece until
// a length is reached and would never end with an empty one.
const QStringList kNonLatin = {
    "č", "š", "ř", "ž", "ý", "á", "í", "é", "ů", "ú", "ě", "ň", "Č", "Ř",   // Czech
    "α", "β", "π", "Σ", "Ω", "λ",                                        // Greek
    "数", "字", "中", "文", "一", "二",                                     // CJK
    "😀", "🔢", "👍🏽", "🇨🇿",                                              // emoji
    "０", "１", "９", "٣", "१", "²", "½",                                  // digits of other scripts
    "e\u0301", "\u00a0", "\u200b", "\u2028", "\u0085",                    // combining, odd blanks
    QString(QChar(0xfeff)),  // a byte-order mark (a UTF-8 literal would lose it)
};
// The null character is built from a QChar, since a string literal holding it would end there and
// give an empty text.
const QStringList kControls = {"\t", "\n", "\r", QString(QChar(0)), "\x1b", "\x7f", "\x01", "\b"};
const QStringList kPunctuation = {".", ",", "e", "E", "%s", "%1", "%n", "'", "\"", "\\", "_",
                                  "#", "0x", "e6", "1e6", ".5", "/", "*", "&", "<b>"};

// alphabetSize must not exceed the length of alphabet, as the index is not checked. The 22 in
// hexDigits() is 10 digits plus 6 lower-case and 6 upper-case letters.
QString digits(Random& random, int count, const char* alphabet, int alphabetSize) {
    QString text;
    for (int i = 0; i < count; ++i) text += QLatin1Char(alphabet[random.below(alphabetSize)]);
    return text;
}

QString decimalDigits(Random& random, int count) {
    return digits(random, count, "0123456789", 10);
}

QString hexDigits(Random& random, int count) {
    return digits(random, count, "0123456789abcdefABCDEF", 22);
}

// A number that mostly keeps the commands short, sometimes past their error
// limits, sometimes huge.
QString number(Random& random) {
    // Three of the eight cases give small numbers, so these come up most often. Cases 5 and 6 put
    // the digits together as text, because 30 decimal or 10 hexadecimal digits can exceed 32 bits.
    switch (random.below(8)) {
        case 0:
        case 1:
        case 2: return QString::number(random.between(0, 40));
        case 3: return QString::number(random.between(0, 1200));
        case 4: return QString::number(random.between(1000, 3000));
        case 5: return decimalDigits(random, random.between(1, 30));  // huge ones too
        case 6: return QStringLiteral("$") + hexDigits(random, random.between(1, 10));
        default: return QString(random.between(1, 6), QLatin1Char('0')) +
                        QString::number(random.between(0, 99));
    }
}

QString piece(Random& random) {
    switch (random.below(9)) {
        case 0: return QString(random.between(1, 4), QLatin1Char(' '));
        case 1: return random.pick(QStringList{"-", "+", "$", "--", "+-", "-$", "$$"});
        case 2:
        case 3: return number(random);
        case 4: return random.pick(kLetters);
        case 5:
        case 6: return random.pick(kNonLatin);
        case 7: return random.pick(kControls);
        default: return random.pick(kPunctuation);
    }
}

// A text of many hundreds to twenty thousand characters: one piece over and
// over, with a number before or after it now and then.
QString longText(Random& random) {
    // The piece is chosen once and then repeated whole, so the text may run past length by part of
    // a piece but never cuts one.
    const QString unit = piece(random);
    const int length = random.between(500, 20000);
    QString text;
    text.reserve(length + 40);
    while (text.size() < length) text += unit;
    if (random.percent(40)) text = number(random) + text;
    if (random.percent(40)) text += number(random);
    return text;
}

}  // namespace

QString randomNumberText(Random& random) {
    // Out of 20 equally likely values, 7 give a number-like text, 7 a mixture of pieces, 2 a blank
    // or bare-sign text and the last 4 a long text.
    const int kind = random.below(20);
    if (kind < 7) {
        // Number-like: blanks, a sign or "$", a number, perhaps a tail.
        QString text;
        if (random.percent(30)) text += QString(random.between(1, 3), QLatin1Char(' '));
        if (random.percent(40)) text += random.pick(QStringList{"-", "+", "$"});
        text += number(random);
        if (random.percent(40)) text += piece(random);
        return text;
    }
    if (kind < 14) {
        QString text;
        for (int n = random.between(1, 4); n > 0; --n) text += piece(random);
        return text;
    }
    if (kind < 16) {
        return random.pick(QStringList{"", " ", "   ", "-", "+", "$", "- ", " +"});
    }
    return longText(random);
}

// QuadsumStress puts the position in this list into its failure messages, so an entry inserted in
// the middle renumbers the later ones. Several entries sit on either side of 2^31 (2147483648,
// $80000000) and at 2^32 (4294967296, $100000000).
QStringList edgeNumberTexts() {
    const QString nul(QChar(0));
    return {
        "", " ", "-", "+", "$", "$$", "-$1", "+$1", "$-1", "$G",
        "0", "-0", "+0", "00", "1", "-1", "10", " 10", "10 ", "+10", "$A", "$a",
        "2147483647x", "2147483648", "2147483649", "-2147483647", "-2147483648",
        "$FFFFFFFF", "$80000000", "$7FFFFFFF ", "$100000000",
        "99999999999", "-99999999999", "4294967296", QString(300, QLatin1Char('9')),
        "1037", "1038", "1039", "2000",
        "1e6", "1.5", "1,5", "1 000", "\t10", "10\t", "10\n", "\n", "\r\n",
        nul, "10" + nul + "5", nul + "10",
        "１０", "٣", "π", "10č", "čšř", "😀", "10😀", "数字", "e\u0301", "\u00a010",
        "%s", "%1", "'", "''",
        QString(5000, QLatin1Char('0')) + "12",
        QString(5000, QLatin1Char(' ')) + "7",
        "7" + QString(5000, QLatin1Char(' ')),
        QString(3000, QChar(0x010D)),                   // 3000 times "č"
        QString("😀").repeated(4000),                    // 8000 UTF-16 units
        QString(32767, QLatin1Char('x')),                // the field's whole length
        QString(40000, QLatin1Char('-')),                // more than the field keeps
    };
}

// Predicts the field's content before anything is entered, so that a caller can judge the text
// first and compare the field afterwards. The limit counts UTF-16 units: with a maximum of 32767,
// 40000 hyphens keep the first 32767.
QString textAsKept(const QLineEdit* edit, const QString& text) {
    return text.left(edit->maxLength());
}

namespace {

// Tells whether a text may be entered key by key; control and format characters and line
// separators are left to pasting. Surrogates are passed over before the isPrint() test, which is
// false for either half and would otherwise rule out every emoji. An empty text counts as
// typeable.
bool typeable(const QString& text) {
    if (text.size() > 60) return false;
    for (const QChar c : text) {
        if (c.isHighSurrogate() || c.isLowSurrogate()) continue;
        if (!c.isPrint() || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line) {
            return false;
        }
    }
    return true;
}

// The key code is 0 and the event carries only its text, so characters without a key of their own
// can be entered too. sendEvent() returns after the field has handled the event, which lets the
// events live on the stack.
void pressKey(QLineEdit* edit, const QString& characters) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, characters);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, characters);
    QApplication::sendEvent(edit, &release);
}

}  // namespace

// Ctrl+A selects the earlier content, so that Delete or the paste replaces it instead of adding to
// it. The 60 percent draw is made only for typeable texts; the others are always pasted.
Entry enterText(QLineEdit* edit, const QString& text, Random& random) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (typeable(text) && random.percent(60)) {
        QTest::keyClick(edit, Qt::Key_Delete);
        // One key press per character; a surrogate pair is one character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
            pressKey(edit, text.mid(i, length));
            // The loop's own increment covers one unit, so only the second half of a pair is
            // skipped here. For "10😀", four units long, the presses start at 0, 1 and 2, and the
            // loop then ends.
            i += length - 1;
        }
        return Entry::Typed;
    }
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    return Entry::Pasted;
}

QString printable(const QString& text) {
    QString shown;
    for (const QChar c : text.left(60)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            shown += c;
        } else {
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    if (text.size() > 60) shown += QStringLiteral("... (%1 characters)").arg(text.size());
    return shown;
}

FloatingPointState floatingPointState() {
    FloatingPointState state;
    state.defaultRounding = ext::hasDefaultRounding();
    state.raisedFlags = std::fetestexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
    // FNSTENV stores the x87 environment and then masks every exception;
    // FLDENV puts it back as it was.
    struct {
        // FNSTENV writes 28 bytes in this layout: six 16-bit words and four 32-bit ones. A smaller
        // struct would let it overwrite the neighbouring stack.
        uint16_t control, unused1, status, unused2, tags, unused3;
        uint32_t pointers[4];
    } env;
    // The operand is "+m" because the first instruction writes the struct and the second reads it
    // back.
    asm volatile("fnstenv %0\n\tfldenv %0" : "+m"(env));
    state.x87Control = env.control;
    state.x87Status = env.status;
    state.x87Tags = env.tags;
    asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
#endif
    return state;
}

// Checks only the settings, not the exception flags, which ordinary inexact arithmetic raises; it
// therefore suits checks in the middle of a run. An empty result means no departure, and each part
// starts with a blank so that callers can append it directly to a label.
QString controlDeparture(const FloatingPointState& state) {
    QString departure;
    if (!state.defaultRounding) departure += QStringLiteral(" rounding not to nearest, or flushing to zero");
#if defined(__x86_64__) || defined(__i386__)
    if (state.x87Control != 0x037f) {
        departure += QStringLiteral(" x87 control word %1").arg(state.x87Control, 4, 16);
    }
    // The low six bits are the sticky exception flags and are masked out: 0x1fa0, with the inexact
    // flag raised, still passes as 0x1f80.
    if ((state.mxcsr & ~0x3fu) != 0x1f80) {
        departure += QStringLiteral(" MXCSR control %1").arg(state.mxcsr & ~0x3fu, 4, 16);
    }
#endif
    return departure;
}

// The stricter check, for a state that must be as good as freshly set up: besides the settings, no
// flag may be raised and no x87 register in use. The status mask 0x38ff leaves out the condition
// codes, which comparisons change.
QString environmentDeparture(const FloatingPointState& state) {
    QString departure = controlDeparture(state);
#if defined(__x86_64__) || defined(__i386__)
    // Exception flags, stack fault and error summary, and the stack top.
    if ((state.x87Status & 0x38ff) != 0) {
        departure += QStringLiteral(" x87 status word %1").arg(state.x87Status, 4, 16);
    }
    // Each of the eight registers has a two-bit tag, and 11 means empty, so 0xffff is an empty
    // stack.
    if (state.x87Tags != 0xffff) {
        departure += QStringLiteral(" x87 registers in use (tags %1)").arg(state.x87Tags, 4, 16);
    }
    if ((state.mxcsr & 0x3fu) != 0) {
        departure += QStringLiteral(" MXCSR flags %1").arg(state.mxcsr & 0x3fu, 2, 16);
    }
#endif
    // Stands outside the processor condition, so raised flags are also reported where there is no
    // x87 or MXCSR state.
    if (state.raisedFlags != 0) {
        departure += QStringLiteral(" fetestexcept %1").arg(state.raisedFlags, 2, 16);
    }
    return departure;
}

}  // namespace stress
