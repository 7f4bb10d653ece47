#pragma once

#include <QString>

class QHeaderView;
class QWidget;

namespace Refbooks::Books {

// A book's layout under FormsRegKey + "\" + the form name: the window's position, size and state
// (fitted to the screen or the MDI area when restored), the columns of its grids (order, width,
// visibility) and named whole numbers (panel heights, a column's position).
class FormLayout {
public:
    explicit FormLayout(QString formName);

    QString key() const;
    void storeGeometry(const QWidget &window) const;
    void restoreGeometry(QWidget &window) const;
    void storeColumns(const QString &name, const QHeaderView &header) const;
    void restoreColumns(const QString &name, QHeaderView &header) const;
    void storeInteger(const QString &name, int value) const;
    // The stored value, or fallback when none is stored.
    int readInteger(const QString &name, int fallback) const;

private:
    QString m_formName;
};

} // namespace Refbooks::Books
