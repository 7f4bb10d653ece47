#pragma once

#include "json_report_source.h"

#include <QString>

namespace Testing {

inline QString report2017Fixture(const char *name) {
    return QStringLiteral(VELGOR_FIXTURES_DIR "/report4_2017/") + QString::fromLatin1(name);
}

inline const QJsonObject &cleanReport2017() {
    static const QJsonObject report = JsonReportSource::load(report2017Fixture("clean_q2.json"));
    return report;
}

} // namespace Testing
