// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window stress tests share: a reproducible random source, the
// random texts a user might type or paste into a number field, the ways of
// putting them there, and a look at the floating-point units after a command.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QLineEdit;

namespace stress {

// A small fixed-seed generator (splitmix64), the same sequence on every
// machine and library, so that a failing case can be replayed by its number.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, bound).
    int below(int bound);
    // Uniform in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }
    template <class Container>
    const auto& pick(const Container& items) {
        return items[below(static_cast<int>(std::size(items)))];
    }

private:
    uint64_t state_;
};

// The seed of a stress run: STRESS_SEED from the environment, or `fallback`.
uint64_t seedFromEnvironment(uint64_t fallback);

// A random text for a field that takes an integer: small numbers with blanks,
// signs and "$", letters, huge numbers, texts of thousands of characters,
// Czech, Greek, CJK and emoji, and control characters (tab, NUL, newline,
// escape), in random combinations. Never holds a lone surrogate, which the
// field's UTF-8 conversion could not carry.
QString randomNumberText(Random& random);

// Texts that every stress run tries first: the edges of the readers and of
// the field itself.
QStringList edgeNumberTexts();

// The field's text after `text` went in: a line edit keeps at most
// maxLength() characters.
QString textAsKept(const QLineEdit* edit, const QString& text);

// How a text gets into a field, as a user would put it there.
enum class Entry {
    Typed,   // the old text selected and deleted, then one key press per character
    Pasted,  // the old text selected, the clipboard pasted over it
};

// Puts `text` into the field: typed when it consists of printable characters
// and is short, otherwise (or when `random` says so) pasted.
Entry enterText(QLineEdit* edit, const QString& text, Random& random);

// The text with its control characters and everything beyond printable ASCII
// written as escapes, cut to a readable length: for failure messages.
QString printable(const QString& text);

// The state of the floating-point units.
struct FloatingPointState {
    bool defaultRounding = false;  // ext::hasDefaultRounding()
    // The x87 and SSE registers, read on x86 only.
    uint16_t x87Control = 0;
    uint16_t x87Status = 0;
    uint16_t x87Tags = 0;
    uint32_t mxcsr = 0;
    int raisedFlags = 0;  // fetestexcept(FE_ALL_EXCEPT)
};

FloatingPointState floatingPointState();

// "" when the units are in the programs' environment with no flag raised:
// rounding to nearest without flushing to zero and, on x86, x87 control
// word 0x037F (all exceptions masked, 64-bit significand, round to nearest),
// no x87 exception, stack-fault or error-summary flag, an empty x87 register
// stack, MXCSR 0x1F80 (all masked, round to nearest, no flush-to-zero, no
// flag). Otherwise a description of what differs.
QString environmentDeparture(const FloatingPointState& state);

// As above for the control settings alone (rounding, precision, masks); the
// flags are left aside, since any ordinary arithmetic raises "inexact".
QString controlDeparture(const FloatingPointState& state);

}  // namespace stress
