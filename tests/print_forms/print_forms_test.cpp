// Each fixture of tests/fixtures/print_forms names a template, the rows of its data sources, the
// boxes that program code fills, and the texts the printed form must show. The form is printed
// to PDF and its text read back with pdftotext; every text box must hold its text whole; every
// page is painted at a fixed resolution with the print font and compared with its golden image
// <fixture>-<page>.png. A page that differs is written beside the test's output with an image of
// the difference. VELGOR_UPDATE_GOLDEN=1 writes the golden images anew.

#include "../platform/print/print_test_support.h"

#include <benefits/print/print_boxes.h>
#include <platform/print/memory_data_source.h>
#include <platform/print/output.h>
#include <platform/print/report.h>
#include <refbooks/insured/person_print.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace Platform::Print;

// Fixture names in the test's messages.
void PrintTo(const QString &text, std::ostream *out) { *out << text.toStdString(); }

namespace {

const QString FixtureDir = QStringLiteral(VELGOR_FIXTURES_DIR "/print_forms");
const QString TemplateDir = QStringLiteral(VELGOR_SOURCE_DIR "/TEMPLATE");
const QString OutputDir = QStringLiteral(VELGOR_BINARY_DIR "/tests/print_forms");

// Golden pages are painted at this resolution; a pixel differs when its grey level differs by
// more than PixelTolerance, and a page passes while at most PageTolerance of its pixels differ.
constexpr int GoldenDpi = 60;
constexpr int PixelTolerance = 64;
constexpr double PageTolerance = 0.0001;

// A fixture value: "YYYY-MM-DD" is a date, a JSON number a number, anything else text.
QVariant fixtureValue(const QJsonValue &v) {
    if (v.isNull())
        return {};
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::abs(d) < 1e15 && !v.toVariant().toString().contains(u'.'))
            return static_cast<qlonglong>(d);
        return d;
    }
    const QString s = v.toString();
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (date.match(s).hasMatch())
        return QDate::fromString(s, Qt::ISODate);
    return s;
}

// Fields of each source that the template names, in upper case.
std::map<QString, std::set<QString>> templateFields(const Template &t) {
    std::map<QString, std::set<QString>> out;
    for (const TemplatePage &page : t.pages)
        for (const TemplateBand &band : page.bands) {
            if (band.kind == BandKind::Data)
                out[band.source.toUpper()];
            for (const TemplateObject &o : band.objects)
                for (const TextSegment &s : o.segments)
                    if (s.kind == TextSegment::Kind::Field)
                        out[s.source.toUpper()].insert(s.field.toUpper());
        }
    return out;
}

