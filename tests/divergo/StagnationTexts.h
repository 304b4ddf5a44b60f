// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a stagnation run must show, as the pure computation gives it: the
// two texts of each of its reports and of its end. Shared by the window
// tests and the stress tests of divergo.

#include <QString>

#include <utility>
#include <vector>

#include "divergo/HarmonicSums.h"

namespace divergo_texts {

using Shown = std::pair<QString, QString>;  // EditSecteno, EditSoucet

struct RunTexts {
    std::vector<Shown> reports;
    Shown last;
};

inline Shown textsOf(const divergo::StagnationState& s) {
    return {QString::fromStdString(divergo::StagnationTermsText(s)),
            QString::fromStdString(divergo::StagnationSumText(s))};
}

// Computed once; every run shows the same texts.
inline const RunTexts& expectedRun() {
    static const RunTexts texts = [] {
        RunTexts run;
        const divergo::StagnationState last = divergo::StagnationRun(
            [&run](const divergo::StagnationState& s) { run.reports.push_back(textsOf(s)); });
        run.last = textsOf(last);
        return run;
    }();
    return texts;
}

}  // namespace divergo_texts
