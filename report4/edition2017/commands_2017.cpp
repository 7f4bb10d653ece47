#include "tables_2017.h"

namespace Report4::Edition2017 {

Editor::PeriodCommands periodCommands2017(int year, int quarter) {
    if (year == 2017 && quarter <= 2)
        return {{QStringLiteral("4krv_2017.vpt"), QStringLiteral("4krv_2017_3.vpt")},
                QStringLiteral("4krv_2017.vpt"),  QStringLiteral("4KRV_2017.xls"),
                QStringLiteral("DesignPassword2017")};
    return {{QStringLiteral("4krv_2017_3kv.vpt"), QStringLiteral("4krv_2017_3_3kv.vpt")},
            QStringLiteral("4krv_2017_3kv.vpt"), QStringLiteral("4KRV_2017_3kv.xls"),
            QStringLiteral("DesignPassword2017_3kv")};
}

} // namespace Report4::Edition2017
