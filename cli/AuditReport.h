// quarnet-cli check's output: lines in the operator's language for the
// installer, one JSON object for fleet tools. All text UTF-8.
#pragma once

#include <ostream>
#include <span>

#include "cli/OpeningAudit.h"

namespace quarnet {

// Each message, each change (a masked field's values never), each empty
// mandatory field, then the verdict on a line of its own. Values are quoted as
// QuotedInput does: controls escaped, cut after 80 characters (the JSON has
// them whole).
void PrintAudit(std::ostream& out, const OpeningAudit& audit);

// One line: the region and its verdict.
void PrintAuditSummary(std::ostream& out, const OpeningAudit& audit);

// {"region", "messages": [text], "changes": [{"key", "label", "masked",
// "before", "after"}] (no values when masked), "emptyFields": [{"key",
// "label"}], "ready"}, on one line.
void PrintAuditJson(std::ostream& out, const OpeningAudit& audit);

// {"ready": whether any region is ready, "regions": [as PrintAuditJson]}.
void PrintAuditsJson(std::ostream& out, std::span<const OpeningAudit> audits);

}  // namespace quarnet
