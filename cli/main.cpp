// quarnet-cli: the station data without a window. Replays operator actions
// headlessly, reads or writes single keys of ./Quarnet.ini (or of a file named
// by --file), and checks whether a file, or many at once, is fit for a
// region's upload.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "QuarnetVersion.h"
#include "app/QuarnetApp.h"
#include "cli/AuditReport.h"
#include "cli/FieldDictionary.h"
#include "cli/OpeningAudit.h"
#include "fields/FieldDialog.h"
#include "platform/headless/HeadlessBackend.h"
#include "settings/Config.h"
#include "settings/SettingsLocation.h"
#include "settings/WriteFailure.h"
#include "text/QuotedInput.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

// A command's arguments, and the settings file it works on: ./Quarnet.ini
// unless a command that takes "--file PATH" was given one.
struct Invocation {
    std::vector<std::string> args;
    std::string file = kSettingsFile;
};

struct Command {
    const char* name;
    const char* arguments;
    const char* help;
    std::size_t minArgs;
    std::size_t maxArgs;
    int (*run)(const Invocation& call);
    bool takesFile = false;  // a leading "--file PATH", not counted in the arguments
};

int Replay(const Invocation& call);
int Get(const Invocation& call);
int Set(const Invocation& call);
int Check(const Invocation& call);
int Fields(const Invocation& call);

constexpr Command kCommands[] = {
    {"replay", "FILE",
     "Plays the operator actions of a replay file (UTF-8) on the dialogs, without a window,\n"
     "against ./Quarnet.ini. Prints one line per message box and per 'show' on standard\n"
     "output. A line that cannot be played stops the replay: the file, the line and the\n"
     "reason go to standard error and the exit status is 2. When a read or write of\n"
     "./Quarnet.ini failed during the replay, it plays on to the end and exits with 1.",
     1, 1, Replay},
    {"get", "[--file PATH] KEY",
     "Prints the value stored under KEY in section Config of ./Quarnet.ini, or of the\n"
     "settings file PATH (any name, any folder). A missing file or key prints an empty line.",
     1, 1, Get, true},
    {"set", "[--file PATH] KEY VALUE",
     "Stores VALUE under KEY in section Config of ./Quarnet.ini, or of the settings file\n"
     "PATH, as the dialogs do (a missing file is created). Fails when VALUE has a\n"
     "character that GBK cannot hold or the file cannot be written.",
     2, 2, Set, true},
    {"check", "[--json] [--strict] REGION|--all [FILE...]",
     "Opens the dialog of REGION ({regions}) against\n"
     "./Quarnet.ini as the program does, without writing anything: the file is not\n"
     "changed and not created. Prints, in the operator's language and in this order,\n"
     "the settings file's full path, each message box the opening would show, each\n"
     "stored value it would change, old and new (the masked token only named), every\n"
     "mandatory field left empty by its label and key, the place each division code\n"
     "names, advice on values the dialog accepts but the regional platform will\n"
     "likely reject (a wrong check character, a mobile number that is none,\n"
     "coordinates outside the city, swapped or too coarse, division codes that do\n"
     "not exist or were abolished, dates that name no day, lie in the future or\n"
     "before 1949), and last\n"
     "whether the station is ready: ready when the opening changes no value and the\n"
     "upload trigger would accept. Advice is counted but does not make the station\n"
     "unready, unless --strict is given.\n"
     "--all checks every region and prints one line each.\n"
     "--json prints one JSON object instead, on one line:\n"
     "  {\"file\", \"region\", \"messages\": [text], \"changes\": [{\"key\",\n"
     "   \"label\", \"masked\", \"before\", \"after\"}], \"emptyFields\": [{\"key\",\n"
     "   \"label\"}], \"places\": [{\"key\", \"code\", \"name\"}], \"advice\":\n"
     "   [{\"key\", \"label\", \"rule\", \"text\"}], \"ready\"};\n"
     "  with --all {\"file\", \"ready\", \"regions\": [one such object each, without\n"
     "   \"file\"]}.\n"
     "Exit status: 0 ready (with --all: some region ready), 1 not ready or the file\n"
     "cannot be read (the reason on standard error), 2 usage error.\n"
     "FILE...: checks each settings file named (any name, any folder) instead of\n"
     "./Quarnet.ini, in one go, each report in turn as above (with --json one object\n"
     "per line, JSON Lines). A file that is missing or cannot be read gets the line\n"
     "naming it and a verdict that says why (with --json {\"file\", \"region\",\n"
     "\"error\", \"ready\": false}, \"region\" left out with --all), and the others\n"
     "are checked all the same. Exit status 0 only when every file is ready. A FILE\n"
     "that begins with - follows --.",
     1, kAnyNumber, Check},
    {"fields", "[--json] REGION",
     "The data dictionary of REGION's dialog ({regions}):\n"
     "its fields in the order the dialog loads them, after a line of column names, one\n"
     "line each, tab-separated: control ID, label, key, mandatory or optional, kind\n"
     "(text, digits only, multi-line, date picker, masked), the form its checks accept\n"
     "the most bytes its value keeps (a Chinese character takes two), and what the\n"
     "regional platform expects where the advice knows it (the format hint then says\n"
     "that, its tooltip the form too). Texts are in the operator's language.\n"
     "--json prints one JSON object instead, on one line:\n"
     "  {\"region\", \"fields\": [{\"id\", \"label\", \"key\", \"mandatory\", \"kind\"\n"
     "   (text, digits, multiline, datePicker or masked), \"form\", \"maxBytes\",\n"
     "   \"expects\"}]}.\n"
     "Reads no settings file. Exit status: 0, or 2 for a usage error.",
     1, 2, Fields},
};

