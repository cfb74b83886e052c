// What an installer's audit of many stations costs: `quarnet-cli check` over
// 1 000 stations' files in one call, against 1 000 calls, each in its
// station's folder as before the tool took files by path. Measured turn
// about in each round, so that both meet the same load; the ratio is held to
// at most 0.2 (quarnet_bench prints it with the store's). Runs in a
// temporary folder.
// Narrow literals here are GBK at run time, as the stored data is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "settings/Config.h"
#include "settings/Profile.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

constexpr int kStations = 1000;

struct StationValue {
    const char* key;
    GbkLiteral value;
};

// A Qingyuan station ready for the upload: what an audit meets most.
constexpr StationValue kStation[] = {{"AreaCode", "441802"},
                                     {"StationName", "中石化清远城北加油站"_gbk},
                                     {"Lon", "113.05"},
                                     {"Lat", "23.68"},
                                     {"Address", "广东省清远市清城区北江一路88号"_gbk},
                                     {"Contact", "张三"_gbk},
                                     {"Phone", "13800138000"},
                                     {"JYZJC", "城北站"_gbk},
                                     {"JYZTYPE", "1"},
                                     {"CREDITCODE", "91441802MA4UJ0XK0N"},
                                     {"ESTDATE", "20190101"},
                                     {"UNAME", "李四"_gbk},
                                     {"UCONTACT", "13900139000"},
                                     {"GASCAPACITY", "90"},
                                     {"DIESELCAPACITY", "60"},
                                     {"GASSALES", "3000"},
                                     {"DIESELS", "2000"}};

std::string StationBytes() {
    std::string bytes;
    for (const StationValue& v : kStation) {
        bytes = ProfileWrite(bytes, kSettingsSection, v.key, v.value);
    }
    return bytes;
}

// Runs quarnet-cli with `args` in `folder`, its output thrown away; whether
// it ran to an exit of its own.
bool Run(const std::string& folder, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = QUARNET_CLI;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int nowhere = open("/dev/null", O_WRONLY);
        if (nowhere < 0 || dup2(nowhere, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

double Seconds(const std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each iteration: the one call over every file, then the separate calls, one
// in each station's folder. Counters: the medians (s) and their ratio.
void BatchAuditBench(benchmark::State& state) {
    TempFolder folder;
    const std::string root = folder.path().string();
    const std::string bytes = StationBytes();
    std::vector<std::string> oneCall = {"check", "qingyuan"};
    std::vector<std::string> stations;
    for (int i = 0; i < kStations; ++i) {
        const std::string station = root + "/station" + std::to_string(i);
        std::filesystem::create_directory(station);
        std::ofstream(station + "/Quarnet.ini", std::ios::binary) << bytes;
        stations.push_back(station);
        oneCall.push_back(station + "/Quarnet.ini");
    }
    std::vector<double> batches;
    std::vector<double> separates;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!Run(root, oneCall)) return state.SkipWithError("quarnet-cli did not run");
        batches.push_back(Seconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        for (const std::string& station : stations) {
            if (!Run(station, {"check", "qingyuan"})) {
                return state.SkipWithError("quarnet-cli did not run");
            }
        }
        separates.push_back(Seconds(std::chrono::steady_clock::now() - start));
    }
    state.counters["one_call_s"] = Median(batches);
    state.counters["separate_calls_s"] = Median(separates);
    state.counters["ratio"] = Median(batches) / Median(separates);
}
BENCHMARK(BatchAuditBench)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace quarnet
