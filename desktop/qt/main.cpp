// quarnet: the desktop program. Without arguments it runs the dialogs for a
// person; --replay plays operator actions on the real windows, --screenshots
// saves a picture of every dialog.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <iostream>
#include <string>
#include <vector>

#include "QuarnetVersion.h"
#include "app/QuarnetApp.h"
#include "desktop/qt/ScreenshotTour.h"
#include "platform/qt/AppIcon.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtReplay.h"

namespace quarnet {
namespace {

constexpr int kUsage = 2;

QtMessageHandler qtDefaultHandler = nullptr;

// Unattended, standard error carries only the program's own errors, not Qt's
// notices about the environment.
void KeepQtErrorsOnly(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) qtDefaultHandler(type, context, text);
}

bool PlaysUnattended(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--replay" || arg == "--screenshots") return true;
    }
    return false;
}

// The dialogs are Chinese, so Qt's own texts (the box's OK button, the
// calendar's month and day names) are as well, whatever the locale.
void UseChineseQtTexts(QApplication& app, QTranslator& translator) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        app.installTranslator(&translator);
    }
}

void PrintUsage(std::ostream& out) {
    out << "Usage:\n"
           "  quarnet                    the dialogs, on ./Quarnet.ini of the current folder\n"
           "  quarnet --replay FILE      plays the operator actions of a replay file on the\n"
           "                             windows; transcript on standard output, exit status 1\n"
           "                             when a read or write of ./Quarnet.ini failed, 2 when\n"
           "                             a line cannot be played\n"
           "  quarnet --screenshots DIR  opens every dialog in turn and saves DIR/dialog-N.png\n"
           "                             (the dialogs write ./Quarnet.ini as when opened)\n"
           "  quarnet --version          prints the version\n";
}

// The status of a replay played to its end (CQuarnetApp::PlayedReplayStatus).
int RunApplication() {
    CQuarnetApp app;
    app.InitInstance();
    return app.PlayedReplayStatus();
}

int Interactive() {
    QtBackend backend;
    BackendScope scope(backend);
    RunApplication();
    return 0;
}

int Replay(const std::string& file) {
    ReplayScript script;
    try {
        script = ReplayScript::Load(file, Regions());
    } catch (const ReplayError& error) {
        ReportReplayError(std::cerr, file, error);
        return kUsage;
    }
    Transcript transcript(std::cout);
    QtBackend backend;
    QtReplay replay(backend, script, transcript);
    BackendScope scope(backend);
    const int played = RunApplication();
    if (!replay.Error()) return played;
    ReportReplayError(std::cerr, file, *replay.Error());
    return kUsage;
}

int Screenshots(const std::string& folder) {
    const QString dir = QString::fromLocal8Bit(folder);
    if (!QDir().mkpath(dir)) {
        std::cerr << "quarnet: cannot create the folder " << folder << '\n';
        return 1;
    }
    QtBackend backend;
    ScreenshotTour tour(backend, dir);
    BackendScope scope(backend);
    RunApplication();
    for (const QString& path : tour.Saved()) std::cout << path.toLocal8Bit().constData() << '\n';
    return tour.Complete() ? 0 : 1;
}

bool AsksForHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

int Main(const std::vector<std::string>& args) {
    if (args.empty()) return Interactive();
    if (args.size() == 2 && args[0] == "--replay") return Replay(args[1]);
    if (args.size() == 2 && args[0] == "--screenshots") return Screenshots(args[1]);
    PrintUsage(std::cerr);
    return kUsage;
}

}  // namespace
}  // namespace quarnet

int main(int argc, char** argv) {
    quarnet::SetApplicationName(argv[0]);
    // Before QApplication, which needs a display that neither question does
    // (a terminal without one, a package's check).
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "quarnet " QUARNET_VERSION "\n";
        return 0;
    }
    if (argc == 2 && quarnet::AsksForHelp(argv[1])) {
        quarnet::PrintUsage(std::cout);
        return 0;
    }
    if (quarnet::PlaysUnattended(argc, argv)) {
        quarnet::qtDefaultHandler = qInstallMessageHandler(quarnet::KeepQtErrorsOnly);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QUARNET_VERSION));
    QTranslator translator;
    quarnet::UseChineseQtTexts(app, translator);
    QApplication::setWindowIcon(quarnet::AppIcon());
    // QApplication has taken its own options out of argv.
    return quarnet::Main(std::vector<std::string>(argv + 1, argv + argc));
}
