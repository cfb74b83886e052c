// Quarnet.exe. Without arguments: the interactive tool.
//   --replay FILE [--transcript OUT]  plays a replay file on the real dialogs;
//                                     the transcript goes to OUT, or to
//                                     standard output when that is redirected
//   --screenshots DIR                 saves a picture of every dialog in DIR
//   --version                         the version, on the console it was
//                                     started from, else in a message box

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuarnetVersion.h"
#include "app/QuarnetApp.h"
#include "desktop/TourMarks.h"
#include "platform/Replay.h"
#include "platform/win32/Screenshot.h"
#include "platform/win32/StdStreams.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Backend.h"
#include "res/Resource.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

// kFailure covers a window that could not be created or a picture not saved; kUsage covers a bad
// command line, an unloadable or unplayable replay, or an unwritable transcript.
constexpr int kFailure = 1;
constexpr int kUsage = 2;
// How long Settle pumps messages before each picture.
constexpr ULONGLONG kSettleMilliseconds = 500;

// Two levels so a macro argument such as QUARNET_VERSION is expanded before L is pasted onto it;
// pasting directly would join L to the macro's name.
#define QUARNET_WIDE_(text) L##text
#define QUARNET_WIDE(text) QUARNET_WIDE_(text)

struct Options {
    std::optional<std::wstring> replay;
    std::optional<std::wstring> transcript;
    std::optional<std::wstring> screenshots;
};

// Pairs an option's spelling with the Options member it fills, so one loop parses all three.
struct OptionName {
    const wchar_t* name;
    std::optional<std::wstring> Options::*value;
};

constexpr OptionName kOptions[] = {
    {L"--replay", &Options::replay},
    {L"--transcript", &Options::transcript},
    {L"--screenshots", &Options::screenshots},
};

// A failed split gives an empty list, which ParseOptions accepts as no options, so the interactive
// tool runs.
std::vector<std::wstring> Arguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return {};
    std::vector<std::wstring> arguments(words, words + count);
    // The strings were copied into the vector before the block is released.
    LocalFree(words);
    return arguments;
}

// Every option takes a value; each may come once. Invalid combinations, or
// anything else on the line, give nullopt.
std::optional<Options> ParseOptions(const std::vector<std::wstring>& arguments) {
    Options options;
    // Reads option then value: "--replay a.txt --transcript b.txt" visits i=1 and i=3.
    for (std::size_t i = 1; i < arguments.size(); i += 2) {
        const OptionName* option = nullptr;
        for (const OptionName& o : kOptions) {
            if (arguments[i] == o.name) option = &o;
        }
        // An unknown word, an option with no value after it, or a repeated option rejects the
        // line.
        if (option == nullptr || i + 1 >= arguments.size() || options.*option->value) {
            return std::nullopt;
        }
        options.*option->value = arguments[i + 1];
    }
    // --transcript needs --replay, and a replay and a tour cannot share a run.
    if (options.transcript && !options.replay) return std::nullopt;
    if (options.replay && options.screenshots) return std::nullopt;
    return options;
}

void PrintUsage() {
    StandardError() << "Usage:\n"
                       "  Quarnet\n"
                       "  Quarnet --replay FILE [--transcript OUT]\n"
                       "  Quarnet --screenshots DIR\n"
                       "  Quarnet --version\n"
                    << std::flush;
}

std::string ProgramPath() {
    // While the buffer is filled completely the path may have been cut, so it doubles (260, 520,
    // ...) and then trims to the length written.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    return GbkDroppingOthers(path);
}

int MainDialogFailed(const Win32Backend& backend) {
    StandardError() << "Quarnet: the main dialog could not be opened (error "
                    << backend.CreateError() << ")\n"
                    << std::flush;
    return kFailure;
}

// `played`, when given, takes the status of a replay played to its end
// (CQuarnetApp::PlayedReplayStatus).
int RunApplication(Win32Backend& backend, int* played = nullptr) {
    BackendScope scope(backend);
    CQuarnetApp app;
    app.InitInstance();
    if (played != nullptr) *played = app.PlayedReplayStatus();
    // A backend failure outweighs the replay status, which only comes back through played.
    return backend.Failed() ? kFailure : 0;
}

int PlayReplay(const std::string& file, ReplayScript script, std::ostream& out) {
    Transcript transcript(out);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    ReplayPlayer player(script, transcript, backend);
    bool started = false;
    bool stopped = false;
    // started records that the driver ran at least once; a script error stops playing by
    // cancelling every dialog.
    backend.SetDriver([&] {
        started = true;
        try {
            player.Step();
        } catch (const ReplayError& e) {
            ReportReplayError(StandardError(), file, e);
            stopped = true;
            backend.EndAll(IDCANCEL);
        }
    });
    int played = 0;
    const int status = RunApplication(backend, &played);
    // A clean run in which the driver never ran means the main dialog did not open.
    if (status == 0 && !started) return MainDialogFailed(backend);
    // A backend failure comes first, then a script error as kUsage, then the played replay's
    // status.
    return status != 0 ? status : stopped ? kUsage : played;
}

