#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace Refbooks::Address {

class AddressRecord;
class TQvAddress;

// "Адрес КЛАДР": composes one address from the classifier in cascading lists (region, district,
// city, settlement, street), typed house, block, building and flat, and the postal index and tax
// office code from the address database; on OK writes it all into the caller's record, which
// the caller posts. Made once by the address component and reused. Main thread only.
class TfrmAddrFull : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddrFull(TQvAddress &component, QWidget *parent = nullptr);
    ~TfrmAddrFull() override;

    // Fills the window from the record, runs it modally and writes the record on OK. Throws
    // Platform::Db::Error when the address database is not connected (the window does not open)
    // and when the lists cannot be read.
    void editAddress(AddressRecord &record, const QString &addressFieldName, const QString &codeFieldName);

    // The steps of editAddress, for a caller that drives the window itself: fill from the
    // record; write it back when `accepted`, and close the lists.
    void prepare(AddressRecord &record, const QString &addressFieldName, const QString &codeFieldName);
    void finish(bool accepted);

    enum Level { Region = 0, District, City, Settlement, Street, LevelCount };
    // The current codes ("00", "000", "0000" for nothing chosen; as the record had them after
    // loading).
    QString code(Level level) const { return m_codes[size_t(level)]; }
    // Chooses the row whose key is `key` in a list, as the user would; -1 when no row has it.
    int choose(Level level, const QString &key);
    QString kladrCode() const;
    QString addressText() const;
    QString gni() const { return m_gni; }

    // The house index check: on leaving the house or block field, on OK, after a settlement or
    // street choice.
    void checkHouseIndex();

    QComboBox *cxCountry;
    QLineEdit *edIndex;
    std::array<QComboBox *, LevelCount> lists{}; // cxRegion, cxRaion, cxCity, cxWilage, cxStreet
    QLineEdit *edHouse, *edKorpus, *edBuild, *edFlat;
    QLineEdit *cxKLADR, *cxAddrFull;
    QPushButton *btnOk, *btnNo;

    void accept() override; // btnOk: the house index check, then close with OK

private:
    struct Row {
        QString key;
        QString name;
    };
    void openList(Level level);
    void setListValue(Level level, const QVariant &value);
    QString listValueOrZeros(Level level) const;
    QString shownName(Level level) const;
    void chosen(Level level);
    void clearTypedFields();
    void lookupIndex(int level);
    void compose();
    bool connected() const;

    TQvAddress *m_component; // not owned
    AddressRecord *m_record = nullptr; // not owned; set while a record is edited
    QString m_addressField, m_codeField;
    std::array<QString, LevelCount> m_codes;
    std::array<std::vector<Row>, LevelCount> m_rows;
    // What each list holds: null for nothing, else a code text (possibly empty or matching no row).
    std::array<QVariant, LevelCount> m_values;
    QString m_pindex;
    QString m_gni;
    bool m_loading = false;
};

} // namespace Refbooks::Address
