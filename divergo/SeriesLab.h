// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of divergo: on the left the comparison of the two orders of
// summation, on the right the single-precision stagnation run.

#include <QWidget>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace divergo {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, in the order of the window's layout. Each carries its
    // name as objectName. The window owns them.
    QPushButton* Button1;
    QLineEdit* EditSecteno;
    QLineEdit* EditZleva;
    QLabel* Label1;
    QLineEdit* EditZprava;
    QLabel* Label3;
    QPushButton* Button2;
    QLabel* Label4;
    QLineEdit* EditN;
    QLabel* Label2;
    QLabel* Label5;
    QLineEdit* EditSoucet;

public slots:
    // Button1: adds the harmonic series in single precision until the sum
    // stops changing, showing the progress every 10000 terms and letting the
    // event loop run at each report.
    void Konvergence();
    // Button2: reads N from EditN and shows the N-term sums from the first
    // term on and from the last term back.
    void Komutativita();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Stagnation runs under way, nested ones included (a click on Button1
    // handled at a report starts another run inside the first).
    int runningRuns_ = 0;
    // The window was closed during a run: it closes, and so ends the
    // program, once the outermost run has finished.
    bool closePending_ = false;
};

}  // namespace divergo
