// What the settings store costs: WriteConfig and ReadConfig on a realistic
// file (every key of the four dialogs), on 10 000 and on 1 000 000 bytes; the
// floor of one durable write (open, write, fsync, close, rename of the same
// bytes); and the whole opening of each region's dialog of the region table,
// headless, with its writes in one replacement as the programs make them.
// Prints the ratios that matter at the end. Runs in a
// temporary folder.
// Narrow literals here are GBK at run time, as the stored data is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/QuarnetApp.h"
#include "fields/ActionWrites.h"
#include "fields/FieldDialog.h"
#include "platform/Dialog.h"
#include "platform/Replay.h"
#include "platform/headless/HeadlessBackend.h"
#include "settings/Config.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

struct StationValue {
    const char* key;
    GbkLiteral value;
};

// Every key of the four dialogs with a value as a station would enter it.
constexpr StationValue kStation[] = {{"CityCode", "441800"},
                                     {"AreaCode", "441802"},
                                     {"StationName", "中石化清远城北加油站"_gbk},
                                     {"Company", "中国石化销售股份有限公司广东清远石油分公司"_gbk},
                                     {"Lon", "113.051227"},
                                     {"Lat", "23.685022"},
                                     {"Address", "广东省清远市清城区北江一路88号"_gbk},
                                     {"Contact", "张三"_gbk},
                                     {"Phone", "13800138000"},
                                     {"JYJNum", "8"},
                                     {"JYQNum", "32"},
                                     {"Scale", "2"},
                                     {"OwnerType", "1"},
                                     {"Manufacturer", "某某环保科技有限公司"_gbk},
                                     {"OperateStaff", "李四"_gbk},
                                     {"TownCode", "441802001"},
                                     {"YWSJHM", "13900139000"},
                                     {"registerDate", "2020-05-18"},
                                     {"legal", "王五"_gbk},
                                     {"orgCode", "MA4UABCDE"},
                                     {"username", "qy_station_01"},
                                     {"appid", "a1b2c3d4e5f6"},
                                     {"token", "0123456789abcdef0123456789abcdef"},
                                     {"JYZJC", "城北站"_gbk},
                                     {"JYZTYPE", "1"},
                                     {"CREDITCODE", "91441800MA4UABCDE1"},
                                     {"ESTDATE", "2008-09-01"},
                                     {"UNAME", "赵六"_gbk},
                                     {"UCONTACT", "0763-3388888"},
                                     {"GASCAPACITY", "120"},
                                     {"DIESELCAPACITY", "60"},
                                     {"GASSALES", "5600"},
                                     {"DIESELS", "2300"},
                                     {"jyzmc", "中石化张家口桥东加油站"_gbk},
                                     {"fddbr", "孙七"_gbk},
                                     {"cpyzsh", "油零售证书第1301234号"_gbk},
                                     {"yqls", "中石化"_gbk},
                                     {"frdh", "13700137000"},
                                     {"wzfl", "城区"_gbk},
                                     {"jjlx", "国有"_gbk},
                                     {"lxr", "周八"_gbk},
                                     {"lxdh", "0313-8888888"},
                                     {"xsqy", "中国石化销售股份有限公司河北张家口石油分公司"_gbk},
                                     {"clsj", "2005-06-01"},
                                     {"gzsj", "2019-10-15"},
                                     {"zcdq", "河北省张家口市桥东区"_gbk},
                                     {"zcdz", "河北省张家口市桥东区胜利北路1号"_gbk},
                                     {"nttltrq", "0"},
                                     {"jzjl", "50"},
                                     {"jyzt", "营业"_gbk},
                                     {"nttlqy", "4000"},
                                     {"nttlzl", "6000"},
                                     {"nttlcy", "2000"},
                                     {"yzbm", "075000"},
                                     {"zczj", "500"},
                                     {"jyfs", "自营"_gbk},
                                     {"cyrs", "20"},
                                     {"zysjry", "3"},
                                     {"cz", "0313-8888889"},
                                     {"zzjgdm", "12345678-9"},
                                     {"cygsl", "4"},
                                     {"ygcsl", "0"},
                                     {"jd", "114.886123"},
                                     {"wd", "40.768456"},
                                     {"jyzdz", "桥东区"_gbk},
                                     {"jyzdzxx", "河北省张家口市桥东区胜利北路1号"_gbk},
                                     {"TriggerUploadFlag", "1"}};

constexpr int kRealistic = 0;

// The realistic file, or about `bytes` bytes: the station's keys, then remark
// keys in the same section before the last key, so that a write of the last
// key walks the whole section.
std::string SettingsFile(std::size_t bytes) {
    std::string file = "[Config]\r\n";
    for (const auto& [key, value] : kStation) file += std::string(key) + "=" + value + "\r\n";
    for (int i = 0; file.size() + 40 < bytes; ++i) {
        file += "Remark" + std::to_string(i) + "=备注 "_gbk + std::string(16, 'x') + "\r\n";
    }
    return file + "Address2=广东省清远市\r\n"_gbk;
}

