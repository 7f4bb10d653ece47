// The update folder and the update list of the update window.
#include "update_engine.h"

#include "backup_utils.h"
#include "library_settings.h"
#include "package_signature.h"
#include "update_globals.h"

#include <platform/zip/zip_archive.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Updater {

namespace {

const QString kUnsignedPackage =
    QStringLiteral("Пакет обновления «%1» не подписан или изменён и не будет установлен.");
const QString kBareDescriptor =
    QStringLiteral("Файл обновления «%1» не входит в подписанный пакет обновления и не будет установлен.");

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

// Every archive is checked against its signature before anything is unpacked, and is unpacked
// from the very bytes that were checked (a copy of its own), so that a file changed in between
// changes nothing. Only the descriptors of checked archives are listed.
void UpdateEngine::UnpackArchives() {
    CurrentFolder current(UpdateDir);
    const QStringList entries =
        QDir(UpdateDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList archives;
    for (const QString &entry : entries)
        // Only the extension in small letters marks an archive.
        if (QFileInfo(entry).suffix() == QLatin1String("zip"))
            archives << entry;
    QTemporaryDir copies;
    if (!archives.isEmpty() && !copies.isValid())
        throw Platform::Db::Error(QStringLiteral("Не удалось создать временную папку"));
    QStringList checked;
    for (const QString &entry : std::as_const(archives)) {
        const QString path = QDir(UpdateDir).filePath(entry);
        QFile zip(path);
        QFile sig(SignatureFileOf(path));
        const QByteArray bytes = zip.open(QIODevice::ReadOnly) ? zip.read(BackupUtils::kMaxUnzipBytes) : QByteArray();
        const QByteArray signature = sig.open(QIODevice::ReadOnly) ? sig.read(4096) : QByteArray();
        if (!AcceptUnsignedPackages && !VerifyPackageSignature(bytes, signature, PackagePublicKey())) {
            const QString refused = kUnsignedPackage.arg(entry);
            WriteLog(refused);
            throw Platform::Db::Error(refused);
        }
        const QString copy = copies.filePath(entry);
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw Platform::Db::Error(QStringLiteral("Не удалось записать файл ") + copy);
        out.close();
        checked << copy;
    }
    for (const QString &copy : std::as_const(checked)) {
        if (!QFileInfo(UnpackDir).isDir()) {
            if (!QDir().mkdir(UnpackDir))
                throw Platform::Db::Error(QStringLiteral("Не удалось создать папку ") + UnpackDir);
            m_unpackDirMade = true;
        }
        BackupUtils::Unzip(copy, UnpackDir, PackagePassword());
        const Platform::Zip::ZipReader zip = Platform::Zip::ZipReader::openFile(copy);
        for (int i = 0; i < zip.count(); ++i) {
            QString name = zip.nameAtUtf8OrCp866(i);
            name.replace(QLatin1Char('\\'), QLatin1Char('/'));
            m_packagedFiles.insert(QDir::cleanPath(UnpackDir + QLatin1Char('/') + name));
        }
    }
    if (!archives.isEmpty())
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
        // A descriptor that no signed package brought is never run.
        if (!AcceptUnsignedPackages && !m_packagedFiles.contains(QDir::cleanPath(info.absoluteFilePath()))) {
            logBoth(kBareDescriptor.arg(info.fileName()));
            continue;
        }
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
