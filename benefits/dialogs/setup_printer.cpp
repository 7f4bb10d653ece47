#include "setup_printer.h"

#include <benefits/print/print_boxes.h>
#include <core/util/text_services.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace Benefits {

TfrSetupPrinter::TfrSetupPrinter(int &offsetX, int &offsetY, QWidget *parent)
    : QDialog(parent), m_offsetX(offsetX), m_offsetY(offsetY) {
    setObjectName(QStringLiteral("frSetupPrinter"));
    setWindowTitle(QStringLiteral("Установка смещения"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QGridLayout(this);
    QFont bold = font();
    bold.setBold(true);
    const auto edit = [this, layout, &bold](const char *name, const QString &label, int row, int units) {
        auto *caption = new QLabel(label, this);
        caption->setFont(bold);
        auto *e = new QLineEdit(QString::number(UnitsToMillimetres(units)), this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(3);
        // Only digits are taken; every other typed character is dropped.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
        layout->addWidget(caption, row, 0, 1, 2);
        layout->addWidget(e, row + 1, 0);
        layout->addWidget(new QLabel(QStringLiteral("мм"), this), row + 1, 1);
        return e;
    };
    cxVertEd = edit("cxVertEd", QStringLiteral("По вертикали"), 0, offsetY);
    cxHorEd = edit("cxHorEd", QStringLiteral("По горизонтали"), 2, offsetX);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setFont(bold);
    layout->addWidget(btOK, 4, 0, 1, 2);
    connect(btOK, &QPushButton::clicked, this, &TfrSetupPrinter::btOKClick);
}

void TfrSetupPrinter::btOKClick() {
    const int x = MillimetresToUnits(cxHorEd->text());
    const int y = MillimetresToUnits(cxVertEd->text());
    m_offsetX = x;
    m_offsetY = y;
    Core::SaveOffsetReport(QStringLiteral("LN"), x, y);
    accept();
}

} // namespace Benefits
