#include "print_test_support.h"

#include <platform/print/memory_data_source.h>
#include <platform/print/output.h>
#include <platform/print/print_error.h>
#include <platform/print/report.h>
#include <platform/text/value_convert.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Platform::Print;

namespace {

const QString Fixtures = QStringLiteral(PRINT_FIXTURES);

QString rowName(int i) { return QStringLiteral("Сотрудник-%1").arg(i, 2, 10, QChar(u'0')); }

// i * 1111.11 as the register prints it: grouped by a blank, two decimals.
QString rowAmount(int i) {
    const qint64 cents = 111111LL * i;
    QString whole = QString::number(cents / 100);
    for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
        whole.insert(k, u' ');
    return whole + u'.' + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
}

MemoryDataSource registerRows(int count) {
    MemoryDataSource rows({QStringLiteral("NUM"), QStringLiteral("NAME"), QStringLiteral("AMOUNT")});
    for (int i = 1; i <= count; ++i)
        rows.appendRow({i, rowName(i), i * 1111.11});
    return rows;
}

Template parse(const QString &text) { return Template::parse(text, QStringLiteral("t.vpt")); }

// Text of the drawn items of a page that bear the name, in drawing order.
QStringList textsNamed(const PreparedReport &doc, int page, const QString &name) {
    QStringList out;
    for (const DrawItem &item : doc.page(page).items)
        if (item.name == name)
            out << doc.itemText(page, item);
    return out;
}

} // namespace

TEST(BandReport, PdfHoldsEveryRowAndSheetNumberInOrder) {
    MemoryDataSource rows = registerRows(50);
    Report report;
    report.load(Fixtures + QStringLiteral("/band_register.vpt"));
    report.setDataSource(QStringLiteral("rows"), &rows);
    report.setVariable(QStringLiteral("Year"), 2024);
    report.setVariable(QStringLiteral("Org"), QStringLiteral("ООО «Ромашка»"));
    report.setVariable(QStringLiteral("RowCount"), rows.rowCount());
    PreparedReport doc;
    report.prepare(doc);
    ASSERT_EQ(doc.pageCount(), 3);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("register.pdf"));
    writePdf(doc, pdf, QStringLiteral("Реестр"));
    const QStringList pages = Testing::pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);

    static const QRegularExpression rowLine(
        QStringLiteral("^\\s*(\\d+)\\s+(\\S+)\\s+(\\d[\\d ]*\\.\\d\\d)\\s*$"));
    int next = 1;
    for (int p = 0; p < 3; ++p) {
        const QString &text = pages.at(p);
        EXPECT_TRUE(text.contains(QStringLiteral("ООО «Ромашка»"))) << "page " << p + 1;
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("№\\s+Фамилия\\s+Сумма"))))
            << "table header repeated on page " << p + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("Лист %1 из 3").arg(p + 1))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Реестр строк за 2024 год")), p == 0);
        EXPECT_EQ(text.contains(QStringLiteral("Итого строк: 50")), p == 2);
        for (const QString &line : text.split(u'\n')) {
            const auto m = rowLine.match(line);
            if (!m.hasMatch())
                continue;
            ASSERT_LE(next, 50);
            EXPECT_EQ(m.captured(1).toInt(), next);
            EXPECT_EQ(m.captured(2), rowName(next));
            EXPECT_EQ(m.captured(3).trimmed(), rowAmount(next));
            ++next;
        }
    }
    EXPECT_EQ(next, 51) << "rows found in the PDF";
}

TEST(BandReport, SeveralTemplatesMakeOneDocumentNumberedThrough) {
    const Template t = parse(QStringLiteral(
        "page width=100 height=50 left=5 top=5 right=5 bottom=5\n"
        "band title height=10\n"
        "  text name=Part x=0 y=0 w=80 h=8 text=\"[Part]\"\n"
        "band pagefooter height=6\n"
        "  text name=No x=0 y=0 w=80 h=6 text=\"[Page]/[Pages]\"\n"));
    Report report;
    report.setVariable(QStringLiteral("Part"), 1);
    PreparedReport doc;
    report.setTemplate(t);
    report.prepare(doc);
    report.setVariable(QStringLiteral("Part"), 2);
    report.setTemplate(t);
    report.prepare(doc);
    report.prepare(doc);
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(textsNamed(doc, p, QStringLiteral("No")), QStringList{QStringLiteral("%1/3").arg(p + 1)});
        EXPECT_EQ(textsNamed(doc, p, QStringLiteral("Part")),
                  QStringList{QString::number(p == 0 ? 1 : 2)});
    }
    doc.clear();
    EXPECT_EQ(doc.pageCount(), 0);
}

