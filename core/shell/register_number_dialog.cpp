/*
 * Asks for the day's register number and hands it to the database procedure. The constructor
 * stores the registration number in a static shared by the whole class, publishes the dialog
 * through frNewNN and fills the field with a suggestion from BD_BATCH_NO_EVERYDAY. The button runs
 * apply, which works in the caller's transaction, so that transaction has to outlive the dialog.
 */
#include "register_number_dialog.h"

#include <core/data/register_lookups.h>
#include <core/data/run_state.h>
#include <platform/db/error.h>
#include <platform/ui/message_box.h>
#include <platform/ui/query_services.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace Core {

TfrNewNN *frNewNN = nullptr;

namespace {

// The number lives in a function static, so regNum() still returns it after the dialog is gone,
// until the next constructor call replaces it.
QString &storedRegNum() {
    static QString regNum;
    return regNum;
}

const char *const kHint[] = {
    "1.Номер в конце наименования (двух символьное поле) ",
    "   должен указывать на очередность реестра при отправке, ",
    "   в случае если отправляется несколько реестров в один день. ",
    "2.Диапазон номеров в конце наименования реестра должен быть ",
    "   в диапазоне  от 1 до 99.",
    "3.Заданное значение не может быть меньше или равно значению ",
    "   по умолчанию, иначе программа автоматически проставит ",
    "   значение по умолчанию.",
    "4.После 99 номера, дальнейшая выгрузка файлов за день будет ",
    "   происходить под номерами 00.",
};

} // namespace

const QString &TfrNewNN::regNum() { return storedRegNum(); }

TfrNewNN::TfrNewNN(const QString &regNum, Platform::Db::Transaction &transaction, QWidget *parent)
    : QDialog(parent), m_transaction(&transaction) {
    storedRegNum() = regNum;
    frNewNN = this;
    setObjectName(QStringLiteral("frNewNN"));
    setWindowTitle(QStringLiteral("Введите номер выгружаемого реестра за день"));
    setFixedSize(320, 187);

    NN_Number = new QLineEdit(this);
    NN_Number->setObjectName(QStringLiteral("NN_Number"));
    NN_Number->setMaxLength(4);
    // Only digits get in, by keyboard or by pasting.
    NN_Number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), NN_Number));
    QStringList hint;
    for (const char *line : kHint)
        hint << QString::fromUtf8(line);
    NN_Number->setToolTip(hint.join(QLatin1Char('\n')));

    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BitBtn1->setIconSize(QSize(48, 48));
    BitBtn1->setMinimumHeight(80);
    BitBtn1->setToolTip(QStringLiteral("Задать номер выгружаемого реестра"));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrNewNN::apply);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NN_Number);
    layout->addWidget(BitBtn1);

    Platform::Ui::TReadQuery q(QStringLiteral(" select max(bbne.number_int) as max_number_int  from "
                                              "BD_BATCH_NO_EVERYDAY bbne  where CAST(bbne.date_number as date) "
                                              "= CAST(CURRENT_DATE as date)"),
                               transaction, false, true);
    // max() over no rows gives null, so the first number of a day is 1; if today's highest is 7,
    // the field shows 8.
    const QVariant max = q.FieldValue(QStringLiteral("MAX_NUMBER_INT"));
    NN_Number->setText(QString::number((max.isValid() && !max.isNull()) ? max.toInt() + 1 : 1));
}

TfrNewNN::~TfrNewNN() {
    // A dialog created later may have taken over the pointer; then it has to stay.
    if (frNewNN == this)
        frNewNN = nullptr;
}

void TfrNewNN::apply() {
    const QString text = NN_Number->text();
    // An empty field gives 0 here, and four digits at the most cannot overflow an int.
    const int n = text.toInt();
    QString error;
    // The procedure receives the number before the typed one: 5 is passed as "4". For 1 or 0, an
    // empty field or an unset registration number nothing is called and the dialog merely closes.
    if (!storedRegNum().isEmpty() && !text.isEmpty() && n > 1) {
        try {
            GetBatchNumberByNomer(*m_transaction, QString::number(n - 1), storedRegNum(), HLExportVersion);
        } catch (const Platform::Db::AlreadyShownError &) {
        } catch (const std::exception &e) {
            // Database errors supply their own message(); other exceptions only have what(), read
            // as UTF-8.
            const auto *dbError = dynamic_cast<const Platform::Db::Error *>(&e);
            error = dbError ? dbError->message() : QString::fromUtf8(e.what());
        }
    }
    accept();
    // The procedure's error is reported after the dialog has closed.
    if (!error.isEmpty())
        Platform::Ui::ShowMessageBox(error, QStringLiteral(" Внимание"), Platform::Ui::Mb::IconError);
}

} // namespace Core
