#include "memory_report.h"

#include <report4xml/dialog/report_export_dialog.h>

#include <core/util/constants.h>
#include <core/util/ini_values.h>

#include <tests/support/test_support.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace Core4 = Report4Xml::Core;
namespace Dialog = Report4Xml::Dialog;

namespace {

class Handoff : public Core4::ISigningHandoff {
public:
    QString fileName = QStringLiteral("older.xml");
    QString exportFileName() const override { return fileName; }
    void setExportFileName(const QString &path) override { fileName = path; }
    void setSignedFileExt(const QString &) override {}
};

// Answers the save dialog once it is shown.
void answerDialog(const std::function<void(QFileDialog &)> &answer) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*d);
        }
    });
    timer->start(10);
}

class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::makeTempDir(m_dir);
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QDir().mkpath(QStringLiteral("IMPORT"));
    }
    void TearDown() override { QDir::setCurrent(m_oldCurrent); }

    QTemporaryDir m_dir;
    QString m_oldCurrent;
};

TEST_F(ExportDialog, ProposesTheNameInTheImportFolderAndWritesTheChosenFile) {
    ::Core::TIniValues(::Core::ProgramRegKey)
        .WriteString(Dialog::FundNamespaceSetting, QStringLiteral("http://ns.test.example"));
    Testing::MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
    report.setPeriod(2015, 3);
    report.report.row.insert(QStringLiteral("VREG_NUM"), QStringLiteral("1234567890"));
    Handoff handoff;
    Dialog::TDMXML2KRV dm(nullptr, report, handoff);
    const QString target = m_dir.filePath(QStringLiteral("chosen.xml"));
    QString title, proposed;
    answerDialog([&](QFileDialog &d) {
        title = d.windowTitle();
        proposed = d.selectedFiles().value(0);
        d.selectFile(target);
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(dm.ExportReport(), 1);
    EXPECT_EQ(title, QStringLiteral("Местоположение файла XML"));
    EXPECT_EQ(QFileInfo(proposed).absoluteFilePath(),
              QDir(m_dir.path()).absoluteFilePath(QStringLiteral("IMPORT/1234567890_2015_09.xml")));
    EXPECT_EQ(handoff.fileName, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(
        "xsd:schemaLocation=\"http://ns.test.example/doc/f4form_2015.xsd\""));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ExportDialog, CancelWritesNothing) {
    Testing::MemoryReport report = Testing::loadReport(QStringLiteral("sparse_report.txt"));
    report.setPeriod(2018, 1);
    Handoff handoff;
    Dialog::TDMXML2KRV dm(nullptr, report, handoff);
    answerDialog([](QFileDialog &d) { d.reject(); });
    EXPECT_EQ(dm.ExportReport(), 2);
    EXPECT_TRUE(handoff.fileName.isEmpty());
    EXPECT_TRUE(QDir(m_dir.path() + QStringLiteral("/IMPORT")).entryList(QDir::Files).isEmpty());
}

} // namespace