int Replay(const Options& options) {
    const std::string file = Utf8FromWide(*options.replay);
    ReplayScript script;
    try {
        script = ReplayScript::Load(file, Regions());
    } catch (const ReplayError& e) {
        ReportReplayError(StandardError(), file, e);
        return kUsage;
    }
    if (!options.transcript) return PlayReplay(file, std::move(script), StandardOutput());
    // Binary, so line ends are written as given, without CRLF translation.
    std::ofstream out(std::filesystem::path(*options.transcript), std::ios::binary);
    if (!out) {
        StandardError() << Utf8FromWide(*options.transcript) << ": cannot write the transcript\n";
        return kUsage;
    }
    return PlayReplay(file, std::move(script), out);
}

// Lets the system bring the drawn window to the screen before it is copied.
void Settle() {
    // Each wait lasts at most the time left, e.g. a wake at 120 ms waits the remaining 380 ms, and
    // every message that arrives is dispatched so the window can paint.
    const ULONGLONG until = GetTickCount64() + kSettleMilliseconds;
    for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The main dialog, then each region dialog opened from it in turn.
std::vector<std::function<void()>> ScreenshotTour(Win32Backend& backend, const std::wstring& dir,
                                                  bool& failed) {
    // dir is copied, since the lambda lives on in the tour; backend and failed are referenced and
    // must outlive it, as they do in Screenshots.
    auto save = [&backend, dir, &failed](const std::wstring& suffix) {
        Settle();
        const std::wstring name =
            L"dialog-" + std::to_wstring(backend.Top().Resource().id) + suffix + L".bmp";
        // Once any picture fails, failed stays true.
        failed |= !SaveWindowPicture(backend.Top().Handle(), dir + L"\\" + name);
    };
    auto shoot = [save] { save(L""); };
    // One step per driver call: with two regions, shoot, press, shoot, marks, close, press, shoot,
    // close, close main, nine steps.
    std::vector<std::function<void()>> tour{shoot};
    for (const AppRegion& region : Regions()) {
        // region is captured by address, so the elements of Regions() must last as long as the
        // tour.
        tour.push_back([&backend, &region] { backend.PressMainButton(region.mainButton); });
        tour.push_back(shoot);
        // The first region once more, with its marks.
        if (&region == &Regions().front()) {
            tour.push_back([&backend, save] {
                // The reference cast throws std::bad_cast if the top dialog is not a CFieldDialog.
                ShowTourMarks(dynamic_cast<CFieldDialog&>(backend.Top().Dialog()));
                save(L"-marks");
            });
        }
        tour.push_back([&backend] { backend.CloseRegion(); });
    }
    tour.push_back([&backend] { backend.CloseMain(); });
    return tour;
}

int Screenshots(const std::wstring& dir) {
    // A stream without a buffer drops everything written to it, so the transcript goes nowhere.
    std::ostream discarded(nullptr);
    Transcript transcript(discarded);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    bool failed = false;
    const std::vector<std::function<void()>> tour = ScreenshotTour(backend, dir, failed);
    std::size_t next = 0;
    backend.SetDriver([&] {
        // Driver calls after the last step do nothing.
        if (next < tour.size()) tour[next++]();
    });
    const int status = RunApplication(backend);
    if (failed) StandardError() << "Quarnet: a picture could not be saved in the folder\n";
    // The backend status comes before a picture failure.
    return status != 0 ? status : failed ? kFailure : 0;
}

int ShowVersion() {
    constexpr const char* kVersion = "Quarnet " QUARNET_VERSION;
    if (std::ostream* console = ConsoleOutput()) {
        *console << kVersion << '\n' << std::flush;
    } else {
        // QUARNET_WIDE makes the version a wide literal so it joins the wide prefix.
        MessageBoxW(nullptr, L"Quarnet " QUARNET_WIDE(QUARNET_VERSION), L"Quarnet",
                    MB_OK | MB_ICONINFORMATION);
    }
    return 0;
}

int Main() {
    SetApplicationName(ProgramPath());
    const std::vector<std::wstring> arguments = Arguments();
    // Checked before parsing, which does not know --version; with any other argument it is a usage
    // error.
    if (arguments.size() == 2 && arguments[1] == L"--version") return ShowVersion();
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                       ICC_STANDARD_CLASSES | ICC_DATE_CLASSES};
    // Registers the standard and date control classes before any window is created.
    InitCommonControlsEx(&classes);
    const std::optional<Options> options = ParseOptions(arguments);
    if (!options) {
        PrintUsage();
        return kUsage;
    }
    if (options->replay) return Replay(*options);
    if (options->screenshots) return Screenshots(*options->screenshots);
    // No options: the interactive tool, with no driver set.
    Win32Backend backend;
    return RunApplication(backend);
}

}  // namespace
}  // namespace quarnet

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return quarnet::Main();
}
