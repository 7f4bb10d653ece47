#include "tables_2017.h"

#include <core/data/main_data_module.h>

namespace Report4::Edition2017 {

using Common::Period;
using Core::TDM;

const Editor::CommandTable &commandTable2017() {
    static const Editor::CommandTable table{
        .periods = {{Period::until(2017, 2),
                     {{QStringLiteral("4krv_2017.vpt"), QStringLiteral("4krv_2017_3.vpt")},
                      QStringLiteral("4krv_2017.vpt"),
                      QStringLiteral("4KRV_2017.xls"),
                      QStringLiteral("DesignPassword2017")}},
                    {Period::Always,
                     {{QStringLiteral("4krv_2017_3kv.vpt"), QStringLiteral("4krv_2017_3_3kv.vpt")},
                      QStringLiteral("4krv_2017_3kv.vpt"),
                      QStringLiteral("4KRV_2017_3kv.xls"),
                      QStringLiteral("DesignPassword2017_3kv")}}},
        .printReopened = {&TDM::dsF4Dogov},
        .sheetSources = {{QStringLiteral("dsF4Edit"), &TDM::dsF4Edit, {}},
                         {QStringLiteral("dsInOst"), &TDM::dsInOst, QStringLiteral("RInv")},
                         {QStringLiteral("dsPatent"), &TDM::dsPatent, QStringLiteral("RPat")},
                         {QStringLiteral("dsF4Dogov"), &TDM::dsF4Dogov, QStringLiteral("RDOG")}},
        .sheetPosted = {},
        .sheetReopened = {},
        .payments = {{QStringLiteral("72"), &TDM::dsPayment72, QStringLiteral("."), Editor::transferTable7Line12}},
    };
    return table;
}

Editor::PeriodCommands periodCommands2017(int year, int quarter) { return commandTable2017().commands(year, quarter); }

} // namespace Report4::Edition2017
