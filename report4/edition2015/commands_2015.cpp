#include "tables_2015.h"

#include <core/data/main_data_module.h>

namespace Report4::Edition2015 {

using Common::Period;
using Core::TDM;

const Editor::CommandTable &commandTable2015() {
    static const Editor::CommandTable table{
        .periods = {{Period::Always,
                     {{QStringLiteral("4krv_2015.vpt"), QStringLiteral("4krv_2015_2.vpt"), QStringLiteral("4krv_2015_3.vpt")},
                      QStringLiteral("4krv_2015.vpt"),
                      QStringLiteral("4KRV_2015.xls"),
                      QStringLiteral("DesignPassword2015")}}},
        .printReopened = {&TDM::dsInOst},
        .sheetSources = {{QStringLiteral("dsF4Edit"), &TDM::dsF4Edit, {}},
                         {QStringLiteral("dsInOst"), &TDM::dsInOst, QStringLiteral("RInv")},
                         {QStringLiteral("dsPatent"), &TDM::dsPatent, QStringLiteral("RPat")}},
        .sheetPosted = {&TDM::dsInOst, &TDM::dsPatent},
        .sheetReopened = {&TDM::dsInOst},
        .payments = {{QStringLiteral("11"), &TDM::dsPayment11, QStringLiteral("1."), Editor::transferTable1Line16},
                     {QStringLiteral("72"), &TDM::dsPayment72, QStringLiteral("7."), Editor::transferTable7Line12}},
    };
    return table;
}

} // namespace Report4::Edition2015