TEST(BandReport, RowsAreReadOutsideBandsWithoutMoving) {
    // A form's title reads the current row of its source, as the report row is printed.
    MemoryDataSource row({QStringLiteral("REG_NUM")}, {{QStringLiteral("7701000001")}});
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page\nband title height=10\n  text name=Reg x=0 y=0 w=50 h=8 text=\"Рег. № [F4.reg_num]\"\n")));
    report.setDataSource(QStringLiteral("F4"), &row);
    row.first();
    PreparedReport doc;
    report.prepare(doc);
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("Reg")), QStringList{QStringLiteral("Рег. № 7701000001")});
    EXPECT_FALSE(row.atEnd());
}

TEST(BandReport, ASourceNameEndingInCrLfIsWrittenWithEscapes) {
    MemoryDataSource rows({QStringLiteral("INN_P")}, {{QStringLiteral("7712345678")}, {QStringLiteral("7787654321")}});
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page\nband data source=\"Dogov\\r\\n\" height=6\n"
        "  text name=Inn x=0 y=0 w=50 h=5 text=\"[Dogov\\r\\n.inn_p]\"\n")));
    report.setDataSource(QStringLiteral("Dogov\r\n"), &rows);
    PreparedReport doc;
    report.prepare(doc);
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("Inn")),
              (QStringList{QStringLiteral("7712345678"), QStringLiteral("7787654321")}));
}

struct BoxCase {
    const char *label;
    QString text; // spread by the template's own expression
    QStringList expected;
};

class CharacterBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(CharacterBoxes, OneCharacterPerBoxCutOrLeftEmpty) {
    const BoxCase &c = GetParam();
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page\nband title height=10\n"
        "  boxes name=Memo first=4600 count=5 x=0 y=0 w=5 h=6 text=\"[V]\"\n")));
    report.setVariable(QStringLiteral("V"), c.text);
    PreparedReport doc;
    report.prepare(doc);
    QStringList got;
    for (int i = 0; i < 5; ++i) {
        const QStringList t = textsNamed(doc, 0, QStringLiteral("Memo%1").arg(4600 + i));
        ASSERT_EQ(t.size(), 1);
        got << t.first();
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Spread, CharacterBoxes,
    ::testing::Values(
        BoxCase{"shorter", QStringLiteral("12"), {"1", "2", "", "", ""}},
        BoxCase{"longer", QStringLiteral("1234567"), {"1", "2", "3", "4", "5"}},
        BoxCase{"cyrillic", QStringLiteral("Ёлка"), {"Ё", "л", "к", "а", ""}},
        BoxCase{"astral", QStringLiteral("a\U0001D400b"), {"a", "\U0001D400", "b", "", ""}},
        BoxCase{"empty", QString(), {"", "", "", "", ""}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(CharacterBoxesByCode, SetAndClearedByNameAndBracketsStayText) {
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page\nband title height=10\n"
        "  boxes name=Memo first=1 count=3 x=0 y=0 w=5 h=6 text=\"[V]\"\n")));
    // Boxes that code fills need none of the template's variables.
    EXPECT_TRUE(report.setObjectText(QStringLiteral("memo1"), QStringLiteral("[V]")));
    EXPECT_TRUE(report.setObjectText(QStringLiteral("Memo2"), QStringLiteral("Ж")));
    EXPECT_TRUE(report.setObjectText(QStringLiteral("Memo3"), QString()));
    EXPECT_FALSE(report.setObjectText(QStringLiteral("Memo4"), QStringLiteral("x")));
    EXPECT_FALSE(report.hasObject(QStringLiteral("Memo4")));
    PreparedReport doc;
    report.prepare(doc);
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("Memo1")), QStringList{QStringLiteral("[V]")});
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("Memo2")), QStringList{QStringLiteral("Ж")});
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("Memo3")), QStringList{QString()});

    // Loading the template again forgets what code put into it.
    report.setTemplate(parse(QStringLiteral(
        "page\nband title height=10\n  boxes name=Memo first=1 count=1 x=0 y=0 w=5 h=6 text=\"[V]\"\n")));
    EXPECT_THROW(report.prepare(doc), PrintError);
}

// The item of that name on a page (the first when several bear it).
const DrawItem *itemOn(const PreparedReport &doc, int page, const QString &name) {
    for (const DrawItem &item : doc.page(page).items)
        if (item.name == name)
            return &item;
    return nullptr;
}

