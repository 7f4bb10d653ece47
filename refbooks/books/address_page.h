#pragma once

#include "edit_panel.h"

#include <platform/db/data_set.h>
#include <platform/ui/db_grid.h>

#include <QWidget>

#include <functional>

class QCheckBox;
class QStackedWidget;
class QToolButton;

namespace Refbooks::Books {

// The address page of the organisation books: the addresses (BD_ADDRESS) of one owner, marked by
// the owner's kind (TYPE_OBJECT), in a grid with an edit panel over it while an address is edited.
// An address saved without a postal index gets "000000".
class AddressPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int typeObject = 5;
        bool withFias = false;          // the FIAS code column and row
        bool emptyIndexSetsAddress = true; // an empty index also makes the address text "000000"
    };
    AddressPage(const Options &options, QWidget *parent = nullptr);
    ~AddressPage() override;

    // Loads the addresses of the owner (closed, opened, every row read); 0 leaves the page empty.
    void load(const QVariant &ownerId);
    QVariant ownerId() const { return m_ownerId; }

    Platform::Db::DataSet dsTypeAddr; // the address types the organisations use
    Platform::Db::DataSet dsAddrIns;
    Platform::Db::DataSource srAddrIns;
    Platform::Ui::DbGrid *grid;
    EditPanel *panel;
    QCheckBox *cxIsKLADR;
    QToolButton *kladrButton; // the KLADR-code row's ellipsis
    QToolButton *kladrClear;  // and its clear button

    // Runs after an address is posted and committed (the book refreshes its current record).
    std::function<void()> afterPost;

    // The KLADR-code row's buttons.
    void kladrButtonClick();
    void kladrClearClick();

private:
    void isKladrChanged(bool checked);
    void setKladrRowsState(bool fromKladr);

    Options m_options;
    QVariant m_ownerId;
    QStackedWidget *m_stack;
};

} // namespace Refbooks::Books
