#include "vertical_grid.h"

#include "query_services.h"

#include <QHeaderView>

namespace Platform::Ui {

namespace {
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kFieldRole = Qt::UserRole + 2;
} // namespace

DbVerticalGrid::DbVerticalGrid(Db::DataSet &dataSet, QWidget *parent) : QTreeWidget(parent), m_dataSet(&dataSet) {
    setColumnCount(2);
    header()->hide();
    header()->resizeSection(0, 180);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_dataSet->addObserver(this);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_loading || column != 1 || item->data(0, kFieldRole).toString().isEmpty())
            return;
        setRowText(item->data(0, kNameRole).toString(), item->text(1));
    });
}

DbVerticalGrid::~DbVerticalGrid() { m_dataSet->removeObserver(this); }

QTreeWidgetItem *DbVerticalGrid::addCategory(const QString &name, const QString &caption) {
    auto *item = new QTreeWidgetItem(this, QStringList{caption});
    item->setData(0, kNameRole, name);
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    item->setFirstColumnSpanned(true);
    item->setExpanded(true);
    return item;
}

QTreeWidgetItem *DbVerticalGrid::addRow(const QString &name, const QString &fieldName, const QString &caption,
                                        const QString &category) {
    QTreeWidgetItem *parentItem = category.isEmpty() ? nullptr : row(category);
    auto *item = parentItem ? new QTreeWidgetItem(parentItem, QStringList{caption})
                            : new QTreeWidgetItem(this, QStringList{caption});
    item->setData(0, kNameRole, name);
    item->setData(0, kFieldRole, fieldName);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    reload();
    return item;
}

QTreeWidgetItem *DbVerticalGrid::row(const QString &name) const {
    for (QTreeWidgetItemIterator it(const_cast<DbVerticalGrid *>(this)); *it; ++it)
        if ((*it)->data(0, kNameRole).toString() == name)
            return *it;
    return nullptr;
}

QString DbVerticalGrid::fieldOfRow(const QString &name) const {
    const QTreeWidgetItem *item = row(name);
    return item ? item->data(0, kFieldRole).toString() : QString();
}

QString DbVerticalGrid::rowText(const QString &name) const {
    const QTreeWidgetItem *item = row(name);
    return item ? item->text(1) : QString();
}

bool DbVerticalGrid::setRowText(const QString &name, const QString &text) {
    Db::Field *f = m_dataSet->findField(fieldOfRow(name));
    if (!f || !m_dataSet->isActive())
        return false;
    const bool ok = RunShowingErrors([&] {
        m_dataSet->Edit();
        f->setText(text);
    });
    reload();
    return ok;
}

void DbVerticalGrid::rowChanged(int row) {
    if (row == m_dataSet->currentRow())
        reload();
}

void DbVerticalGrid::reload() {
    m_loading = true;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString field = (*it)->data(0, kFieldRole).toString();
        if (field.isEmpty())
            continue;
        const Db::Field *f = m_dataSet->findField(field);
        (*it)->setText(1, f && m_dataSet->isActive() ? f->text() : QString());
    }
    m_loading = false;
}

} // namespace Platform::Ui