TEST(CharacterBoxes, RightToLeftRunPutsTheFirstBoxRightmost) {
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page left=10\nband title height=10\n"
        "  boxes name=Memo first=1 count=3 rtl=1 x=0 y=0 w=5 h=6 text=\"987\"\n")));
    PreparedReport doc;
    report.prepare(doc);
    const DrawItem *first = itemOn(doc, 0, QStringLiteral("Memo1"));
    const DrawItem *last = itemOn(doc, 0, QStringLiteral("Memo3"));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->text, QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(first->rect.x(), 20);
    EXPECT_DOUBLE_EQ(last->rect.x(), 10);
}

TEST(BandReport, FittedTextShrinksAndStretchedRowsGrowTogether) {
    const QString longText = QStringLiteral("Общество с ограниченной ответственностью «Сибирские промышленные "
                                            "технологии и строительство», город Новосибирск");
    MemoryDataSource rows({QStringLiteral("NAME")}, {{longText}, {QStringLiteral("Ромашка")}});
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page width=100 height=200 top=10\n"
        "band title height=6\n"
        "  text name=Fit x=0 y=0 w=30 h=6 size=10 fit=1 text=\"[Rows.NAME]\"\n"
        "  text name=Short x=30 y=0 w=30 h=6 size=10 fit=1 text=\"Итого\"\n"
        "band data source=Rows height=6\n"
        "  text name=No x=0 y=0 w=10 h=6 frame=all text=\"1\"\n"
        "  text name=Name x=10 y=0 w=40 h=6 frame=all stretch=1 text=\"[Rows.NAME]\"\n"
        "  text name=Mark x=50 y=0 w=10 h=3 text=\"x\"\n"
        "band summary height=5\n  text name=End x=0 y=0 w=40 h=5 text=\"Конец\"\n")));
    report.setDataSource(QStringLiteral("Rows"), &rows);
    PreparedReport doc;
    report.prepare(doc);
    ASSERT_EQ(doc.pageCount(), 1);
    // The title is evaluated on the first row: its long name prints smaller, a short text does not.
    EXPECT_LT(itemOn(doc, 0, QStringLiteral("Fit"))->font.pointSizeF(), 10);
    EXPECT_DOUBLE_EQ(itemOn(doc, 0, QStringLiteral("Short"))->font.pointSizeF(), 10);

    std::vector<const DrawItem *> names, numbers;
    for (const DrawItem &item : doc.page(0).items) {
        if (item.name == QStringLiteral("Name"))
            names.push_back(&item);
        if (item.name == QStringLiteral("No"))
            numbers.push_back(&item);
    }
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(numbers.size(), 2u);
    // The long name needs three lines: its row grows, the row's number cell with it, and the
    // next row and the summary move down; a box short of the band's foot keeps its height.
    EXPECT_GT(names[0]->rect.height(), 12);
    EXPECT_DOUBLE_EQ(numbers[0]->rect.height(), names[0]->rect.height());
    EXPECT_DOUBLE_EQ(itemOn(doc, 0, QStringLiteral("Mark"))->rect.height(), 3);
    EXPECT_DOUBLE_EQ(names[1]->rect.y(), names[0]->rect.bottom());
    EXPECT_DOUBLE_EQ(names[1]->rect.height(), 6);
    EXPECT_DOUBLE_EQ(itemOn(doc, 0, QStringLiteral("End"))->rect.y(), names[1]->rect.bottom());
}

TEST(PrintOffsets, MoveTheOutputByTheStoredUnits) {
    const Template t = parse(QStringLiteral(
        "page width=100 height=100 left=10 top=10 right=10 bottom=10\n"
        "band title height=20\n"
        "  text x=0 y=0 w=20 h=10 frame=all text=\"\"\n"));
    Report report;
    report.setTemplate(t);
    PreparedReport plain;
    report.prepare(plain);
    report.setPrintOffset({39, 20}); // 10 mm right, 5 mm down, as the offset dialog stores them
    PreparedReport moved;
    report.prepare(moved);

    const int dpi = 254; // 10 pixels per millimetre
    const QRect a = Testing::inkBounds(Testing::renderPage(plain, 0, dpi));
    const QRect b = Testing::inkBounds(Testing::renderPage(moved, 0, dpi));
    ASSERT_FALSE(a.isNull());
    EXPECT_NEAR(a.left(), 100, 2);
    EXPECT_NEAR(a.top(), 100, 2);
    EXPECT_NEAR(b.left() - a.left(), 39 / UnitsPerMillimetre * 10, 2);
    EXPECT_NEAR(b.top() - a.top(), 20 / UnitsPerMillimetre * 10, 2);
    EXPECT_EQ(b.size(), a.size());
}