QString withoutBlanks(QString s) {
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// Prints the fixture's form: the document and the template's name for messages.
struct PrintedForm {
    PreparedReport document;
    std::vector<std::unique_ptr<MemoryDataSource>> sources;
};

void fillBoxes(Report &report, const QJsonObject &fill) {
    const QString kind = fill.value(QStringLiteral("kind")).toString();
    const QJsonObject row = fill.value(QStringLiteral("row")).toObject();
    const Benefits::RowText text = [&row](const char *column) {
        const QJsonValue v = row.value(QString::fromLatin1(column));
        return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
    };
    if (kind == QLatin1String("request"))
        Benefits::FillRequestBoxes(report, text);
    else if (kind == QLatin1String("certificateRequest"))
        Benefits::FillCertificateRequestBoxes(report, text);
    else if (kind == QLatin1String("inventory"))
        Benefits::FillInventoryBoxes(report, text);
    else if (kind == QLatin1String("certificateInventory"))
        Benefits::FillCertificateInventoryBoxes(report, text);
    else if (kind == QLatin1String("person"))
        Refbooks::Insured::fillPersonPrint(report, [&row](const QString &column) {
            return fixtureValue(row.value(column));
        });
    else
        ADD_FAILURE() << "unknown fill kind " << kind.toStdString();
}

std::unique_ptr<PrintedForm> printForm(const QJsonObject &fixture) {
    auto form = std::make_unique<PrintedForm>();
    const QString file = fixture.value(QStringLiteral("template")).toString();
    Report report;
    report.load(TemplateDir + u'/' + file);
    const Template parsed = Template::load(TemplateDir + u'/' + file);
    const QJsonObject sources = fixture.value(QStringLiteral("sources")).toObject();
    for (const auto &[name, used] : templateFields(parsed)) {
        QString key;
        for (const QString &k : sources.keys())
            if (k.toUpper() == name)
                key = k;
        const QJsonArray rows = sources.value(key).toArray();
        QStringList fields(used.begin(), used.end());
        for (const QJsonValue &r : rows)
            for (const QString &f : r.toObject().keys())
                if (!fields.contains(f.toUpper()))
                    fields << f.toUpper();
        auto source = std::make_unique<MemoryDataSource>(fields);
        for (const QJsonValue &r : rows) {
            const QJsonObject o = r.toObject();
            QVariantList values;
            for (const QString &f : fields) {
                QJsonValue v;
                for (auto it = o.begin(); it != o.end(); ++it)
                    if (it.key().toUpper() == f)
                        v = it.value();
                values << fixtureValue(v);
            }
            source->appendRow(values);
        }
        // A source without rows in the fixture: a one-row source of blank values, as a form of
        // an empty row prints.
        if (rows.isEmpty() && !fixture.value(QStringLiteral("emptySources")).toArray().contains(key))
            source->appendRow({});
        QString bound = name;
        bound.replace(QStringLiteral("\\R\\N"), QStringLiteral("\r\n"));
        report.setDataSource(bound, source.get());
        form->sources.push_back(std::move(source));
    }
    const QJsonObject variables = fixture.value(QStringLiteral("variables")).toObject();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        report.setVariable(it.key(), fixtureValue(it.value()));
    if (fixture.contains(QStringLiteral("fill")))
        fillBoxes(report, fixture.value(QStringLiteral("fill")).toObject());
    const QJsonObject boxes = fixture.value(QStringLiteral("boxes")).toObject();
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        EXPECT_TRUE(report.setObjectText(it.key(), it.value().toString())) << it.key().toStdString();
    for (const QJsonValue &hidden : fixture.value(QStringLiteral("hidden")).toArray())
        report.setObjectVisible(hidden.toString(), false);
    report.prepare(form->document);
    return form;
}

// The text of a PDF file in the order it was drawn.
QString rawPdfText(const QString &pdfPath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext (Debian poppler-utils) failed: " << p.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage goldenPage(const PreparedReport &document, int page) {
    return Testing::renderPage(document, page, GoldenDpi).convertToFormat(QImage::Format_Grayscale8);
}

// The share of pixels that differ, and an image of them (black where they differ).
double compare(const QImage &actual, const QImage &golden, QImage &diff) {
    diff = QImage(actual.size(), QImage::Format_Grayscale8);
    diff.fill(255);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const uchar *a = actual.constScanLine(y);
        const uchar *g = golden.constScanLine(y);
        uchar *d = diff.scanLine(y);
        for (int x = 0; x < actual.width(); ++x)
            if (std::abs(int(a[x]) - int(g[x])) > PixelTolerance) {
                ++differing;
                d[x] = 0;
            }
    }
    return double(differing) / (double(actual.width()) * actual.height());
}

