// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every picture the programs draw themselves (the formula pictures of
// eulerlim and quadsum at device pixel ratios 1 and 2, and the plot bitmap
// after "Graf") and prints one line per picture: its name, its size and the
// SHA-256 of its pixels. Run under different font configurations, the lines
// must be the same.
//   picture_dump            the lines on standard output
//   picture_dump DIR        also writes each picture to DIR/<name>.png
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "eulerlim/FormulaPicture.h"
#include "eulerlim/Graph2d.h"
#include "eulerlim/Unit1.h"
#include "quadsum/FormulaPictures.h"

namespace {

// The pixels row by row, without the padding at the end of each row.
QByteArray pixelHash(const QImage& image) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const qsizetype rowBytes = static_cast<qsizetype>(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes));
    }
    return hash.result().toHex();
}

// The plot window's bitmap after the graph command.
QImage graphBitmap() {
    eulerlim::TForm1 form;
    eulerlim::TDraw2D plot;
    eulerlim::Draw2D = &plot;
    form.Button1Click();
    QImage bitmap = plot.Image1->bitmap().copy();
    eulerlim::Draw2D = nullptr;
    return bitmap;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!dir.isEmpty()) QDir().mkpath(dir);

    std::vector<std::pair<QString, std::function<QImage(qreal)>>> formulas = {
        {"eulerlim-formula", eulerlim::FormulaPicture},
        {"quadsum-series1", quadsum::Series1Picture},
        {"quadsum-series2", quadsum::Series2Picture},
        {"quadsum-series3", quadsum::Series3Picture},
        {"quadsum-series4", quadsum::Series4Picture},
        {"quadsum-4s", quadsum::FourSPicture},
        {"quadsum-sqrt", quadsum::SquareRootPicture},
        {"quadsum-cbrt", quadsum::CubeRootPicture},
    };
    std::vector<std::pair<QString, QImage>> pictures;
    for (const auto& [name, draw] : formulas) {
        pictures.emplace_back(name + "@1x", draw(1));
        pictures.emplace_back(name + "@2x", draw(2));
    }
    pictures.emplace_back("eulerlim-graph", graphBitmap());

    QTextStream out(stdout);
    bool ok = true;
    for (const auto& [name, image] : pictures) {
        if (image.isNull()) ok = false;
        out << name << ' ' << image.width() << 'x' << image.height() << ' ' << pixelHash(image)
            << '\n';
        if (!dir.isEmpty()) image.save(dir + '/' + name + ".png");
    }
    return ok ? 0 : 1;
}