// The regions the application offers, "a, b, c" or, with " or ", "a, b or c".
std::string RegionNames(std::string_view beforeLast = ", ") {
    const std::span<const AppRegion> regions = Regions();
    std::string names;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (i > 0) names += i + 1 == regions.size() ? beforeLast : ", ";
        names += regions[i].name;
    }
    return names;
}

// A command's help, naming the regions where it says {regions}.
std::string Help(const Command& command) {
    constexpr std::string_view kRegions = "{regions}";
    std::string help = command.help;
    if (const std::size_t at = help.find(kRegions); at != std::string::npos) {
        help.replace(at, kRegions.size(), RegionNames(" or "));
    }
    return help;
}

void PrintUsage(std::ostream& out) {
    out << "Usage:\n";
    for (const Command& c : kCommands)
        out << "  quarnet-cli " << c.name << ' ' << c.arguments << '\n';
    out << "  quarnet-cli [COMMAND] --help\n";
    out << "  quarnet-cli --version\n";
}

void PrintHelp() {
    std::cout << "quarnet-cli: station data in ./Quarnet.ini of the current folder (or in the "
                 "files\nnamed on the command line), without a window.\n\n";
    PrintUsage(std::cout);
    std::cout << '\n';
    for (const Command& c : kCommands)
        std::cout << c.name << ' ' << c.arguments << '\n' << Help(c) << "\n\n";
}

int Replay(const Invocation& call) {
    const std::string& file = call.args[0];
    CQuarnetApp app;
    try {
        ReplayScript script = ReplayScript::Load(file, Regions());
        Transcript transcript(std::cout);
        PlayHeadless(script, transcript, [&] { app.InitInstance(); });
    } catch (const ReplayError& e) {
        ReportReplayError(std::cerr, file, e);
        return kUsage;
    }
    return app.PlayedReplayStatus();
}

// The keys that can be stored are the only ones worth asking for: any other
// would read a line that no write can have made.
bool CheckKey(const std::string& key) {
    if (IsValidProfileKey(key)) return true;
    std::cerr << "quarnet-cli: invalid key " << QuotedInput(key) << '\n';
    return false;
}

// The store's words name ./Quarnet.ini; a file named on the command line is
// told by the name it was given.
std::string NamingFile(std::string text, const std::string& file) {
    const std::string_view settingsFile = kSettingsFile;
    if (file == settingsFile) return text;
    if (const std::size_t at = text.find(settingsFile); at != std::string::npos) {
        text.replace(at, settingsFile.size(), file);
    }
    return text;
}

// Only a missing file, section or key reads as empty: a value that could not
// be read is no value.
int Get(const Invocation& call) {
    const std::vector<std::string>& args = call.args;
    if (!CheckKey(args[0])) return kFailure;
    std::string value;
    FileResult read;
    if (call.file == kSettingsFile) {
        read = ReadConfigFile(args[0], value);
    } else {
        // A dry run reads the file named as a batch of the dialogs reads it.
        ConfigBatch reading(ConfigBatch::Mode::DryRun, call.file);
        value = reading.Read(args[0]);
        read = reading.ReadFailure();
    }
    if (!read) {
        std::cerr << "quarnet-cli: " << NamingFile(DescribeReadFailureInEnglish(read), call.file)
                  << '\n';
        return kFailure;
    }
    std::cout << GbkToUtf8(value) << '\n';
    return 0;
}

