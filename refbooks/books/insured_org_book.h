#pragma once

#include "org_reference.h"

namespace Refbooks::Books {

// The additional-code switch: set by the first organisation window created in a year after 2014
// and kept for the run; while it is set the additional code (DOP_NUM) is neither shown nor checked.
extern bool DopCodeSwitch;

// The book of insured organisations (BD_INSUREDS_ORG) with two detail pages: the organisation's
// addresses and the territorial office of the fund that serves it. The registration data are
// checked before a record is saved.
class TfrRefInsuredOrg : public T_OrgReference {
    Q_OBJECT
public:
    TfrRefInsuredOrg(QWidget *owner, bool selectMode);
    ~TfrRefInsuredOrg() override;

    void UpdateDetailPanel() override;
    void FormActivate() override;

    // The text an OKVED row shows for a code and its display name.
    static QString okvedDisplayText(const QString &code, const QString &name);
    // The OKVED row buttons (field "OKVED" or "OKVED1"): pick from an edition, or clear.
    void pickOkved(const QString &fieldName, bool secondEdition);
    void clearOkved(const QString &fieldName);
    QString okvedName(const QString &fieldName) const;

    QWidget *tsKRVDEPT;
    Platform::Db::DataSet dsKRVDEPT;
    Platform::Db::DataSource srKRVDEPT;
    Platform::Ui::DbGrid *gridKRVDEPT;
    EditPanel *panelKRVDEPT;

protected:
    bool FormCloseQuery() override;
    void FormClose() override;
    void FormShow() override;

private:
    void validate(Platform::Db::DataSet &ds);
    void recomputeOkvedNames();
    void reloadDetails();
    void reloadOffices();

    QString m_okvedName;
    QString m_okved1Name;
    bool m_firstActivation = true;
    bool m_closingMark = false;
};

extern TfrRefInsuredOrg *frRefInsuredOrg;

} // namespace Refbooks::Books
