// velgor-update: runs the update wizard of the updater library. The application object is made
// here and the library's window runs in it; the library is the program folder's libQVUpdate.so,
// whose interface version must be 9 or more. The wizard's start folder is the current folder (its
// "Update" holds the packages, its "updusers.txt" the extra users).
#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

namespace {

int fail(const QString &text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("КВОВЕЛЛ - Обновление"), text);
    return 1;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/libQVUpdate.so");
    void *library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(QStringLiteral("Не удалось загрузить библиотеку обновления ") + path + QStringLiteral(": ") +
                    QString::fromLocal8Bit(::dlerror()));
    using GetVersion = std::int32_t (*)();
    using RunStandalone = void (*)();
    auto version = reinterpret_cast<GetVersion>(::dlsym(library, "QVUpdate_GetVersion"));
    auto run = reinterpret_cast<RunStandalone>(::dlsym(library, "QVUpdate_RunStandalone"));
    if (!version || !run || !::dlsym(library, "QVUpdate_GetInterface"))
        return fail(QStringLiteral("Библиотека обновления ") + path + QStringLiteral(" не содержит нужных функций."));
    if (version() < 9)
        return fail(QStringLiteral("Библиотека обновления ") + path + QStringLiteral(" устарела."));
    run();
    // The library's widgets are gone with its window; it stays loaded until the process ends, as
    // Qt may still hold its metadata.
    return 0;
}
