/*
 * Audits a region's opening by running the application on the headless back end, with a dry-run
 * batch catching every settings write. A driver callback steers the windows: on the main window it
 * presses the region's button, and on the open region it collects messages and field facts, then
 * closes it. Once the run ends, the field facts, gathered by key, name each collected change.
 */
#include "cli/OpeningAudit.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "app/QuarnetApp.h"
#include "fields/FieldTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "settings/Config.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// What the audit knows of a field of the open dialog.
struct FieldFacts {
    AuditField field;
    bool masked = false;
};

// Reads the open dialog after its opening: the mandatory fields left empty,
// every field's label and key (from the dialog's field table), and the advice
// marked beside the fields.
void ReadFields(HeadlessWindow& window, OpeningAudit& audit,
                std::map<std::string, FieldFacts>& byKey) {
    // A dialog of another class contributes no empty fields, advice or places.
    auto* dialog = dynamic_cast<CFieldDialog*>(&window.Dialog());
    if (dialog == nullptr) return;
    const auto label = [&](int id) {
        const ControlDef* control = FindControl(window.Resource(), id);
        return control ? GbkToUtf8(FieldName(window.Resource(), *control)) : std::string();
    };
    std::map<int, FieldFacts> byId;
    // Fields whose control is missing from the resource are skipped, and a field absent from the
    // table gets an empty key.
    for (const auto& [id, mayBeEmpty] : dialog->m_fieldMap) {
        const ControlDef* control = FindControl(window.Resource(), id);
        if (control == nullptr) continue;
        const FieldRow* row = FindField(dialog->FieldTable(), id);
        byId[id] = {{label(id), row ? row->key : ""}, IsMasked(*control)};
    }
    for (int id : EmptyMandatoryFields(*dialog)) audit.emptyFields.push_back(byId[id].field);
    // emplace keeps the first entry for each key, and byId is ordered by id, so among fields that
    // share a key the lowest id wins.
    for (const auto& [id, facts] : byId) byKey.emplace(facts.field.key, facts);
    for (const FieldAdvice& shown : dialog->ShownAdvice()) {
        audit.advice.push_back({{label(shown.id), shown.key},
                                AdviceRuleName(shown.advice.rule),
                                GbkToUtf8(shown.advice.text)});
    }
    for (const FieldPlace& place : dialog->ShownPlaces()) {
        audit.places.push_back(
            {place.key, place.code, GbkToUtf8(place.name), GbkToUtf8(place.words)});
    }
}

AuditChange Described(const ConfigChange& change, const std::map<std::string, FieldFacts>& byKey) {
    // The lookup matches with SameProfileName rather than the map's own ordering, so the search
    // walks every entry.
    const auto field = std::find_if(byKey.begin(), byKey.end(), [&](const auto& entry) {
        return SameProfileName(entry.first, change.key);
    });
    if (field == byKey.end()) {
        return {{"", change.key}, GbkToUtf8(change.before), GbkToUtf8(change.after)};
    }
    // For a masked field the values are left empty; only the fact of the change is reported.
    if (field->second.masked) return {{field->second.field.label, change.key}, "", "", true};
    return {
        {field->second.field.label, change.key}, GbkToUtf8(change.before), GbkToUtf8(change.after)};
}

}  // namespace

OpeningAudit AuditOpening(const AppRegion& region, const std::string& path) {
    OpeningAudit audit{std::string(region.name), {}, {}, {}, {}, {}};
    std::map<std::string, FieldFacts> byKey;
    ActionWrites dryRun(ConfigBatch::Mode::DryRun, path);
    // The boxes are taken from the back end; the transcript goes nowhere.
    std::ostream nowhere(nullptr);
    Transcript transcript(nowhere);
    HeadlessBackend backend(transcript);
    backend.SetDriver([&](HeadlessWindow& window) {
        // No region open yet means this is the main window: press the region's button to open its
        // dialog, then close main.
        if (backend.OpenRegion() == nullptr) {
            backend.PressMainButton(region.mainButton);
            backend.CloseMain();
            return;
        }
        for (const std::string& shown : backend.ShownMessages()) {
            audit.messages.push_back(GbkToUtf8(shown));
        }
        // Fields are read before CloseRegion, while the dialog is still open.
        ReadFields(window, audit, byKey);
        backend.CloseRegion();
    });
    {
        // This scope ends the run before the batch is read, so by then byKey holds every field.
        BackendScope running(backend);
        CQuarnetApp app(dryRun);
        app.InitInstance();
    }
    for (const ConfigChange& change : dryRun.Batch().Changes()) {
        audit.changes.push_back(Described(change, byKey));
    }
    return audit;
}

std::optional<FileResult> SettingsReadFailure(const std::string& path) {
    std::string bytes;
    // The bytes read are discarded; only whether the read failed matters.
    if (const FileResult read = ReadProfileFile(path, bytes); !read) return read;
    return std::nullopt;
}

}  // namespace quarnet
