// What opening a region's dialog would do to a settings file, learnt by running
// that opening (the dialog's own code, on the headless back end) with every
// write collected in a dry-run batch: the installer's check of a prepared
// settings file. Nothing is written, replaced or created.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Replay.h"
#include "settings/Config.h"
#include "settings/Profile.h"

namespace quarnet {

// A mandatory field: the label the dialog shows beside it (UTF-8, without its
// closing colon) and the key its handler writes.
struct AuditField {
    std::string label;
    std::string key;
};

// A stored value that the opening would change (values in UTF-8).
struct AuditChange {
    AuditField field;  // label empty when no field of the dialog writes the key
    std::string before;
    std::string after;
    // The field shows its text masked: the values are left empty and must
    // never be shown, only that they change.
    bool masked = false;
};

// Advice on a value that the dialog accepts but that looks wrong (UTF-8).
struct AuditAdvice {
    AuditField field;
    std::string rule;  // AdviceRuleName
    std::string text;
};

// The place a division code names, from the division table (UTF-8).
struct AuditPlace {
    std::string key;
    std::string code;
    std::string name;
    std::string words;  // the name and what is special about the code
};

struct OpeningAudit {
    std::string region;
    std::vector<std::string> messages;  // UTF-8, in the order the boxes would show
    std::vector<AuditChange> changes;   // in the order the opening first writes them
    // Mandatory fields left empty, in the order the upload trigger walks them.
    std::vector<AuditField> emptyFields;
    // Advice on the values the dialog shows once open, in field order.
    std::vector<AuditAdvice> advice;
    // The places the division codes name once open, in field order; a code
    // the table lacks names none (and is advised).
    std::vector<AuditPlace> places;

    // Whether the station is ready for the upload: the opening changes no stored
    // value and the upload trigger would accept. Advice does not count.
    bool Ready() const { return changes.empty() && emptyFields.empty(); }
    // Ready, and no advice either (quarnet-cli check --strict).
    bool StrictlyReady() const { return Ready() && advice.empty(); }
};

// Runs the opening of `region`'s dialog against the settings file at `path`
// (./Quarnet.ini in the current folder unless told), dry. A missing file is
// audited as the dialog opens one: empty.
OpeningAudit AuditOpening(const AppRegion& region, const std::string& path = kSettingsFile);

// Why the file at `path` cannot be read (as ReadProfileFile tells it), or
// nullopt when it can be, or is missing. An unreadable file would read as
// empty values, and the audit would blame fields that are not empty.
std::optional<FileResult> SettingsReadFailure(const std::string& path = kSettingsFile);

}  // namespace quarnet
