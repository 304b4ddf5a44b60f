// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five text forms in which the programs show numbers and read typed
// integers. The texts are part of what the programs teach, so each form is
// exact to the last character.
//
// Only FormatGeneral depends on a setting: the decimal separator, given, or
// else the process-wide one, "." until the application sets the user's own.

#include <cstdint>
#include <string>

#include "common/Extended.h"

// At most 15 significant digits, the shortest form; fixed notation for
// rounded magnitudes from 0.0001 below 10^15, exponent notation otherwise.
std::string FormatGeneral(ext::Extended value);
// The same with `separator` as the decimal separator.
std::string FormatGeneral(ext::Extended value, char separator);

// Exactly `decimals` decimals after a ".", padded on the left with blanks to
// at least `width` characters (width capped at 255, decimals at 216).
std::string FormatFixed(ext::Extended value, int32_t width, int32_t decimals);

// Plain decimal digits with a leading "-" for a negative value.
std::string FormatInteger(int32_t value);

// Reads a decimal (or "$"-hexadecimal) integer. Never fails: errorPos is 0
// when the whole text was read, otherwise the 1-based position of the
// offending character (or past the end).
int32_t ParseIntLenient(const std::string& text, int32_t& errorPos);

// As ParseIntLenient, but a text that is not read to the end raises
// EConvertError "'<text>' is not a valid integer value".
int32_t ParseIntStrict(const std::string& text);

// The process-wide decimal separator used by FormatGeneral.
void SetDecimalSeparator(char separator);
char GetDecimalSeparator();