TEST(PrintOffsets, BeforePrintMovesAndHidesObjectsByName) {
    // Cells 1..3 are one section and 4..6 another; the handler shifts all cells and hides the
    // section the row's flag suppresses, as a certificate print does.
    MemoryDataSource row({QStringLiteral("OUT_PARAM")}, {{2}});
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page\nband title height=10\n"
        "  boxes name=Memo first=1 count=6 x=0 y=0 w=5 h=6\n"
        "  text name=Note x=0 y=8 w=30 h=6 text=\"[LN.OUT_PARAM]\"\n")));
    report.setDataSource(QStringLiteral("LN"), &row);
    row.first();
    report.setBeforePrint([&](PrintedObject &o) {
        if (!o.name.startsWith(QStringLiteral("Memo")))
            return;
        const int n = o.name.mid(4).toInt();
        o.offset = {20, 8};
        if (row.value(0).toInt() == 2 && n <= 3)
            o.visible = false;
    });
    PreparedReport doc;
    report.prepare(doc);
    QStringList names;
    for (const DrawItem &item : doc.page(0).items) {
        names << item.name;
        if (item.name == u"Memo4")
            EXPECT_NEAR(item.rect.left(), 10 + 15 + 20 / UnitsPerMillimetre, 1e-9);
        if (item.name == u"Note")
            EXPECT_DOUBLE_EQ(item.rect.left(), 10);
    }
    EXPECT_EQ(names, QStringList({"Memo4", "Memo5", "Memo6", "Note"}));
}

struct ValueCase {
    const char *label;
    QVariant value;
    QString format;
    QString expected;
};

class ValueFormat : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueFormat, PrintsAsAnAccountantReadsIt) {
    const ValueCase &c = GetParam();
    Report report;
    report.setTemplate(parse(QStringLiteral("page\nband title height=10\n"
                                            "  text name=V x=0 y=0 w=50 h=8 format=\"%1\" text=\"<[V]>\"\n")
                                 .arg(c.format)));
    report.setVariable(QStringLiteral("V"), c.value);
    PreparedReport doc;
    report.prepare(doc);
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("V")), QStringList{u'<' + c.expected + u'>'});
}

INSTANTIATE_TEST_SUITE_P(
    Values, ValueFormat,
    ::testing::Values(
        ValueCase{"null", QVariant(), "", ""},
        ValueCase{"int", 42, "", "42"},
        ValueCase{"double", 1234.5, "", "1234.5"},
        ValueCase{"money_grouped", 1234567.891, "# ##0.00", "1 234 567.89"},
        ValueCase{"half_up", 1.005, "0.00", "1.01"},
        ValueCase{"comma", 2.5, "0,00", "2,50"},
        ValueCase{"negative_zero", -0.001, "0.00", "0.00"},
        ValueCase{"negative_grouped", -1234.5, "# ##0.00", "-1 234.50"},
        ValueCase{"date", QDate(2024, 3, 7), "", "07.03.2024"},
        ValueCase{"date_format", QDate(2024, 3, 7), "ddMMyyyy", "07032024"},
        ValueCase{"midnight", QDateTime(QDate(2024, 3, 7), QTime(0, 0)), "", "07.03.2024"},
        ValueCase{"text_stays", QStringLiteral("[Page]"), "", "[Page]"},
        // The exact amounts of the data sets, rounded on their digits.
        ValueCase{"numeric_grouped", Platform::Text::ExactVariant(Platform::Text::Numeric{123456789, 2}),
                  "# ##0.00", "1 234 567.89"},
        ValueCase{"numeric_plain", Platform::Text::ExactVariant(Platform::Text::Numeric{123450, 2}), "",
                  "1234.50"},
        ValueCase{"currency_half_up", Platform::Text::ExactVariant(Platform::Text::Currency::fromTicks(10050)),
                  "0.0", "1.0"},
        ValueCase{"decimal_comma", Platform::Text::ExactVariant(Platform::Text::Decimal::fromScaled(-25, 1)),
                  "0,00", "-2,50"},
        ValueCase{"numeric_negative_zero", Platform::Text::ExactVariant(Platform::Text::Numeric{-1, 3}), "0.00",
                  "0.00"}),
    [](const auto &info) { return std::string(info.param.label); });

