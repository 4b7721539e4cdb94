/*
 * Compares prints of reports with reference PNGs kept under the fixtures folder. expectPagesMatch
 * writes the document to a PDF once, then for each page checks both the preview's painted page and
 * poppler's pdftoppm render of the PDF page. expectMatches either rewrites the reference in
 * grayscale (when TESSARY_UPDATE_GOLDEN is 1) or counts differing pixels against an allowance and
 * saves the actual picture for inspection on failure. poppler() and requireReportFont() fail the
 * test with install hints when a tool or the report font is absent.
 */
#include "GoldenImage.h"
#include "reports/ReportDocument.h"
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A channel may differ this much before two pixels count as different.
constexpr int kChannelTolerance = 64;
// Used both for the preview image and as pdftoppm's -r, so both renders come out the same size as
// the references.
constexpr double kDpi = 60;
// At most this share of the pixels may differ: a few stray edge pixels, not one changed digit.
constexpr double kDifferingShare = 0.00002;

// The largest of the three channel differences; alpha is ignored. For example, (10,200,30) against
// (40,180,30) gives 30.
int distance(QRgb p, QRgb q)
{
    return qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
}

QString referencePath(const QString &name)
{
    // TESSARY_TEST_FIXTURES must be a string literal, since it is joined to the path text at
    // compile time.
    return QStringLiteral(TESSARY_TEST_FIXTURES "/golden/") + name + QStringLiteral(".png");
}

} // namespace

namespace Golden {

qint64 differingPixels(const QImage &a, const QImage &b)
{
    // A size mismatch counts every pixel of the larger bounds as differing; for example, 100×50
    // against 80×60 gives 100 × 60 = 6000.
    if (a.size() != b.size())
        return qint64(qMax(a.width(), b.width())) * qMax(a.height(), b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            count += distance(p[column], q[column]) > kChannelTolerance ? 1 : 0;
    }
    return count;
}

qint64 allowedPixels(const QImage &image)
{
    // The product is truncated, so an image of fewer than 50000 pixels allows no differing pixel.
    return qint64(kDifferingShare * image.width() * image.height());
}

void expectMatches(const QImage &image, const QString &name)
{
    const QString path = referencePath(name);
    // Update mode stores the picture and returns without comparing.
    if (qEnvironmentVariableIntValue("TESSARY_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(image.convertToFormat(QImage::Format_Grayscale8).save(path)) << path.toStdString();
        return;
    }
    const QImage reference(path);
    ASSERT_FALSE(reference.isNull()) << "missing reference picture " << path.toStdString()
                                     << " (TESSARY_UPDATE_GOLDEN=1 writes it)";
    // The image is reduced to grayscale like the stored reference before counting; the allowance
    // comes from the image's own size.
    const qint64 differing = differingPixels(image.convertToFormat(QImage::Format_Grayscale8), reference);
    const qint64 allowed = allowedPixels(image);
    if (differing > allowed) {
        // The saved picture is the unconverted image, not the grayscale one that was compared.
        const QString actual = QDir::temp().filePath(name + QStringLiteral("-actual.png"));
        image.save(actual);
        ADD_FAILURE() << name.toStdString() << ": " << differing << " pixels differ from the reference (at most "
                      << allowed << "); the print is in " << actual.toStdString();
    }
}

void expectPagesMatch(const ReportDocument &doc, const QList<std::pair<int, QString>> &pages)
{
    // The temporary folder, with the PDF and the page renders, is deleted when this function
    // returns.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    ASSERT_TRUE(doc.writePdf(pdf));
    for (const auto &[page, name] : pages) {
        SCOPED_TRACE(name.toStdString());
        expectMatches(doc.pageImage(page, kDpi), name);
        const QString stem = dir.filePath(name);
        // pdftoppm counts pages from 1, while page indices start at 0: index 0 becomes "-f 1 -l
        // 1".
        const QString number = QString::number(page + 1);
        // -singlefile makes pdftoppm write stem.png with no page suffix, which is the file read
        // next.
        poppler(QStringLiteral("pdftoppm"), {"-r", QString::number(kDpi), "-gray", "-png", "-singlefile", "-f", number,
                                             "-l", number, pdf, stem});
        const QImage rendered(stem + QStringLiteral(".png"));
        ASSERT_FALSE(rendered.isNull()) << "the PDF page did not render";
        expectMatches(rendered, name + QStringLiteral("-pdf"));
    }
}

QByteArray poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing: install poppler-utils (scripts/install-deps.sh)";
        // After the failure an empty output is returned so the caller carries on; expectPagesMatch
        // then stops at its null-render assertion.
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds before the exit code is checked.
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

bool requireReportFont()
{
    const QString family = ReportLayout().fontFamily;
    const QFont font(family);
    // A QFont of an absent family falls back to another family, so the resolved family is compared
    // as well as the database list.
    if (QFontDatabase::families().contains(family) && QFontInfo(font).family() == family)
        return true;
    ADD_FAILURE() << "the report font \"" << family.toStdString()
                  << "\" is missing: install fonts-noto-cjk (scripts/install-deps.sh); prints are compared in it";
    return false;
}

}