QStringList fixtureNames() {
    QStringList names = QDir(FixtureDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (QString &n : names)
        n.chop(5);
    return names;
}

class PrintForm : public ::testing::TestWithParam<QString> {};

TEST(PrintFont, TheFormsFontIsInstalled) {
    // The forms and their golden images are drawn with Liberation Sans (Debian fonts-liberation2);
    // another font in its place would move every text.
    const QFontInfo info{QFont(QStringLiteral("Liberation Sans"))};
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
}

TEST(PrintForms, EveryTemplateIsPrintedFromAFixture) {
    QStringList printed;
    for (const QString &name : fixtureNames()) {
        QFile file(FixtureDir + u'/' + name + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        printed << QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("template")).toString();
    }
    for (const QString &t : QDir(TemplateDir).entryList({QStringLiteral("*.vpt")}, QDir::Files))
        EXPECT_TRUE(printed.contains(t)) << t.toStdString() << " has no fixture in " << FixtureDir.toStdString();
}

TEST_P(PrintForm, PrintsWholeAndAsDrawn) {
    const QString name = GetParam();
    QFile file(FixtureDir + u'/' + name + QStringLiteral(".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

    std::unique_ptr<PrintedForm> form;
    try {
        form = printForm(fixture);
    } catch (const std::exception &e) {
        FAIL() << e.what();
    }
    const PreparedReport &document = form->document;
    ASSERT_GT(document.pageCount(), 0);
    if (fixture.contains(QStringLiteral("pages")))
        EXPECT_EQ(document.pageCount(), fixture.value(QStringLiteral("pages")).toInt());

    // The text read back in the order it is drawn (pdftotext -raw) shows every expected text in
    // the fixture's order, each whole.
    QDir().mkpath(OutputDir);
    const QString pdf = OutputDir + u'/' + name + QStringLiteral(".pdf");
    writePdf(document, pdf, name);
    const QString text = withoutBlanks(rawPdfText(pdf));
    qsizetype at = 0;
    for (const QJsonValue &v : fixture.value(QStringLiteral("expect")).toArray()) {
        const QString wanted = withoutBlanks(v.toString());
        const qsizetype found = text.indexOf(wanted, at);
        EXPECT_GE(found, 0) << "«" << v.toString().toStdString() << "» is not in "
                            << pdf.toStdString() << " after what comes before it"
                            << (text.contains(wanted) ? " (it is before)" : "");
        if (found >= 0)
            at = found + wanted.size();
    }
    // Texts of character boxes, whose order against the captions the fixture does not give.
    for (const QJsonValue &v : fixture.value(QStringLiteral("contains")).toArray())
        EXPECT_TRUE(text.contains(withoutBlanks(v.toString())))
            << "«" << v.toString().toStdString() << "» is not in " << pdf.toStdString();

    // Every text fits its box: measured with the print font at the PDF's resolution.
    QImage probe(10, 10, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(600 / 0.0254));
    probe.setDotsPerMeterY(qRound(600 / 0.0254));
    const double dots = 600 / 25.4;
    for (int p = 0; p < document.pageCount(); ++p)
        for (const DrawItem &item : document.page(p).items) {
            const QString shown = document.itemText(p, item);
            if (item.kind != DrawItem::Kind::Text || shown.isEmpty())
                continue;
            const QFontMetricsF metrics(item.font, &probe);
            const QRectF inner(0, 0, (item.rect.width() - 2 * TextPaddingX) * dots,
                               (item.rect.height() - 2 * TextPaddingY) * dots);
            const QRectF needed = metrics.boundingRect(inner, item.flags, shown);
            EXPECT_TRUE(needed.width() <= inner.width() + 0.5 * dots &&
                        needed.height() <= inner.height() + 0.5 * dots)
                << name.toStdString() << " page " << p + 1 << ": «" << shown.toStdString()
                << "» does not fit its box " << item.name.toStdString() << " at " << item.rect.x()
                << "," << item.rect.y() << " (" << item.rect.width() << "x" << item.rect.height()
                << " mm)";
        }

    // Every page as its golden image shows it.
    const bool update = qEnvironmentVariableIntValue("VELGOR_UPDATE_GOLDEN") == 1;
    for (int p = 0; p < document.pageCount(); ++p) {
        const QImage actual = goldenPage(document, p);
        const QString page = QStringLiteral("%1-%2.png").arg(name).arg(p + 1);
        const QString goldenPath = FixtureDir + u'/' + page;
        actual.save(OutputDir + u'/' + page);
        if (update) {
            actual.save(goldenPath);
            continue;
        }
        const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(golden.isNull()) << "no golden image " << goldenPath.toStdString()
                                      << " (VELGOR_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(actual.size(), golden.size()) << page.toStdString();
        QImage diff;
        const double share = compare(actual, golden, diff);
        if (share > PageTolerance) {
            const QString diffPath = OutputDir + u'/' + name + QStringLiteral("-%1.diff.png").arg(p + 1);
            diff.save(diffPath);
            ADD_FAILURE() << page.toStdString() << ": " << share * 100
                          << "% of the pixels differ from the golden image; the page is "
                          << QString(OutputDir + u'/' + page).toStdString() << ", the difference "
                          << diffPath.toStdString();
        }
    }
    if (!update)
        EXPECT_FALSE(QFile::exists(FixtureDir + QStringLiteral("/%1-%2.png").arg(name).arg(document.pageCount() + 1)))
            << "the form prints fewer pages than it has golden images";
}

INSTANTIATE_TEST_SUITE_P(Forms, PrintForm, ::testing::ValuesIn(fixtureNames()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             QString n = info.param;
                             n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return n.toStdString();
                         });

} // namespace
