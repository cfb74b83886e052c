// Checks the settings store against the platform's profile functions: the
// same sequences of reads and writes run through ProfileRead/ProfileWrite and,
// under Wine, through GetPrivateProfileStringA/WritePrivateProfileStringA
// (profile_ref.exe).
//
//   quarnet_reference_check prepare DIR SEED COUNT   start files, commands.txt
//   (wine profile_ref.exe commands.txt results.txt, run in DIR)
//   quarnet_reference_check compare DIR SEED COUNT   exit 1 on any difference
//
// Both steps make the same sequences from SEED, so a failure is reproduced by
// running them again with the SEED it reports.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/Config.h"
#include "settings/Profile.h"
#include "tests/reference/Sequences.h"
#include "tests/unit/FileBytes.h"
#include "text/TextCodec.h"

namespace quarnet::reference {
namespace {

namespace fs = std::filesystem;

// ------------------------------------------------- where we differ on purpose

// Each difference between the store and the platform that the project chose,
// and that the comparison below allows for by name. Nothing else may differ.
enum Deliberate {
    // The store removes CR and LF from a value (StorableValue). The reference
    // is given the value without them, so that the lines after it compare.
    kLineBreaksRemoved,
    // The store cuts a value to 999 bytes on a character boundary; the
    // platform stores it whole and reads back 999 bytes. Only the bytes differ.
    kCutTo999,
    // The platform drops the blanks before a written value; the store writes
    // it as typed. Both read it back trimmed, so only the bytes differ.
    kBlanksKept,
    // The platform rewrites the whole file from what it parsed (CR LF endings,
    // no blank lines, no blanks around '='); the store changes only the
    // written key's line. Bytes are compared only where the platform keeps
    // them too.
    kBytesKept,
};

struct Reason {
    const char* name;
    const char* why;
};

constexpr Reason kReasons[] = {
    {"LineBreaksRemoved", "a line break in a value would forge a line, a key nobody wrote"},
    {"CutTo999", "a stored value reads back whole"},
    {"BlanksKept", "values are stored exactly as typed"},
    {"BytesKept", "comments, layout and line endings survive a write"},
};

// How often each deliberate difference came up.
using Allowed = std::array<int, std::size(kReasons)>;

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

std::string WithoutLineBreaks(std::string value) {
    std::erase_if(value, IsLineBreak);
    return value;
}

bool StartsWithBlank(const std::string& value) {
    return !value.empty() && (value.front() == ' ' || value.front() == '\t');
}

// Whether the platform's file must equal ours byte for byte; notes the
// deliberate differences in the values written.
bool BytesComparable(const Sequence& s, Allowed& allowed) {
    bool comparable = s.plain;
    allowed[kBytesKept] += !s.plain;
    for (const Operation& op : s.operations) {
        if (!op.write) continue;
        const std::string stored = StorableValue(op.value);
        const bool cut = stored != WithoutLineBreaks(op.value);
        allowed[kLineBreaksRemoved] += std::any_of(op.value.begin(), op.value.end(), IsLineBreak);
        allowed[kCutTo999] += cut;
        allowed[kBlanksKept] += StartsWithBlank(stored);
        comparable = comparable && !cut && !StartsWithBlank(stored);
    }
    return comparable;
}

// ------------------------------------------------- the store's side

struct OurRun {
    std::optional<std::string> file;
    std::vector<std::string> reads;
};

OurRun RunOurs(const Sequence& s) {
    OurRun run{s.start, {}};
    for (const Operation& op : s.operations) {
        const std::string file = run.file.value_or("");
        if (op.write) {
            run.file = ProfileWrite(file, op.section, op.key, StorableValue(op.value));
        } else {
            run.reads.push_back(ProfileRead(file, op.section, op.key, kConfigBufferSize));
        }
    }
    return run;
}

// ------------------------------------------------- files and commands

std::string Name(const Sequence& s, const char* side) {
    char name[32];
    std::snprintf(name, sizeof name, "s%04d.%s.ini", s.index, side);
    return name;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) out.append({digits[c >> 4], digits[c & 15]});
    return out;
}

std::string Unhex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return out;
}

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Command(const Sequence& s, const Operation& op) {
    const std::string file = ".\\" + Name(s, "ref");
    const std::string head = file + "\t" + Hex(op.section) + "\t" + Hex(op.key);
    return op.write ? "W\t" + head + "\t" + Hex(WithoutLineBreaks(op.value)) : "R\t" + head;
}

void Prepare(const fs::path& dir, std::uint64_t seed, int count) {
    std::ofstream commands(dir / "commands.txt", std::ios::binary);
    for (int i = 0; i < count; ++i) {
        const Sequence s = MakeSequence(seed, i);
        if (s.start) Put(dir / Name(s, "ref"), *s.start);
        if (const OurRun ours = RunOurs(s); ours.file) Put(dir / Name(s, "ours"), *ours.file);
        for (const Operation& op : s.operations) commands << Command(s, op) << "\n";
        commands << "D\t.\\" << Name(s, "ref") << "\nD\t.\\" << Name(s, "ours") << "\n";
    }
}

// ------------------------------------------------- comparing

struct Entry {
    std::string section, key, value;
    bool operator==(const Entry&) const = default;
};

