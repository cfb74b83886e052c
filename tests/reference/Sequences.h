// Random but reproducible operator sessions against a settings file: a start
// file in one of the layouts people and tools leave behind, then reads and
// writes of keys that differ only in case, with blanks, quotes, GBK text and
// empty values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarnet::reference {

enum class Encoding { Ansi, Utf8Bom, Utf16Bom };

struct Operation {
    bool write = false;
    std::string section;  // GBK
    std::string key;      // ASCII
    std::string value;    // GBK, as the operator typed it (writes only)
};

struct Sequence {
    int index = 0;
    std::optional<std::string> start;  // the file's bytes; nullopt: no file
    std::string startText;             // the same as UTF-8 text, for reports
    Encoding encoding = Encoding::Ansi;
    // The start file is in the form the platform writes itself (CR LF, no
    // comments, blank lines, blanks around '=' or duplicates), so the
    // platform keeps its bytes.
    bool plain = false;
    std::vector<Operation> operations;
};

// Sequence `index` of the run with `seed`; the same arguments give the same
// sequence on every machine.
Sequence MakeSequence(std::uint64_t seed, int index);

// A readable account of the sequence, in UTF-8, for a failure report.
std::string Describe(const Sequence& sequence);

}  // namespace quarnet::reference
