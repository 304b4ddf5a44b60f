// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three renderings of an explanation (common/ExactValue.h) that every
// front end shows: the windows' tooltips, panels and accessible
// descriptions, and the web pages' the same.

#include <string>

#include "common/ExactValue.h"

namespace exact {

struct ExplanationTexts {
    std::string text;       // tooltip and panel: the fields, the first 60 digits, ... (no last line break)
    std::string full;       // every digit, for copying
    std::string shortText;  // the accessible description
};

// The three texts of `e`, every number in them with `separator`.
ExplanationTexts RenderExplanation(const Explanation& e, char separator);

}  // namespace exact