int Set(const Invocation& call) {
    const std::vector<std::string>& args = call.args;
    if (!CheckKey(args[0])) return kFailure;
    if (!IsValidUtf8(args[1])) {
        std::cerr << "quarnet-cli: the value is not valid UTF-8; nothing was written\n";
        return kFailure;
    }
    auto value = Utf8ToGbk(args[1]);
    if (!value) {
        std::cerr << "quarnet-cli: the value has a character that GBK cannot hold; nothing was "
                     "written\n";
        return kFailure;
    }
    // One key written as WriteConfig writes it, to the file named.
    ConfigBatch single(ConfigBatch::Mode::Apply, call.file);
    FileResult result = single.Write(args[0], *value);
    if (result) result = single.Apply();
    if (!result) {
        std::cerr << "quarnet-cli: " << NamingFile(DescribeWriteFailureInEnglish(result), call.file)
                  << '\n';
        return kFailure;
    }
    return 0;
}

struct CheckRequest {
    bool json = false;
    bool strict = false;
    bool all = false;
    const AppRegion* region = nullptr;
    std::vector<std::string> files;  // none: ./Quarnet.ini
};

// The options may come anywhere before the files; the first other argument
// is the region (or --all), every later one a file, and after "--" even one
// that looks like an option.
std::optional<CheckRequest> ParseCheck(const std::vector<std::string>& args) {
    CheckRequest request;
    bool targetSeen = false;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--json" && !request.json) {
            request.json = true;
            continue;
        }
        if (!optionsEnded && arg == "--strict" && !request.strict) {
            request.strict = true;
            continue;
        }
        if (targetSeen) {
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
                std::cerr << "quarnet-cli: unknown option " << QuotedInput(arg) << '\n';
                return std::nullopt;
            } else {
                request.files.push_back(arg);
            }
            continue;
        }
        targetSeen = true;
        request.all = arg == "--all";
        request.region = FindRegion(arg);
        if (!request.all && request.region == nullptr) {
            std::cerr << "quarnet-cli: unknown region " << QuotedInput(arg) << " (" << RegionNames()
                      << ")\n";
            return std::nullopt;
        }
    }
    if (!targetSeen) return std::nullopt;
    return request;
}

// The settings file by its absolute path (UTF-8): which file a check read
// depends on the folder it ran in.
std::string SettingsFilePath() {
    const std::string path = SettingsFileAbsolutePath();
    return path.empty() ? kSettingsFile : path;
}

// The report on the readable settings file at `path`, named `shown`:
// whether the station is ready (with --all: some region is).
bool CheckFile(const CheckRequest& request, const std::string& path, const std::string& shown) {
    const bool strict = request.strict;
    const auto ready = [strict](const OpeningAudit& a) {
        return strict ? a.StrictlyReady() : a.Ready();
    };
    if (!request.all) {
        const OpeningAudit audit = AuditOpening(*request.region, path);
        if (request.json) {
            PrintAuditJson(std::cout, audit, shown, strict);
        } else {
            PrintSettingsFile(std::cout, shown);
            PrintAudit(std::cout, audit, strict);
        }
        return ready(audit);
    }
    std::vector<OpeningAudit> audits;
    for (const AppRegion& region : Regions()) audits.push_back(AuditOpening(region, path));
    if (request.json) {
        PrintAuditsJson(std::cout, audits, shown, strict);
    } else {
        PrintSettingsFile(std::cout, shown);
        for (const OpeningAudit& audit : audits) PrintAuditSummary(std::cout, audit, strict);
    }
    return std::any_of(audits.begin(), audits.end(), ready);
}

// A path given as UTF-8, made absolute in the system's form (UTF-8): the
// report names the file it read whatever folder the check ran in.
std::string AbsolutePath(const std::string& path) {
    const std::u8string utf8(path.begin(), path.end());
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(utf8, error);
    if (error) return path;
    const std::u8string named = absolute.lexically_normal().u8string();
    return std::string(named.begin(), named.end());
}