void Put(const char* path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void WriteConfigBench(benchmark::State& state) {
    TempFolder folder;
    const std::string file = SettingsFile(static_cast<std::size_t>(state.range(0)));
    Put("Quarnet.ini", file);
    const std::string values[] = {"广东省清远市清城区北江一路88号"_gbk,
                                  "广东省清远市清城区北江一路99号"_gbk};
    std::size_t n = 0;
    for (auto _ : state) {
        if (!WriteConfig("Address2", values[++n % 2])) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void ReadConfigBench(benchmark::State& state) {
    TempFolder folder;
    const std::string file = SettingsFile(static_cast<std::size_t>(state.range(0)));
    Put("Quarnet.ini", file);
    for (auto _ : state) benchmark::DoNotOptimize(ReadConfig("Address2"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool SyncFolder() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && ::fsync(fd) == 0 && ::close(fd) == 0;
}

// The least a replacement of `path` costs: open, write, fsync, close and
// rename of the same bytes; with `syncFolder` the folder is flushed as well,
// which the rename needs to survive a power cut.
bool FloorWrite(const std::string& path, const std::string& bytes, bool syncFolder) {
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd >= 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0 && ::close(fd) == 0 &&
           ::rename(temp.c_str(), path.c_str()) == 0 && (!syncFolder || SyncFolder());
}

// range(1): flush the folder too.
void DurableWriteFloorBench(benchmark::State& state) {
    TempFolder folder;
    const std::string file = SettingsFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        if (!FloorWrite("Quarnet.ini", file, state.range(1) != 0)) {
            state.SkipWithError("durable write failed");
        }
    }
}

// <chrono> cannot be built with the GBK execution character set.
double Seconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// WriteConfig and the floor taken turn about on the realistic file, so that
// both meet the same load from the rest of the machine; counters give their
// medians and the ratio. range(0): the floor flushes the folder too.
void WriteAgainstFloorBench(benchmark::State& state) {
    TempFolder folder;
    const std::string file = SettingsFile(kRealistic);
    Put("Quarnet.ini", file);
    const std::string values[] = {"广东省清远市清城区北江一路88号"_gbk,
                                  "广东省清远市清城区北江一路99号"_gbk};
    std::vector<double> writes, floors;
    for (auto _ : state) {
        const double start = Seconds();
        const bool written = static_cast<bool>(WriteConfig("Address2", values[writes.size() % 2]));
        const double middle = Seconds();
        const bool floored = FloorWrite("Floor.ini", file, state.range(0) != 0);
        writes.push_back(middle - start);
        floors.push_back(Seconds() - middle);
        if (!written || !floored) state.SkipWithError("write failed");
    }
    if (writes.empty()) return;
    state.counters["write_us"] = Median(writes) * 1e6;
    state.counters["floor_us"] = Median(floors) * 1e6;
    state.counters["ratio"] = Median(writes) / Median(floors);
}

// A keystroke's write in a folder that holds 100 000 other files (a
// monitoring system's data folder of years) and turn about in an empty one:
// a write's cost must not grow with the folder. Counters give their medians
// and the ratio.
void CrowdedFolderBench(benchmark::State& state) {
    TempFolder folder;
    const std::string file = SettingsFile(kRealistic);
    for (const char* sub : {"empty", "crowded"}) {
        ::mkdir(sub, 0755);
        Put((std::string(sub) + "/Quarnet.ini").c_str(), file);
    }
    for (int i = 0; i < 100'000; ++i) {
        const int fd = ::open(("crowded/data" + std::to_string(i) + ".dat").c_str(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return state.SkipWithError("cannot fill the folder");
        ::close(fd);
    }
    const std::string values[] = {"广东省清远市清城区北江一路88号"_gbk,
                                  "广东省清远市清城区北江一路99号"_gbk};
    std::vector<double> crowded, empty;
    for (auto _ : state) {
        for (std::vector<double>* times : {&crowded, &empty}) {
            if (::chdir((folder.path() / (times == &crowded ? "crowded" : "empty")).c_str()) != 0) {
                return state.SkipWithError("cannot enter the folder");
            }
            const double start = Seconds();
            const bool written =
                static_cast<bool>(WriteConfig("Address2", values[times->size() % 2]));
            times->push_back(Seconds() - start);
            if (!written) state.SkipWithError("write failed");
        }
    }
    static_cast<void>(::chdir(folder.path().c_str()));
    if (crowded.empty()) return;
    state.counters["crowded_us"] = Median(crowded) * 1e6;
    state.counters["empty_us"] = Median(empty) * 1e6;
    state.counters["ratio"] = Median(crowded) / Median(empty);
}

std::string Slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the dialog as a region button does, the driver ending it at once, so
// the cost is loading, checking and writing back every field; and turn about
// a floor write (folder flushed) of the bytes the opening leaves, so that
// both meet the same load; counters give their medians and the ratio.
// range(0): 1 the file is missing at every opening, 0 it holds the station's
// data (the opening changes nothing). The opening's writes are applied
// together, as the programs do.
void OpenAgainstFloorBench(benchmark::State& state, const AppRegion& region) {
    TempFolder folder;
    const bool missing = state.range(0) != 0;
    Put("Quarnet.ini", SettingsFile(kRealistic));
    std::ostringstream messages;
    Transcript transcript(messages);
    HeadlessBackend backend(transcript);
    backend.SetDriver([](HeadlessWindow& window) { window.EndDialog(IDCANCEL); });
    BackendScope scope(backend);
    ActionWrites writes;
    std::vector<double> opens, floors;
    std::string bytes;
    for (auto _ : state) {
        if (missing) ::unlink("Quarnet.ini");
        const double start = Seconds();
        const std::unique_ptr<CDialogEx> dialog = region.make();
        writes.Attach(dynamic_cast<CFieldDialog&>(*dialog));
        dialog->DoModal();
        const double middle = Seconds();
        if (bytes.empty()) bytes = Slurp("Quarnet.ini");
        const bool floored = FloorWrite("Floor.ini", bytes, true);
        opens.push_back(middle - start);
        floors.push_back(Seconds() - middle);
        if (!floored) state.SkipWithError("write failed");
    }
    if (opens.empty()) return;
    state.counters["open_us"] = Median(opens) * 1e6;
    state.counters["floor_us"] = Median(floors) * 1e6;
    state.counters["ratio"] = Median(opens) / Median(floors);
}

BENCHMARK(WriteConfigBench)->Arg(kRealistic)->Arg(10'000)->Arg(1'000'000)->UseRealTime();
BENCHMARK(ReadConfigBench)->Arg(kRealistic)->Arg(10'000)->Arg(1'000'000)->UseRealTime();
BENCHMARK(DurableWriteFloorBench)->Args({kRealistic, 0})->Args({kRealistic, 1})->UseRealTime();
BENCHMARK(WriteAgainstFloorBench)->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(CrowdedFolderBench)->UseRealTime();
// One opening benchmark for each region of the region table.
void RegisterOpenings() {
    for (const AppRegion& region : Regions()) {
        const std::string name = "OpenAgainstFloorBench/" + std::string(region.name);
        benchmark::RegisterBenchmark(name.c_str(), OpenAgainstFloorBench, region)
            ->Arg(1)
            ->Arg(0)
            ->UseRealTime();
    }
}

// ---------------------------------------------------------------- ratios

// Prints as usual, keeps each benchmark's time per iteration (in ns) and at
// the end prints the ratios the store is held to.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") Keep(run);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nratios\n");
        Counter("WriteConfig / durable-write floor, realistic file",
                "WriteAgainstFloorBench/0/real_time", 1.5);
        Counter("WriteConfig / floor with the folder flushed", "WriteAgainstFloorBench/1/real_time",
                1.5);
        Counter("keystroke, folder of 100 000 files / empty folder", "CrowdedFolderBench/real_time",
                1.2);
        Counter("audit, 1 000 files in one call / 1 000 calls",
                "BatchAuditBench/iterations:5/real_time", 0.2);
        Ratio("WriteConfig per byte, 1 000 000 / 10 000 bytes",
              "WriteConfigBench/1000000/real_time", 1e6, "WriteConfigBench/10000/real_time", 1e4,
              1.0);
        Ratio("ReadConfig per byte, 1 000 000 / 10 000 bytes", "ReadConfigBench/1000000/real_time",
              1e6, "ReadConfigBench/10000/real_time", 1e4, 1.0);
        // Against the floor that flushes the folder, as every replacement does.
        for (const AppRegion& region : Regions()) {
            const std::string bench = "OpenAgainstFloorBench/" + std::string(region.name) + "/";
            for (const char* file : {"1", "0"}) {
                const std::string what = "opening " + std::string(region.name) +
                                         (file[0] == '1' ? ", no file" : ", stored data");
                Counter((what + " / floor").c_str(), bench + file + "/real_time", 1.5);
            }
        }
    }

  private:
    void Keep(const Run& run) {
        const std::string name = run.run_name.str();
        nanoseconds_[name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        if (const auto ratio = run.counters.find("ratio"); ratio != run.counters.end()) {
            ratios_[name] = ratio->second.value;
        }
    }

    void Print(const char* what, double ratio, double limit) {
        std::printf("  %-50s %6.2f  (limit %.1f: %s)\n", what, ratio, limit,
                    ratio <= limit ? "within" : "EXCEEDED");
    }

    void Counter(const char* what, const std::string& name, double limit) {
        if (!ratios_.count(name)) return (void)std::printf("  %-50s not measured\n", what);
        Print(what, ratios_[name], limit);
    }

    // (a / aBytes) / (b / bBytes), judged against `limit`.
    void Ratio(const char* what, const std::string& a, double aBytes, const std::string& b,
               double bBytes, double limit) {
        if (!nanoseconds_.count(a) || !nanoseconds_.count(b)) {
            std::printf("  %-50s not measured\n", what);
            return;
        }
        Print(what, (nanoseconds_[a] / aBytes) / (nanoseconds_[b] / bBytes), limit);
    }

    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> ratios_;
};

}  // namespace
}  // namespace quarnet

int main(int argc, char** argv) {
    quarnet::RegisterOpenings();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    quarnet::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
