#pragma once

#include <platform/db/data_set.h>
#include <platform/ui/data_set_action_target.h>

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace Core {
class TDM;
class WindowRegistry;
}
namespace Exchange::Services {
class TdmKrvSOAP;
}
namespace Platform::Net {
class SoapTransport;
}
namespace Platform::Print {
class PreparedReport;
}
namespace Platform::Ui {
class DbGrid;
}

namespace SickLeave {

// "ЭЛН": one electronic sick-leave certificate over the main data module's dsELNEdit, laid out
// like the paper form on one scrolling page. The doctor's part arrives from the fund and is shown
// read-only; the employer's calculation fields are edited here, sent to the fund ("-> КРВ") and
// printed ("Печать ЭЛН"). One instance, an MDI child of the main window, opened by the journal on
// its current row; while it exists ElnEditorOpen is set and every post of the certificate is
// committed. Main thread only.
class TfrmELNEdit : public QWidget, public Platform::Ui::IDataSetActionTarget {
    Q_OBJECT
    Q_INTERFACES(Platform::Ui::IDataSetActionTarget)
public:
    explicit TfrmELNEdit(Core::TDM &dm, QWidget *parent = nullptr);
    ~TfrmELNEdit() override;

    QScrollArea *sbPage = nullptr;
    QGroupBox *gbPage = nullptr;
    QPushButton *elnToKRV = nullptr;
    QAction *actPrintELN = nullptr;
    Platform::Ui::DbGrid *cxSERV_DATA = nullptr, *cxTreats = nullptr;
    std::shared_ptr<Platform::Net::SoapTransport> HTTPRIO2;

    // The page's lists, each led by the "-" row, and the window's own care persons.
    Platform::Db::DataSet dsCause, dsAddCause, dsViolation, dsStatusDis, dsCondCalc, dsCorReason, dsInvalidGroup,
        dsSERV_DATA;

    // The controls by object name: "cx" + field, "lb" + field for their captions.
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    bool isFirstVersion() const { return m_firstVersion; }

    // The sick-leave module the hooks use; the program's unless replaced (tests).
    Exchange::Services::TdmKrvSOAP *krvSoap;
    // A value of "ProxySet.ini" (section, name); ReadIniString unless replaced (tests).
    std::function<QString(const QString &, const QString &)> readSetting;
    // How the prepared print is shown; the preview unless replaced (tests).
    std::function<void(const Platform::Print::PreparedReport &)> showPrint;
    // The template the last print loaded.
    QString lastTemplate() const { return m_lastTemplate; }

    void actPrintELNExecute();
    void elnToKRVClick();
    void SendToKrv();
    // Shows or hides the two correction captions and their controls.
    void ShowCorrection(bool visible);

    bool IsActionEnabled(quint8 code) override;
    void ExecuteAction(quint8 code) override;

    // The template file of a certificate version: before "2.0" (also empty) ELN2017, else ELN2021.
    static QString TemplateFor(const QString &version);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void buildPage();
    void scrollPage(int step);
    // Posts or cancels the certificate on closing; false keeps the window open.
    bool settleEdits();
    void setShown(const QString &field, bool shown);

    Core::TDM &m_dm;
    QHash<QString, QWidget *> m_controls;
    QWidget *m_pregnancyOverlay = nullptr;
    bool m_firstVersion = true;
    bool m_shown = false;
    QString m_lastTemplate;
};

// Registers the certificate editor under frmELNEdit.
void registerElnEditorWindow(Core::TDM &dm, Core::WindowRegistry &registry);

} // namespace SickLeave
