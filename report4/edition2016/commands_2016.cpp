#include "tables_2016.h"

#include <core/data/main_data_module.h>
#include <report4/ratios/ratios2016/periods_2016.h>

namespace Report4::Edition2016 {

using Common::Period;
using Core::TDM;
namespace P = Common::Periods2016;

const Editor::CommandTable &commandTable2016() {
    static const Editor::CommandTable table{
        .periods = {{P::BeforeQ3_2016,
                     {{QStringLiteral("4krv_2016.vpt"), QStringLiteral("4krv_2016_2.vpt"), QStringLiteral("4krv_2016_3.vpt")},
                      QStringLiteral("4krv_2016.vpt"),
                      QStringLiteral("4KRV_2016.xls"),
                      QStringLiteral("DesignPassword2016")}},
                    {Period::Always,
                     {{QStringLiteral("4krv_2016_3kv.vpt"), QStringLiteral("4krv_2016_2.vpt"),
                       QStringLiteral("4krv_2016_3_3kv.vpt")},
                      QStringLiteral("4krv_2016_3kv.vpt"),
                      QStringLiteral("4KRV_2016_3kv.xls"),
                      QStringLiteral("DesignPassword2016_3kv")}}},
        .printReopened = {&TDM::dsInOst, &TDM::dsF4Dogov},
        .sheetSources = {{QStringLiteral("dsF4Edit"), &TDM::dsF4Edit, {}},
                         {QStringLiteral("dsInOst"), &TDM::dsInOst, QStringLiteral("RInv")},
                         {QStringLiteral("dsPatent"), &TDM::dsPatent, QStringLiteral("RPat")},
                         {QStringLiteral("dsF4Dogov"), &TDM::dsF4Dogov, QStringLiteral("RDOG"), P::FromQ3_2016}},
        .sheetPosted = {&TDM::dsInOst, &TDM::dsPatent},
        .sheetReopened = {&TDM::dsInOst},
        .payments = {{QStringLiteral("11"), &TDM::dsPayment11, QStringLiteral("1."), Editor::transferTable1Line16},
                     {QStringLiteral("72"), &TDM::dsPayment72, QStringLiteral("7."), Editor::transferTable7Line12}},
    };
    return table;
}

} // namespace Report4::Edition2016
