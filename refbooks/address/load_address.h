#pragma once

#include "kladr_loader.h"
#include "progress.h"

#include <QString>
#include <QVariant>

namespace Refbooks::Address {

class TQvAddress;

// One load of the classifier into the address component's database, with the progress window
// and its protocol, which is left as import.log beside the region file. Reports everything
// itself. Made for one load by TQvAddress::LoadClassifier, on the component's connection.
class TDMLoadAddress {
public:
    explicit TDMLoadAddress(TQvAddress &component);
    ~TDMLoadAddress();

    void Load(const QString &FileName);
    void LoadWork(const QVariant &Param);

    TVProgress &progress() { return *Progress; }
    // The window's result of the last load: 1 done, 2 stopped, 3 failed, 0 when it never ran.
    int result() const { return m_result; }

private:
    TQvAddress *m_component; // not owned
    KladrLoader m_loader;
    TVProgress *Progress; // owned
    int m_result = 0;
};

} // namespace Refbooks::Address
