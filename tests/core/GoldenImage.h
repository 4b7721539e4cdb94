#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <utility>

class ReportDocument;

// Reference pictures of prints, kept in tests/fixtures/golden. TESSARY_UPDATE_GOLDEN=1 rewrites
// them instead of comparing.
namespace Golden {

// Pixels of a and b, compared in place, whose channels differ by more than anti-aliasing does.
qint64 differingPixels(const QImage &a, const QImage &b);
// The number of differing pixels a comparison allows: a few stray edge pixels, never a word.
qint64 allowedPixels(const QImage &image);

// Fails the test when image differs from the reference called name (or the reference is missing);
// a differing picture is saved as name-actual.png in the temporary folder for a look.
void expectMatches(const QImage &image, const QString &name);

// Pages of a document (index, reference name) as the preview paints them at 60 dpi and as its PDF
// renders through poppler (reference name + "-pdf") match their references.
void expectPagesMatch(const ReportDocument &doc, const QList<std::pair<int, QString>> &pages);

// The output of one of poppler's tools (pdftotext, pdftoppm); fails the test when the tool is
// missing (poppler-utils is installed by the set-up) or fails.
QByteArray poppler(const QString &tool, const QStringList &arguments);

// Prints are compared in the report font; without it they would silently change font. Fails the
// test with what to install when the font is missing.
bool requireReportFont();

}