class Results {
  public:
    explicit Results(const fs::path& path) : in_(path, std::ios::binary) {}
    std::string Line() {
        std::string line;
        if (!std::getline(in_, line)) throw std::runtime_error("results.txt ends early");
        return line;
    }
    std::vector<Entry> Dump() {
        std::vector<Entry> entries(std::stoul(Line()));
        for (Entry& e : entries) {
            const std::string line = Line();
            const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
            e = {Unhex(line.substr(0, a)), Unhex(line.substr(a + 1, b - a - 1)),
                 Unhex(line.substr(b + 1))};
        }
        return entries;
    }

  private:
    std::ifstream in_;
};

std::string Shown(const std::string& gbk) {
    std::string text = GbkToUtf8(gbk);
    if (text.size() > 80) {
        text = text.substr(0, 40) + "...(" + std::to_string(gbk.size()) + " bytes)";
    }
    return "\"" + text + "\"";
}

std::string Shown(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        out += "\n      [" + GbkToUtf8(e.section) + "] " + e.key + " = " + Shown(e.value);
    }
    return out;
}

class Comparison {
  public:
    Comparison(const fs::path& dir, Results& results) : dir_(dir), results_(results) {}

    void Check(const Sequence& s) {
        problems_.clear();
        const OurRun ours = RunOurs(s);
        Operations(s, ours);
        Files(s, ours);
        if (problems_.empty()) return;
        ++failed_;
        std::cout << "DIFFERENCE in " << Describe(s) << problems_ << "\n";
    }

    int failed() const { return failed_; }
    int reads() const { return reads_; }
    int writes() const { return writes_; }
    int bytesCompared() const { return bytesCompared_; }
    // UTF-16 files that the store wrote to and the platform read every key of.
    int utf16Written() const { return utf16Written_; }
    const Allowed& allowed() const { return allowed_; }

  private:
    void Problem(const std::string& what) { problems_ += "  ! " + what + "\n"; }

    void Operations(const Sequence& s, const OurRun& ours) {
        std::size_t read = 0;
        for (const Operation& op : s.operations) {
            const std::string result = results_.Line();
            if (op.write) {
                ++writes_;
                if (result != "1") Problem("the platform failed to write " + op.key);
                continue;
            }
            ++reads_;
            const std::string theirs = Unhex(result);
            if (theirs != ours.reads[read]) {
                Problem("read " + op.key + ": store " + Shown(ours.reads[read]) + ", platform " +
                        Shown(theirs));
            }
            ++read;
        }
    }

    void Files(const Sequence& s, const OurRun& ours) {
        const std::vector<Entry> theirs = results_.Dump();
        const std::vector<Entry> oursRead = results_.Dump();
        if (theirs != oursRead) {
            Problem("the platform reads its file as" + Shown(theirs) + "\n    and ours as" +
                    Shown(oursRead));
        }
        for (const Entry& e : oursRead) {
            const std::string mine =
                ProfileRead(ours.file.value_or(""), e.section, e.key, kConfigBufferSize);
            if (mine != e.value) {
                Problem("in our file " + e.key + " reads " + Shown(mine) + " to the store, " +
                        Shown(e.value) + " to the platform");
            }
        }
        if (BytesComparable(s, allowed_)) {
            ++bytesCompared_;
            if (SlurpIfAny(dir_ / Name(s, "ref")) != ours.file) Problem("the files' bytes differ");
        }
        utf16Written_ += s.encoding == Encoding::Utf16Bom && WritesAny(s) && !oursRead.empty();
    }

    static bool WritesAny(const Sequence& s) {
        return std::any_of(s.operations.begin(), s.operations.end(),
                           [](const Operation& op) { return op.write; });
    }

    fs::path dir_;
    Results& results_;
    std::string problems_;
    int failed_ = 0, reads_ = 0, writes_ = 0, bytesCompared_ = 0, utf16Written_ = 0;
    Allowed allowed_{};
};

void Summary(const Comparison& c, std::uint64_t seed, int count) {
    std::cout << "reference: " << count << " sequences (seed " << seed << "), " << c.reads()
              << " reads, " << c.writes() << " writes; " << 2 * count << " files read back, "
              << c.bytesCompared() << " compared byte for byte, " << c.utf16Written()
              << " UTF-16 files written by the store; " << c.failed() << " sequences differ\n";
    for (std::size_t i = 0; i < std::size(kReasons); ++i) {
        std::cout << "  allowed " << kReasons[i].name << " (" << kReasons[i].why
                  << "): " << c.allowed()[i] << "\n";
    }
}

int Compare(const fs::path& dir, std::uint64_t seed, int count) {
    Results results(dir / "results.txt");
    Comparison comparison(dir, results);
    for (int i = 0; i < count; ++i) comparison.Check(MakeSequence(seed, i));
    Summary(comparison, seed, count);
    if (comparison.utf16Written() == 0) {
        std::cout << "no UTF-16 file was written: the sequences do not cover it\n";
        return 1;
    }
    return comparison.failed() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace quarnet::reference

int main(int argc, char** argv) {
    using namespace quarnet::reference;
    const std::string mode = argc == 5 ? argv[1] : "";
    if (mode != "prepare" && mode != "compare") {
        std::cerr << "usage: quarnet_reference_check prepare|compare DIR SEED COUNT\n";
        return 2;
    }
    const fs::path dir = argv[2];
    const std::uint64_t seed = std::stoull(argv[3]);
    const int count = std::stoi(argv[4]);
    try {
        if (mode == "prepare") {
            Prepare(dir, seed, count);
            return 0;
        }
        return Compare(dir, seed, count);
    } catch (const std::exception& e) {
        std::cerr << "quarnet_reference_check: " << e.what() << "\n";
        return 2;
    }
}
