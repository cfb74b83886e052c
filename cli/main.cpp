// quarnet-cli: the station data without a window. Replays operator actions
// headlessly, reads or writes single keys of ./Quarnet.ini, and checks whether
// the file is fit for a region's upload.
#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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

struct Command {
    const char* name;
    const char* arguments;
    const char* help;
    std::size_t minArgs;
    std::size_t maxArgs;
    int (*run)(const std::vector<std::string>& args);
};

int Replay(const std::vector<std::string>& args);
int Get(const std::vector<std::string>& args);
int Set(const std::vector<std::string>& args);
int Check(const std::vector<std::string>& args);
int Fields(const std::vector<std::string>& args);

constexpr Command kCommands[] = {
    {"replay", "FILE",
     "Plays the operator actions of a replay file (UTF-8) on the dialogs, without a window,\n"
     "against ./Quarnet.ini. Prints one line per message box and per 'show' on standard\n"
     "output. A line that cannot be played stops the replay: the file, the line and the\n"
     "reason go to standard error and the exit status is 2. When a read or write of\n"
     "./Quarnet.ini failed during the replay, it plays on to the end and exits with 1.",
     1, 1, Replay},
    {"get", "KEY", "Prints the value stored under KEY in section Config of ./Quarnet.ini.", 1, 1,
     Get},
    {"set", "KEY VALUE",
     "Stores VALUE under KEY in section Config of ./Quarnet.ini, as the dialogs do.\n"
     "Fails when VALUE has a character that GBK cannot hold or the file cannot be written.",
     2, 2, Set},
    {"check", "[--json] [--strict] REGION|--all",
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
     "cannot be read (the reason on standard error), 2 usage error.",
     1, 3, Check},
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
    std::cout << "quarnet-cli: station data in ./Quarnet.ini of the current folder, without a "
                 "window.\n\n";
    PrintUsage(std::cout);
    std::cout << '\n';
    for (const Command& c : kCommands)
        std::cout << c.name << ' ' << c.arguments << '\n' << Help(c) << "\n\n";
}

int Replay(const std::vector<std::string>& args) {
    const std::string& file = args[0];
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

// Only a missing file, section or key reads as empty: a value that could not
// be read is no value.
int Get(const std::vector<std::string>& args) {
    if (!CheckKey(args[0])) return kFailure;
    std::string value;
    if (const FileResult read = ReadConfigFile(args[0], value); !read) {
        std::cerr << "quarnet-cli: " << DescribeReadFailureInEnglish(read) << '\n';
        return kFailure;
    }
    std::cout << GbkToUtf8(value) << '\n';
    return 0;
}

int Set(const std::vector<std::string>& args) {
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
    const FileResult result = WriteConfig(args[0], *value);
    if (!result) {
        std::cerr << "quarnet-cli: " << DescribeWriteFailureInEnglish(result) << '\n';
        return kFailure;
    }
    return 0;
}

struct CheckRequest {
    bool json = false;
    bool strict = false;
    bool all = false;
    const AppRegion* region = nullptr;
};

std::optional<CheckRequest> ParseCheck(const std::vector<std::string>& args) {
    CheckRequest request;
    std::size_t targets = 0;
    for (const std::string& arg : args) {
        if (arg == "--json" && !request.json) {
            request.json = true;
            continue;
        }
        if (arg == "--strict" && !request.strict) {
            request.strict = true;
            continue;
        }
        ++targets;
        request.all = arg == "--all";
        if (const AppRegion* named = FindRegion(arg)) request.region = named;
        if (!request.all && request.region == nullptr) {
            std::cerr << "quarnet-cli: unknown region " << QuotedInput(arg) << " (" << RegionNames()
                      << ")\n";
            return std::nullopt;
        }
    }
    if (targets != 1) return std::nullopt;
    return request;
}

// The settings file by its absolute path (UTF-8): which file a check read
// depends on the folder it ran in.
std::string SettingsFilePath() {
    const std::string path = SettingsFileAbsolutePath();
    return path.empty() ? kSettingsFile : path;
}

int Check(const std::vector<std::string>& args) {
    const std::optional<CheckRequest> request = ParseCheck(args);
    if (!request) {
        std::cerr << "Usage: quarnet-cli check [--json] [--strict] REGION|--all\n";
        return kUsage;
    }
    if (const auto failure = SettingsReadFailure()) {
        std::cerr << "quarnet-cli: " << DescribeReadFailureInEnglish(*failure) << '\n';
        return kFailure;
    }
    const std::string file = SettingsFilePath();
    const bool strict = request->strict;
    const auto ready = [strict](const OpeningAudit& a) {
        return strict ? a.StrictlyReady() : a.Ready();
    };
    if (!request->all) {
        const OpeningAudit audit = AuditOpening(*request->region);
        if (request->json) {
            PrintAuditJson(std::cout, audit, file, strict);
        } else {
            PrintSettingsFile(std::cout, file);
            PrintAudit(std::cout, audit, strict);
        }
        return ready(audit) ? 0 : kFailure;
    }
    std::vector<OpeningAudit> audits;
    for (const AppRegion& region : Regions()) audits.push_back(AuditOpening(region));
    if (request->json) {
        PrintAuditsJson(std::cout, audits, file, strict);
    } else {
        PrintSettingsFile(std::cout, file);
        for (const OpeningAudit& audit : audits) PrintAuditSummary(std::cout, audit, strict);
    }
    return std::any_of(audits.begin(), audits.end(), ready) ? 0 : kFailure;
}

int Fields(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> targets;
    for (const std::string& arg : args) {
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
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (rest.size() == 1 && (rest[0] == "--help" || rest[0] == "-h")) {
            std::cout << "Usage: quarnet-cli " << c.name << ' ' << c.arguments << "\n\n"
                      << Help(c) << '\n';
            return 0;
        }
        if (rest.size() < c.minArgs || rest.size() > c.maxArgs) {
            std::cerr << "Usage: quarnet-cli " << c.name << ' ' << c.arguments << '\n';
            return kUsage;
        }
        return c.run(rest);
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