// Why a file named for the check is not one to audit: it cannot be read, or
// it is not there (a station whose file is missing is no station with empty
// fields). Nothing when it can be audited.
std::optional<std::string> UnauditableReason(const std::string& path) {
    std::error_code error;
    const bool exists = std::filesystem::exists(std::u8string(path.begin(), path.end()), error);
    if (!exists && !error) {
        return std::make_error_code(std::errc::no_such_file_or_directory).message();
    }
    const std::optional<FileResult> failure = SettingsReadFailure(path);
    if (!failure) return std::nullopt;
    // The store's words after the file they name: the reason alone.
    const std::string words = DescribeReadFailureInEnglish(*failure);
    const std::string_view named = ": ";
    const std::size_t at = words.find(named);
    return at == std::string::npos ? words : words.substr(at + named.size());
}

int Check(const Invocation& call) {
    const std::optional<CheckRequest> request = ParseCheck(call.args);
    if (!request) {
        std::cerr << "Usage: quarnet-cli check [--json] [--strict] REGION|--all [FILE...]\n";
        return kUsage;
    }
    if (request->files.empty()) {
        if (const auto failure = SettingsReadFailure()) {
            std::cerr << "quarnet-cli: " << DescribeReadFailureInEnglish(*failure) << '\n';
            return kFailure;
        }
        return CheckFile(*request, kSettingsFile, SettingsFilePath()) ? 0 : kFailure;
    }
    // One process for them all: an installer's audit of many stations' files
    // costs one start of the program, not one per file.
    bool allReady = true;
    for (const std::string& file : request->files) {
        const std::string shown = AbsolutePath(file);
        if (const std::optional<std::string> reason = UnauditableReason(file)) {
            if (request->json) {
                const std::string region(request->all ? "" : request->region->name);
                PrintUnreadableJson(std::cout, shown, request->all ? nullptr : &region, *reason);
            } else {
                PrintUnreadable(std::cout, shown, *reason);
            }
            allReady = false;
            continue;
        }
        allReady = CheckFile(*request, file, shown) && allReady;
    }
    return allReady ? 0 : kFailure;
}

int Fields(const Invocation& call) {
    bool json = false;
    std::vector<std::string> targets;
    for (const std::string& arg : call.args) {
        if (arg == "--json" && !json) {
            json = true;
        } else {
            targets.push_back(arg);
        }
    }
    if (targets.size() != 1) {
        std::cerr << "Usage: quarnet-cli fields [--json] REGION\n";
        return kUsage;
    }
    const AppRegion* region = FindRegion(targets[0]);
    if (region == nullptr) {
        std::cerr << "quarnet-cli: unknown region " << QuotedInput(targets[0]) << " ("
                  << RegionNames() << ")\n";
        return kUsage;
    }
    const std::vector<DictionaryField> fields = FieldDictionary(*region);
    json ? PrintFieldDictionaryJson(std::cout, *region, fields)
         : PrintFieldDictionary(std::cout, fields);
    return 0;
}

int Main(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintHelp();
        return 0;
    }
    if (args[0] == "--version" && args.size() == 1) {
        std::cout << "quarnet-cli " QUARNET_VERSION "\n";
        return 0;
    }
    for (const Command& c : kCommands) {
        if (args[0] != c.name) continue;
        Invocation call{{args.begin() + 1, args.end()}};
        std::vector<std::string>& rest = call.args;
        if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
            std::cout << "Usage: quarnet-cli " << c.name << ' ' << c.arguments << "\n\n"
                      << Help(c) << '\n';
            return 0;
        }
        const bool namesFile = c.takesFile && !rest.empty() && rest[0] == "--file";
        const bool fileNamed = namesFile && rest.size() >= 2;
        if (fileNamed) {
            call.file = rest[1];
            rest.erase(rest.begin(), rest.begin() + 2);
        }
        if ((namesFile && !fileNamed) || rest.size() < c.minArgs || rest.size() > c.maxArgs) {
            std::cerr << "Usage: quarnet-cli " << c.name << ' ' << c.arguments << '\n';
            return kUsage;
        }
        return c.run(call);
    }
    std::cerr << "quarnet-cli: unknown command " << QuotedInput(args[0]) << '\n';
    PrintUsage(std::cerr);
    return kUsage;
}

}  // namespace
}  // namespace quarnet

int main(int argc, char** argv) {
    quarnet::SetApplicationName(argv[0]);
    return quarnet::Main(std::vector<std::string>(argv + 1, argv + argc));
}
