// SPDX-License-Identifier: GPL-3.0-or-later
// The choice of the kernel at run time, among the entries of the kernel
// files (RegisteredKernels).

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/Extended.h"
#include "common/fastsum/Kernels.h"

namespace fastsum {
namespace {

using kernels::KernelEntry;

// The entry of each registered kernel this processor runs, one per name:
// of the entries sharing a name, the one of the highest rank. A Kernel's id
// is its place here.
const std::vector<const KernelEntry*>& runnable() {
    static const std::vector<const KernelEntry*> found = [] {
        std::vector<const KernelEntry*> entries;
        for (const KernelEntry* entry : kernels::RegisteredKernels()) {
            if (entry->rank() < 0) continue;
            const auto same = std::find_if(entries.begin(), entries.end(), [&](const KernelEntry* e) {
                return std::strcmp(e->name, entry->name) == 0;
            });
            if (same == entries.end()) {
                entries.push_back(entry);
            } else if (entry->rank() > (*same)->rank()) {
                *same = entry;
            }
        }
        return entries;
    }();
    return found;
}

const KernelEntry* entryOf(Kernel kernel) {
    const auto& entries = runnable();
    return kernel.id() >= 0 && kernel.id() < static_cast<int>(entries.size()) ? entries[kernel.id()] : nullptr;
}

// The runnable block kernel of the highest rank.
Kernel fastest() {
    const auto& entries = runnable();
    int best = -1;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        if (best < 0 || entries[i]->rank() > entries[best]->rank()) best = i;
    }
    return best < 0 ? Kernel::Plain : Kernel(best);
}

// What Automatic means: the fastest kernel this processor has, unless the
// environment names another one it runs, or a program chose one with
// SetAutomaticKernel.
Kernel& automaticChoice() {
    static Kernel chosen = [] {
        if (const char* name = std::getenv("NL_FASTSUM_KERNEL")) {
            const std::optional<Kernel> named = KernelNamed(name);
            if (named && *named != Kernel::Automatic) return *named;
        }
        return fastest();
    }();
    return chosen;
}

}  // namespace

std::vector<Kernel> BlockKernels() {
    std::vector<Kernel> list;
    for (int i = 0; i < static_cast<int>(runnable().size()); ++i) list.push_back(Kernel(i));
    return list;
}

std::optional<Kernel> KernelNamed(std::string_view name) {
    if (name == KernelName(Kernel::Automatic)) return Kernel::Automatic;
    if (name == KernelName(Kernel::Plain)) return Kernel::Plain;
    for (const Kernel kernel : BlockKernels()) {
        if (name == KernelName(kernel)) return kernel;
    }
    return std::nullopt;
}

bool KernelKnown(std::string_view name) {
    if (name == KernelName(Kernel::Automatic) || name == KernelName(Kernel::Plain)) return true;
    const auto all = kernels::RegisteredKernels();
    return std::any_of(all.begin(), all.end(), [&](const KernelEntry* entry) { return name == entry->name; });
}

const char* KernelName(Kernel kernel) {
    if (kernel == Kernel::Automatic) return "automatic";
    if (kernel == Kernel::Plain) return "plain";
    const KernelEntry* entry = entryOf(kernel);
    return entry != nullptr ? entry->name : "?";
}

bool SetAutomaticKernel(const char* name) {
    const std::optional<Kernel> named = KernelNamed(name);
    if (!named || *named == Kernel::Automatic) return false;
    automaticChoice() = *named;
    return true;
}

Kernel ResolvedKernel(Kernel requested) { return requested == Kernel::Automatic ? automaticChoice() : requested; }

bool KernelFused(Kernel kernel) {
    const KernelEntry* entry = entryOf(ResolvedKernel(kernel));
    return entry != nullptr && entry->fused;
}

bool PrefersQuotients(Kernel requested) {
    const KernelEntry* entry = entryOf(ResolvedKernel(requested));
    return entry != nullptr && !entry->fused;
}

// Plain, and every kernel where the floating-point environment is not at its
// default (each step's proof assumes rounding to nearest with gradual
// underflow), have no block functions.
BlockFunction BlockFunctionFor(Kernel requested) {
    const KernelEntry* entry = entryOf(ResolvedKernel(requested));
    return entry != nullptr && ext::hasDefaultRounding() ? entry->blocks : nullptr;
}

PairedBlockFunction PairedBlockFunctionFor(Kernel requested) {
    const KernelEntry* entry = entryOf(ResolvedKernel(requested));
    return entry != nullptr && ext::hasDefaultRounding() ? entry->paired : nullptr;
}

}  // namespace fastsum
