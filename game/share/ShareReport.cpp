// Reading the capture and the scripted share sheet into the state report.
#include "game/share/ShareReport.h"

#include "engine/platform/share/ScriptedShareSheet.h"
#include "game/core/GameManager.h"

namespace game {
namespace {

// Copies the screenshot state and the scripted sheet's record into a JSON report without changing
// either. ReportSharing writes the waiting flag and picture size first, then adds the sheet's
// counts and its latest share, which ShareEntry turns into an object. A missing picture, file or
// share becomes a default JsonValue, so its key is still there.
engine::JsonValue ShareEntry(const engine::ScriptedShareSheet::Share& share) {
    engine::JsonValue entry = engine::JsonValue::object();
    entry["kind"] = share.link ? "link" : "picture";
    entry["withPicture"] = share.withPicture;
    entry["size"] = share.withPicture ? engine::JsonValue::array({share.width, share.height})
                                      : engine::JsonValue();
    entry["subject"] = share.subject;
    entry["text"] = share.text;
    entry["file"] = share.file ? engine::JsonValue(share.file->string()) : engine::JsonValue();
    return entry;
}

}  // namespace

void ReportSharing(const GameManager& gm, engine::JsonValue& out) {
    out["screenShotWaiting"] = gm.ScreenShotWaiting();
    const engine::Picture* picture = gm.ScreenShotPicture();
    out["screenShotPicture"] =
        picture ? engine::JsonValue::array({picture->width, picture->height}) : engine::JsonValue();
    // The cast gives null both when there is no sheet and when the current one is of another kind;
    // the report then has no shareSheet key.
    const auto* sheet =
        dynamic_cast<const engine::ScriptedShareSheet*>(engine::ShareSheet::Current());
    if (!sheet) return;
    engine::JsonValue report = engine::JsonValue::object();
    report["shares"] = static_cast<int>(sheet->Shares().size());
    report["failedWrites"] = sheet->FailedWrites();
    // Calling back on an empty list is undefined, so emptiness is tested first.
    report["last"] =
        sheet->Shares().empty() ? engine::JsonValue() : ShareEntry(sheet->Shares().back());
    out["shareSheet"] = std::move(report);
}

}  // namespace game
