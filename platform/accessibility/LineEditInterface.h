// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface of an edit field that gives its text as one run of text
// attributes (see LineEditInterface.cpp for the Qt fault it works around).

class QAccessibleInterface;
class QLineEdit;

namespace platform::accessibility {

// A new interface for `edit`, owned by Qt's accessibility cache as every
// interface a factory hands out is.
QAccessibleInterface* newLineEditInterface(QLineEdit* edit);

}  // namespace platform::accessibility
