// The update folder and the update list of the update window.
#include "update_engine.h"

#include "backup_utils.h"
#include "library_settings.h"
#include "update_globals.h"

#include <QDir>
#include <QFileInfo>

namespace Updater {

namespace {

// Makes a folder current for a while and goes back to the folder current before, however the
// step ends.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

void UpdateEngine::UnpackArchives() {
    CurrentFolder current(UpdateDir);
    const QStringList entries =
        QDir(UpdateDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    bool found = false;
    for (const QString &entry : entries) {
        // Only the extension in small letters marks an archive.
        if (QFileInfo(entry).suffix() != QLatin1String("zip"))
            continue;
        found = true;
        if (!QFileInfo(UnpackDir).isDir()) {
            if (!QDir().mkdir(UnpackDir))
                throw Platform::Db::Error(QStringLiteral("Не удалось создать папку ") + UnpackDir);
            m_unpackDirMade = true;
        }
        BackupUtils::Unzip(QDir(UpdateDir).filePath(entry), UnpackDir, PackagePassword());
    }
    if (found)
        UpdateDir = UnpackDir;
}

int UpdateEngine::BuildUpdateList(int task, int beginVersion) {
    UnpackArchives();
    UpdateList.clear();
    if (!QFileInfo(UpdateDir).isDir())
        QDir().mkpath(UpdateDir);
    const bool showGlobal = m_sink.Options().showGlobalUpdates;
    QDir dir(UpdateDir);
    dir.setNameFilters({QStringLiteral("*.upd")});
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        TUpdateRecord r;
        ReadUpdateHeader(info.absoluteFilePath(), r);
        if (r.Task != task)
            continue;
        if (!((r.isGlobal() && showGlobal) || beginVersion == -1 || r.BeginVersion == beginVersion))
            continue;
        if (r.Kind == TUpdateRecord::Unknown && r.BeginVersion == -1 && r.EndVersion == -1)
            continue;
        if (r.isGlobal()) {
            r.BeginVersion = 0;
            r.EndVersion = 0;
        } else {
            r.Kind = TUpdateRecord::Versioned;
        }
        UpdateList.push_back(r);
    }
    return int(UpdateList.size());
}

QStringList UpdateEngine::GetPendingUpdateNames(int task) {
    CurrentTask = task;
    PendingNames.clear();
    BuildUpdateList(task, -1);
    QString initial;
    QString final;
    for (const TUpdateRecord &r : UpdateList) {
        if (r.Kind == TUpdateRecord::Initial)
            initial = UpdateDisplayName(r, QStringLiteral("Первоначальное обновление"));
        else if (r.Kind == TUpdateRecord::Final)
            final = UpdateDisplayName(r, QString());
        else if (r.BeginVersion >= GetTaskVersion(task))
            PendingNames << UpdateDisplayName(r, QString());
    }
    if (!final.isEmpty())
        PendingNames << final;
    if (!initial.isEmpty())
        PendingNames.prepend(initial);
    if (PendingNames.isEmpty())
        WriteLog(QStringLiteral("Файлы обновлений не найдены в директории: ") + UpdateDir);
    return PendingNames;
}

bool UpdateEngine::CheckVersionChain() { return Updater::CheckVersionChain(UpdateList); }

void UpdateEngine::FillUpdateList(bool fromCheckBox) {
    const std::optional<TaskItem> task = m_sink.SelectedTask();
    if (!task) {
        m_sink.ShowError(QStringLiteral("Задача не выбрана."));
        return;
    }
    CurrentTask = task->task;
    const int all = BuildUpdateList(CurrentTask, -1);
    const bool batch = m_sink.Options().packageUpdating;
    if (!fromCheckBox) {
        WriteLog(QStringLiteral("Номер выбранной задачи %1 (%2)").arg(CurrentTask).arg(task->displayName));
        WriteLog(QString());
    }
    if (!batch)
        BuildUpdateList(CurrentTask, task->version);
    if (UpdateList.size() > 1)
        SortUpdates(UpdateList);
    m_sink.SetPackageUpdating(all > 1, !UpdateList.empty());
    QList<UpdateRow> rows;
    for (int i = 0; i < int(UpdateList.size()); ++i) {
        const TUpdateRecord &r = UpdateList[size_t(i)];
        if (r.Kind == TUpdateRecord::Versioned && r.BeginVersion < task->version)
            continue;
        rows.push_back({UpdateDisplayName(r, QStringLiteral("Предварительное обновление")), i});
    }
    m_sink.SetUpdateRows(rows);
    if (!fromCheckBox)
        m_sink.ShowPage(WizardPage::Update);
}

void UpdateEngine::RemoveUnpackDir() {
    if (!m_unpackDirMade)
        return;
    if (QFileInfo::exists(StartDir))
        QDir::setCurrent(StartDir);
    // What cannot be deleted stays.
    QDir(UnpackDir).removeRecursively();
    m_unpackDirMade = false;
}

void UpdateEngine::LoadOperations(const QString &fileName) {
    Updater::LoadOperations(Operations, fileName, UpdateDir, [this](const QString &line) { WriteLog(line); });
}

} // namespace Updater