struct FaultCase {
    const char *label;
    QString templateText;
    QString messagePart;
};

class TemplateFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TemplateFaults, ClearMessageAndNothingAppended) {
    const FaultCase &c = GetParam();
    MemoryDataSource rows({QStringLiteral("NUM")}, {{1}, {2}});
    PreparedReport doc;
    Report earlier;
    earlier.setTemplate(parse(QStringLiteral("page\nband title height=5\n")));
    earlier.prepare(doc);
    ASSERT_EQ(doc.pageCount(), 1);
    try {
        Report report;
        report.setDataSource(QStringLiteral("Rows"), &rows);
        report.setTemplate(parse(c.templateText));
        report.prepare(doc);
        FAIL() << "no error";
    } catch (const PrintError &e) {
        EXPECT_TRUE(e.message().contains(c.messagePart)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("t.vpt"))) << e.message().toStdString();
    }
    EXPECT_EQ(doc.pageCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TemplateFaults,
    ::testing::Values(
        FaultCase{"missing_field",
                  "page\nband data source=Rows height=5\n  text x=0 y=0 w=9 h=5 text=\"[Rows.SUMMA]\"\n",
                  "поля «SUMMA» нет в источнике данных «Rows»"},
        FaultCase{"unbound_source",
                  "page\nband title height=5\n  text x=0 y=0 w=9 h=5 text=\"[Inost.NAME]\"\n",
                  "источник данных «Inost» не передан отчету"},
        FaultCase{"unbound_band_source", "page\nband data source=Patent height=5\n",
                  "источник данных «Patent» не передан отчету"},
        FaultCase{"unknown_variable",
                  "page\nband title height=5\n  text x=0 y=0 w=9 h=5 text=\"[Year]\"\n",
                  "переменная «Year» не задана"},
        FaultCase{"unknown_attribute", "page\nband title height=5\n  text x=0 y=0 w=9 h=5 colour=red\n",
                  "строка 3: неизвестный параметр «colour»"},
        FaultCase{"missing_coordinate", "page\nband title height=5\n  text x=0 y=0 w=9\n",
                  "строка 3: не задано «h»"},
        FaultCase{"open_quote", "page\nband title height=5\n  text x=0 y=0 w=9 h=5 text=\"abc\n",
                  "строка 3: не закрыта кавычка"},
        FaultCase{"object_outside_band", "page\n  text x=0 y=0 w=9 h=5\n", "строка 2: объект вне полосы"},
        FaultCase{"footer_without_data", "page\nband footer source=Rows height=5\n",
                  "нет полосы data"},
        FaultCase{"no_page", "# empty\n", "нет ни одной страницы"},
        FaultCase{"nan_font_size", "page size=nan\n", "строка 1: «size» не число: nan"},
        FaultCase{"infinite_page_width", "page width=inf\n", "«width» не число: inf"},
        FaultCase{"overflowing_band_height", "page\nband title height=1e999\n", "«height» не число"},
        FaultCase{"huge_band_height", "page\nband title height=1e300\n", "«height» вне допустимых пределов"},
        FaultCase{"huge_box_count", "page\nband title height=5\n  boxes x=0 y=0 w=5 h=5 count=1e300\n",
                  "«count» должно быть целым числом от 1 до 10000"},
        FaultCase{"huge_first_box", "page\nband title height=5\n  boxes x=0 y=0 w=5 h=5 count=2 first=3e9\n",
                  "«first» должно быть целым числом"},
        FaultCase{"missing_picture",
                  "page\nband title height=5\n  picture x=0 y=0 w=9 h=5 file=\"nowhere.jpg\"\n",
                  "nowhere.jpg"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TemplateFiles, MissingOrDamagedFilesAreReported) {
    QTemporaryDir dir;
    Report report;
    try {
        report.load(dir.filePath(QStringLiteral("absent.vpt")));
        FAIL();
    } catch (const PrintError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не найден файл шаблона"))) << e.message().toStdString();
    }
    EXPECT_FALSE(report.hasTemplate());

    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
    broken.close();
    try {
        Template::parse(QStringLiteral("page\nband title height=5\n  picture x=0 y=0 w=9 h=5 file=\"broken.jpg\"\n"),
                        QStringLiteral("p.vpt"), dir.path());
        FAIL();
    } catch (const PrintError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("не читается как JPEG"))) << e.message().toStdString();
    }
}

