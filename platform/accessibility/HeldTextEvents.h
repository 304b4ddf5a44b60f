// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text events held back from assistive technology: those of the fields a
// QuietFields scope holds, and the caret and selection changes of an edit
// field while it takes the focus.

namespace platform::accessibility {

// Has every edit field that takes the focus reported as focused before its
// caret and selection changes. Needs the application object; installing it
// again, or before the application object exists, does nothing.
void reportFocusBeforeCaret();

}  // namespace platform::accessibility
