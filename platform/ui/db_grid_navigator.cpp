#include "db_grid_navigator.h"

#include "db_grid.h"
#include "query_services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace Platform::Ui {

DbGridNavigator::DbGridNavigator(DbGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const auto button = [&](QStyle::StandardPixmap icon, const QString &hint, int code) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, code] { RunShowingErrors([&] { m_grid->moveFocus(code); }); });
        return b;
    };
    buttonFirst = button(QStyle::SP_MediaSkipBackward, QStringLiteral("Первая запись"), 0);
    buttonPrior = button(QStyle::SP_MediaSeekBackward, QStringLiteral("Предыдущая запись"), 2);
    buttonNext = button(QStyle::SP_MediaSeekForward, QStringLiteral("Следующая запись"), 1);
    buttonLast = button(QStyle::SP_MediaSkipForward, QStringLiteral("Последняя запись"), 3);
    infoPanel = new QLabel(this);
    infoPanel->setObjectName(QStringLiteral("infoPanel"));
    infoPanel->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(infoPanel);
    layout->addStretch();
    connect(grid, &DbGrid::focusedRecordChanged, this, &DbGridNavigator::refresh);
    refresh();
}

void DbGridNavigator::setInfoMask(const QString &mask) {
    m_mask = mask;
    refresh();
}

QString DbGridNavigator::infoText() const {
    QString text = m_mask;
    text.replace(QStringLiteral("[RecordIndex]"), QString::number(m_grid->recordIndex()));
    text.replace(QStringLiteral("[RecordCount]"), QString::number(m_grid->recordCount()));
    return text;
}

void DbGridNavigator::refresh() {
    infoPanel->setText(infoText());
    const bool any = m_grid->recordCount() > 0;
    buttonFirst->setEnabled(any && !m_grid->isAtStart());
    buttonPrior->setEnabled(any && !m_grid->isAtStart());
    buttonNext->setEnabled(any && !m_grid->isAtEnd());
    buttonLast->setEnabled(any && !m_grid->isAtEnd());
}

} // namespace Platform::Ui
