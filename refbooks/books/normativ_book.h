#pragma once

#include "reference_window.h"

namespace Refbooks::Books {

// The book of normative parameters (KL_NORMATIV) with their values over time (KL_NORMATIV_VAL) in
// a detail grid. A norm's code is fixed once saved; norms are never deleted through the shared
// toolbar; "Исходные" puts the whole classifier back to the database's initial set.
class TfrNormativ : public T_Reference {
    Q_OBJECT
public:
    explicit TfrNormativ(QWidget *owner);
    ~TfrNormativ() override;

    bool IsActionEnabled(quint8 code) override;
    void UpdateDetailPanel() override;

    Platform::Db::DataSet dsReferChild;
    Platform::Db::DataSource srReferChild;
    Platform::Ui::DbGrid *cxReferChild;
    QWidget *Panel2;
    QToolBar *childds;
    QAction *actDef; // "Исходные"

    // Runs the reset after the question; true when the norms were reset.
    bool actDefExecute();
    // "Исходные" is enabled exactly while the norms window is the active window.
    void actDefUpdate();

    void FormActivate() override;
    void FormDeactivate() override;

protected:
    void FormClose() override;
    void FormShow() override;

private:
    void openValues();
};

extern TfrNormativ *frNormativ;

} // namespace Refbooks::Books
