#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace Benefits {

// "Установка смещения": the shift of the printed certificate on the paper in whole millimetres,
// vertically and horizontally (at most three digits each). OK stores the shift in report units in
// the caller's pair of offsets and saves it under the report name "LN"; closing the window
// otherwise keeps the caller's offsets.
class TfrSetupPrinter : public QDialog {
    Q_OBJECT
public:
    // The edits show the offsets (report units, horizontal and vertical) in whole millimetres;
    // OK writes the new ones into them.
    TfrSetupPrinter(int &offsetX, int &offsetY, QWidget *parent = nullptr);

    QLineEdit *cxVertEd = nullptr, *cxHorEd = nullptr;
    QPushButton *btOK = nullptr;

    void btOKClick();

private:
    int &m_offsetX, &m_offsetY;
};

} // namespace Benefits