TEST(Pictures, JpegIsDecodedAndDrawnInItsBox) {
    QTemporaryDir dir;
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(dir.filePath(QStringLiteral("stamp.jpg")), "JPEG", 95));
    QImage grey(10, 10, QImage::Format_Grayscale8);
    grey.fill(QColor(40, 40, 40));
    ASSERT_TRUE(grey.save(dir.filePath(QStringLiteral("grey.jpg")), "JPEG", 95));
    Report report;
    report.setTemplate(Template::parse(
        QStringLiteral("page width=100 height=100 left=0 top=0 right=0 bottom=0\n"
                       "band title height=50\n"
                       "  picture name=Stamp x=10 y=10 w=40 h=40 file=\"stamp.jpg\"\n"
                       "  picture x=60 y=10 w=20 h=20 file=\"grey.jpg\"\n"),
        QStringLiteral("p.vpt"), dir.path()));
    PreparedReport doc;
    report.prepare(doc);
    const QImage page = Testing::renderPage(doc, 0, 254); // 10 pixels per millimetre
    auto colour = [&](int x, int y) { return page.pixelColor(x, y); };
    auto isRed = [&](int x, int y) {
        const QColor c = colour(x, y);
        return c.red() > 180 && c.green() < 60 && c.blue() < 60;
    };
    // 40 x 20 pixels kept in proportion in a 40 x 40 mm box: 40 x 20 mm, centred vertically.
    EXPECT_TRUE(isRed(300, 300));
    EXPECT_TRUE(isRed(120, 210));
    EXPECT_FALSE(isRed(300, 180)); // above the picture
    EXPECT_FALSE(isRed(300, 420)); // below it
    const QColor g = colour(700, 200);
    EXPECT_NEAR(g.red(), 40, 8);
    EXPECT_EQ(g.red(), g.green());
    EXPECT_EQ(g.green(), g.blue());
}

TEST(BandReport, BandTallerThanThePageIsCutNotRepeated) {
    MemoryDataSource rows({QStringLiteral("NUM")}, {{1}, {2}});
    MemoryDataSource none({QStringLiteral("NUM")});
    Report report;
    report.setTemplate(parse(QStringLiteral(
        "page width=100 height=100\n"
        "band data source=Rows height=400\n  text name=N x=0 y=0 w=9 h=5 text=\"[Rows.NUM]\"\n"
        "band header source=None height=5\n  text name=H x=0 y=0 w=9 h=5 text=\"head\"\n"
        "band data source=None height=5\n"
        "band footer source=None height=5\n  text name=F x=0 y=0 w=9 h=5 text=\"foot\"\n")));
    report.setDataSource(QStringLiteral("Rows"), &rows);
    report.setDataSource(QStringLiteral("None"), &none);
    PreparedReport doc;
    report.prepare(doc);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(textsNamed(doc, 0, QStringLiteral("N")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(textsNamed(doc, 1, QStringLiteral("N")), QStringList{QStringLiteral("2")});
    // A table without rows keeps its heading and its footer.
    EXPECT_EQ(textsNamed(doc, 2, QStringLiteral("H")), QStringList{QStringLiteral("head")});
    EXPECT_EQ(textsNamed(doc, 2, QStringLiteral("F")), QStringList{QStringLiteral("foot")});
}

TEST(PdfOutput, EachPageOnPaperOfItsOwnSize) {
    Report report;
    PreparedReport doc;
    report.setTemplate(parse(QStringLiteral("page\nband title height=5\n")));
    report.prepare(doc);
    report.setTemplate(parse(QStringLiteral("page width=297 height=210\nband title height=5\n")));
    report.prepare(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.pdf"));
    writePdf(doc, path);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("2"), path});
    ASSERT_TRUE(info.waitForFinished(30000)) << "pdfinfo (Debian poppler-utils)";
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page +1 size: +595\\S* x 84[12]"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page +2 size: +84[12]\\S* x 595"))))
        << text.toStdString();
}

TEST(PdfOutput, KeepsAnEarlierFileWhenItCannotWrite) {
    QTemporaryDir dir;
    PreparedReport empty;
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    EXPECT_THROW(writePdf(empty, path), PrintError);
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("earlier"));

    Report report;
    report.setTemplate(parse(QStringLiteral("page width=297 height=210\nband title height=5\n")));
    PreparedReport doc;
    report.prepare(doc);
    EXPECT_THROW(writePdf(doc, dir.filePath(QStringLiteral("no/such/folder/out.pdf"))), PrintError);
    writePdf(doc, path);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
}
