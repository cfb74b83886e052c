// Runs profile operations through the platform's own ANSI profile functions,
// for comparison with the settings store. Windows only (built with MinGW, run
// under Wine).
//
//   profile_ref.exe COMMANDS RESULTS
//
// COMMANDS holds one command a line, fields separated by a tab; names and
// values are hex-encoded bytes, so that any byte survives, file paths are
// plain:
//   R <file> <section> <key>           -> one line: the value read (hex)
//   W <file> <section> <key> <value>   -> one line: 1 if the write succeeded, else 0
//   D <file>                           -> a line with the number N of entries,
//                                         then N lines <section> <key> <value>:
//                                         every key of every section as read back
//   P <milliseconds>                   -> a pause of that long, then an empty line
//                                         (a writer looping beside others)
// Reads use a zeroed buffer of 1000 bytes, as the monitoring system does.
// Exit status 2 on a malformed command or an unwritable result file, 3 when
// the ANSI code page is not 936 (GBK), as the values would not mean the same.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr DWORD kValueBuffer = 1000;
constexpr DWORD kListBuffer = 1 << 20;

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unhex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = Nibble(hex[i]), lo = Nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi << 4 | lo);
    }
    return true;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

std::string Read(const std::string& file, const std::string& section, const std::string& key) {
    std::vector<char> buffer(kValueBuffer, '\0');
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(), kValueBuffer,
                             file.c_str());
    return std::string(buffer.data());
}

// A list of NUL-terminated names ending with an empty one.
std::vector<std::string> SplitList(const std::vector<char>& list) {
    std::vector<std::string> names;
    for (const char* p = list.data(); *p; p += names.back().size() + 1) names.emplace_back(p);
    return names;
}

std::vector<std::string> SectionNames(const std::string& file) {
    std::vector<char> list(kListBuffer, '\0');
    GetPrivateProfileSectionNamesA(list.data(), kListBuffer, file.c_str());
    return SplitList(list);
}

std::vector<std::string> KeyNames(const std::string& file, const std::string& section) {
    std::vector<char> list(kListBuffer, '\0');
    GetPrivateProfileStringA(section.c_str(), nullptr, "", list.data(), kListBuffer, file.c_str());
    return SplitList(list);
}

void Dump(const std::string& file, std::ostream& out) {
    std::vector<std::string> entries;
    for (const std::string& section : SectionNames(file)) {
        for (const std::string& key : KeyNames(file, section)) {
            entries.push_back(Hex(section) + "\t" + Hex(key) + "\t" +
                              Hex(Read(file, section, key)));
        }
    }
    out << entries.size() << "\n";
    for (const std::string& entry : entries) out << entry << "\n";
}

bool Run(const std::vector<std::string>& f, std::ostream& out) {
    std::string section, key, value;
    if (f.size() == 4 && f[0] == "R" && Unhex(f[2], section) && Unhex(f[3], key)) {
        out << Hex(Read(f[1], section, key)) << "\n";
        return true;
    }
    if (f.size() == 5 && f[0] == "W" && Unhex(f[2], section) && Unhex(f[3], key) &&
        Unhex(f[4], value)) {
        const BOOL ok =
            WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), f[1].c_str());
        out << (ok ? 1 : 0) << "\n";
        return true;
    }
    if (f.size() == 2 && f[0] == "D") {
        Dump(f[1], out);
        return true;
    }
    if (f.size() == 2 && f[0] == "P") {
        Sleep(static_cast<DWORD>(std::strtoul(f[1].c_str(), nullptr, 10)));
        out << "\n";
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: profile_ref COMMANDS RESULTS\n");
        return 2;
    }
    if (GetACP() != kGbkCodePage) {
        std::fprintf(stderr, "profile_ref: ANSI code page %u, not %u\n", GetACP(), kGbkCodePage);
        return 3;
    }
    std::ifstream commands(argv[1], std::ios::binary);
    std::ofstream results(argv[2], std::ios::binary);
    if (!commands || !results) return 2;
    std::string line;
    for (int number = 1; std::getline(commands, line); ++number) {
        if (!Run(Fields(line), results)) {
            std::fprintf(stderr, "profile_ref: malformed command on line %d\n", number);
            return 2;
        }
    }
    results.flush();
    return results ? 0 : 2;
}
