#pragma once

#include <report4/edition2017/editor_window_2017.h>

#include <tests/report4/data/report_fixture.h>

#include <memory>

namespace Testing {

using Report4::Edition2017::TfrEditF4_2017;

// Reports of 2017: quarter 2 (id 21), quarter 3 (22), quarter 4 (23).
class Editor2017 : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.run({QStringLiteral("insert into bd_period (id, year_num, quart_num) values (921, 2017, 2)"),
                QStringLiteral("insert into bd_period (id, year_num, quart_num) values (922, 2017, 3)"),
                QStringLiteral("insert into bd_period (id, year_num, quart_num) values (923, 2017, 4)")});
        for (int i = 0; i < 3; ++i)
            db.run({QStringLiteral("insert into bd_f4 (id, id_period, id_insureds_new, vname, vreg_num, vcaddr) values "
                                   "(%1, %2, 501, 'Ромашка', '1234567890', 'ул. Садовая')")
                        .arg(21 + i)
                        .arg(921 + i)});
    }
    void TearDown() override {
        editor.reset();
        ReportFixture::TearDown();
    }
    TfrEditF4_2017 &open(int id, int year, int quarter) {
        Report4::openReportDataSets(dm, id, year, quarter);
        editor = std::make_unique<TfrEditF4_2017>(dm, &windows);
        editor->show();
        return *editor;
    }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4_2017> editor;
};

} // namespace Testing
