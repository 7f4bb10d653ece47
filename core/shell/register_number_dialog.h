#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Platform::Db {
class Transaction;
}

namespace Core {

// The number of the day that the next register of benefit cases carries. Shows the next number
// handed out today (over all insurers) and, on its button, makes the number typed the insurer's
// next one through GetBatchNumberByNomer in the given transaction (the main data module's
// Transact). The button closes the dialog in every case; the close box calls nothing.
class TfrNewNN : public QDialog {
    Q_OBJECT
public:
    TfrNewNN(const QString &regNum, Platform::Db::Transaction &transaction, QWidget *parent = nullptr);
    ~TfrNewNN() override;

    // The registration number kept for the dialog; empty means none is set.
    static const QString &regNum();

    QLineEdit *NN_Number = nullptr;
    QPushButton *BitBtn1 = nullptr;

private:
    void apply();

    Platform::Db::Transaction *m_transaction; // not owned
};

// The dialog shown while it is open, null otherwise.
extern TfrNewNN *frNewNN;

} // namespace Core
