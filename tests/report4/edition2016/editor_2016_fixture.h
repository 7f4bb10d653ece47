#pragma once

#include <report4/edition2016/editor_window_2016.h>

#include <tests/report4/data/report_fixture.h>

#include <memory>

namespace Testing {

using Report4::Edition2016::TfrEditF4_2016;

// The fixture's reports of 2016: quarter 2 (id 13) and quarter 3 (id 14), both with an address.
class Editor2016 : public ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        db.run({QStringLiteral("update bd_f4 set vcaddr = 'ул. Садовая' where id in (13, 14)")});
    }
    void TearDown() override {
        editor.reset();
        ReportFixture::TearDown();
    }
    TfrEditF4_2016 &open(int id, int quarter) {
        Report4::openReportDataSets(dm, id, 2016, quarter);
        editor = std::make_unique<TfrEditF4_2016>(dm, &windows);
        editor->show();
        return *editor;
    }
    Platform::Ui::DbVerticalGrid &grid(const char16_t *name) const { return *editor->grid(QString::fromUtf16(name)); }

    Core::WindowRegistry windows;
    std::unique_ptr<TfrEditF4_2016> editor;
};

} // namespace Testing
