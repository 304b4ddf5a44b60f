// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of quadsum: the four series as formula pictures, one row per
// series with the field of its sum and the field of its estimate of pi, the
// field of pi itself, the field of k and the buttons "Výpočet" and "Konec".

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/TransparentImage.h"

namespace quadsum {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, in the order of the window's layout; each carries its
    // name as objectName. The window owns them.
    QLabel* Label1;
    QLineEdit* EditK;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button3;
    QLineEdit* Edit3;
    QLabel* Label41;
    QLineEdit* EditPi;
    QLineEdit* Edit4;
    platform::TransparentImage* Image1;
    platform::TransparentImage* Image2;
    platform::TransparentImage* Image3;
    platform::TransparentImage* Image4;
    platform::TransparentImage* Image5;
    platform::TransparentImage* Image6;
    platform::TransparentImage* Image7;
    platform::TransparentImage* Image8;
    QLineEdit* EditS1;
    QLineEdit* EditS2;
    QLineEdit* EditS3;
    QLineEdit* EditS4;
    QPushButton* Button1;

public slots:
    // "Výpočet": reads k from EditK and fills the nine result fields, each
    // as soon as its value exists. An error propagates to the caller after
    // the fields set so far (the button runs it through the default error
    // handler).
    void Sumy();
    // "Konec": closes the window, which ends the program.
    void Finish();

private:
    // Accessible names and descriptions: each field after what it shows,
    // each picture with its formula as text.
    void describeForScreenReaders();
};

}  // namespace quadsum
