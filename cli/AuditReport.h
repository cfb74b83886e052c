// quarnet-cli check's output: lines in the operator's language for the
// installer, one JSON object for fleet tools. All text UTF-8.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "cli/OpeningAudit.h"

namespace quarnet {

// The line that names the settings file checked (`file`: its absolute path,
// UTF-8); it comes first.
void PrintSettingsFile(std::ostream& out, const std::string& file);

// Each message, each change (a masked field's values never), each empty
// mandatory field, the place each division code names (区划), each piece of
// advice (提醒), then the verdict on a line of its own. Values are quoted as QuotedInput does:
// controls escaped, cut after 80 characters (the JSON has them whole). Advice is counted in the
// verdict; with `strict` it makes the station not ready.
void PrintAudit(std::ostream& out, const OpeningAudit& audit, bool strict);

// One line: the region and its verdict.
void PrintAuditSummary(std::ostream& out, const OpeningAudit& audit, bool strict);

// {"file", "region", "messages": [text], "changes": [{"key", "label",
// "masked", "before", "after"}] (no values when masked), "emptyFields":
// [{"key", "label"}], "places": [{"key", "code", "name"}], "advice": [{"key",
// "label", "rule", "text"}], "ready"},
// on one line.
void PrintAuditJson(std::ostream& out, const OpeningAudit& audit, const std::string& file,
                    bool strict);

// {"file", "ready": whether any region is ready, "regions": [as
// PrintAuditJson, without "file"]}.
void PrintAuditsJson(std::ostream& out, std::span<const OpeningAudit> audits,
                     const std::string& file, bool strict);

// A file of several checked at once that could not be read: its line
// (PrintSettingsFile) and a verdict that says why (`reason`, UTF-8).
void PrintUnreadable(std::ostream& out, const std::string& file, const std::string& reason);

// The same as one JSON object: {"file", "region" (left out when every region
// was asked for), "error": reason, "ready": false}.
void PrintUnreadableJson(std::ostream& out, const std::string& file, const std::string* region,
                         const std::string& reason);

}  // namespace quarnet
