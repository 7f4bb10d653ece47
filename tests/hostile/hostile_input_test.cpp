#include <benefits/import/code_2d.h>
#include <benefits/import/register_import.h>
#include <exchange/services/xml_canonical.h>
#include <platform/dbf/dbf_reader.h>
#include <platform/net/soap_object.h>
#include <platform/print/print_error.h>
#include <platform/print/template.h>
#include <platform/text/outside_text.h>
#include <platform/xml/reader.h>
#include <sickleave/fetch/eln_data_file.h>
#include <spreadsheet/sheets/spreadsheet.h>
#include <spreadsheet/sheets/xlsx_file.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>

// Every file of the corpus is read by its parser, which must refuse it with its own error and the
// reason the file's name gives; none may crash, hang or run out of memory. A file added to the
// corpus without an entry here fails, so that each one is checked for the error it is there for.

namespace {

// Reads one file with a folder's parser; the message of the parser's error, or empty for none.
using Parse = std::function<QString(const QString &path)>;

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <class Error, class F> QString messageOf(F &&read) {
    try {
        read();
    } catch (const Error &e) {
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return QString();
}

const std::map<QString, Parse> &parsers() {
    static const std::map<QString, Parse> p{
        {QStringLiteral("xml"),
         [](const QString &path) {
             return messageOf<Platform::Xml::XmlReadError>([&] { Platform::Xml::readXml(bytesOf(path)); });
         }},
        {QStringLiteral("canonical"),
         [](const QString &path) {
             return messageOf<Exchange::Services::XmlCanonicalError>(
                 [&] { Exchange::Services::CanonicalizeXml(QString::fromUtf8(bytesOf(path))); });
         }},
        {QStringLiteral("print"),
         [](const QString &path) {
             return messageOf<Platform::Print::PrintError>([&] { Platform::Print::Template::load(path); });
         }},
        {QStringLiteral("xlsx"),
         [](const QString &path) {
             return messageOf<Spreadsheet::Sheets::ESSError>([&] { Spreadsheet::Sheets::loadXlsx(path); });
         }},
        {QStringLiteral("eln_data"),
         [](const QString &path) {
             std::unique_ptr<Platform::Net::SoapObject> response;
             QString error;
             SickLeave::ParseElnDataFile(path, response, error);
             return response ? QStringLiteral("(a response besides the error)") : error;
         }},
        {QStringLiteral("code_2d"),
         [](const QString &path) {
             return messageOf<Platform::Text::OutsideTextError>(
                 [&] { Benefits::Import::code2DLines(QString::fromUtf8(bytesOf(path))); });
         }},
        {QStringLiteral("register"),
         [](const QString &path) {
             return messageOf<Benefits::Import::RegisterImportError>(
                 [&] { Benefits::Import::RegisterImportLines(*Platform::Xml::readXml(bytesOf(path))); });
         }},
        {QStringLiteral("dbf"),
         [](const QString &path) {
             return messageOf<Platform::Dbf::DbfError>([&] {
                 Platform::Dbf::DbfReader r;
                 r.open(path);
                 while (r.next()) {
                 }
             });
         }},
    };
    return p;
}

// What each file's error must say.
const std::map<QString, const char *> &expected() {
    static const std::map<QString, const char *> e{
        {"xml/deep_nesting.xml", "Вложенность элементов документа XML больше 3000 уровней (строка 1)"},
        {"xml/many_attributes.xml", "больше 1000 атрибутов (строка 1)"},
        {"xml/many_namespace_declarations.xml", "объявлений пространств имён"},
        {"xml/truncated.xml", "Ошибка разбора документа XML"},
        {"xml/entity_bomb.xml", "DOCTYPE"},
        {"xml/huge_character_reference.xml", "Ошибка разбора документа XML"},
        {"canonical/deep_nesting_unknown_prefix.xml", "Failed XML: unknown namespace \"q\""},
        {"canonical/many_attributes_mismatched_end.xml", "end with a"},
        {"canonical/many_prefixes_unknown_last.xml", "Failed XML: unknown namespace \"zz\""},
        {"canonical/huge_character_reference.xml", "invalid character reference"},
        {"print/long_line_of_brackets.vpt", "строка 3: неизвестный параметр «colour»"},
        {"print/long_line_of_open_fields.vpt", "строка 3: неизвестный параметр «colour»"},
        {"print/huge_number.vpt", "«width» не число"},
        {"print/nan_font_size.vpt", "«size» не число"},
        {"print/infinite_band_height.vpt", "«height» не число"},
        {"print/huge_box_count.vpt", "«count» должно быть целым числом от 1 до 10000"},
        {"print/truncated.vpt", "не закрыта кавычка"},
        {"xlsx/far_right_cell_per_row.xlsx", "далеко от остальных"},
        {"xlsx/huge_number.xlsx", "в ячейке A1 листа «Лист1» не число"},
        {"xlsx/huge_date_serial_overflow.xlsx", "в ячейке A1 листа «Лист1» не число"},
        {"xlsx/broken_styles.xlsx", "styles.xml"},
        {"xlsx/many_attributes.xlsx", "атрибутов"},
        {"xlsx/deep_nesting.xlsx", "Вложенность"},
        {"xlsx/truncated.xlsx", "не является книгой .xlsx или повреждён"},
        {"eln_data/amount_nan.xml", "Неверное значение \"nan\" (элемент baseAvgSal): ожидается число"},
        {"eln_data/amount_infinite.xml", "Неверное значение \"-1e308\" (элемент payment): ожидается число"},
        {"eln_data/amount_25_digits.xml",
         "(элемент emplPayment): не более 15 цифр до десятичного разделителя"},
        {"eln_data/integer_beyond_32_bits.xml",
         "\"99999999999\" (элемент insurYy): ожидается целое число от -2147483648 до 2147483647"},
        {"code_2d/date_31_02.txt", "Неверное значение \"31.02.2024\" (элемент LN_DATE): такой даты нет в календаре."},
        {"code_2d/certificate_number_nan.txt", "\"NaN\" (элемент LN_CODE): ожидается код из 12 цифр."},
        {"code_2d/certificate_number_1e308.txt", "\"1e308\" (элемент LN_CODE): ожидается код из 12 цифр."},
        {"code_2d/certificate_number_empty.txt", "Не заполнено значение (элемент LN_CODE)."},
        {"code_2d/ogrn_nan.txt", "\"NaN\" (элемент LPU_OGRN): ожидается код из 13 или 15 цифр."},
        {"code_2d/unknown_sex.txt", "\"X\" (элемент GENDER): ожидается пол М или Ж (0 или 1)."},
        {"register/date_31_02.xml", "\"2024-02-31\" (элемент LN_DATE): такой даты нет в календаре."},
        {"register/certificate_number_nan.xml", "\"NaN\" (элемент LN_CODE): ожидается код из 12 цифр."},
        {"register/ogrn_nan.xml", "\"NaN\" (элемент EMPL_OGRN): ожидается код из 13 или 15 цифр."},
        {"register/unknown_sex.xml", "\"Z\" (элемент GENDER): ожидается пол М или Ж (0 или 1)."},
        {"register/amount_25_digits.xml", "(элемент AVG_SAL): не более 16 цифр до десятичного разделителя"},
        {"dbf/truncated_records.dbf", "файл обрезан"},
        {"dbf/truncated_header.dbf", "заголовок обрезан"},
        {"dbf/record_count_beyond_file.dbf", "файл обрезан"},
        {"dbf/record_length_not_the_fields.dbf", "длина записи не совпадает с полями"},
        {"dbf/no_end_of_field_list.dbf", "не является таблицей DBF"},
        {"dbf/zero_length_field.dbf", "нулевой длины"},
    };
    return e;
}

} // namespace

TEST(HostileInput, EveryCorpusFileIsRefusedWithItsReason) {
    const QDir corpus(QStringLiteral(VELGOR_FIXTURES_DIR "/hostile"));
    ASSERT_TRUE(corpus.exists());
    int files = 0;
    for (const QString &folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const auto parser = parsers().find(folder);
        ASSERT_NE(parser, parsers().end()) << "no parser for the folder " << folder.toStdString();
        const QDir dir(corpus.filePath(folder));
        for (const QString &name : dir.entryList(QDir::Files)) {
            const QString key = folder + u'/' + name;
            SCOPED_TRACE(key.toStdString());
            ++files;
            const auto want = expected().find(key);
            ASSERT_NE(want, expected().end()) << "a corpus file without its expected error";
            QElapsedTimer timer;
            timer.start();
            const QString message = parser->second(dir.filePath(name));
            ::testing::Test::RecordProperty(key.toStdString(), std::to_string(timer.elapsed()) + " ms");
            EXPECT_TRUE(message.contains(QString::fromUtf8(want->second))) << "error: " << message.toStdString();
        }
    }
    EXPECT_EQ(files, int(expected().size()));
}
