// Following the language of the string table.
#include "game/text/StringChange.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/text/StringManager.h"

namespace game {
namespace {

engine::Delegate Handler(StringChange* self) {
    return engine::Delegate::Bind<&StringChange::ChangeString>(self);
}

}  // namespace

StringChange::~StringChange() {
    // A scene torn down without disabling its objects must not leave this behind in the
    // class-wide notice.
    StringManager::RefreshString.Remove(Handler(this));
}

void StringChange::OnEnable() {
    StringManager::RefreshString.Add(Handler(this));
}

void StringChange::OnDisable() {
    StringManager::RefreshString.Remove(Handler(this));
}

void StringChange::Start() {
    _text = GetGameObject().GetComponent<engine::Text>();
    ChangeString();
}

void StringChange::ChangeString() {
    if (_text == nullptr) _text = GetGameObject().GetComponent<engine::Text>();
    if (_text == nullptr) return;
    StringManager* manager = StringManager::Instance();
    if (manager == nullptr) {
        engine::Log::Warning("Text '{}' ({}) not translated: no StringManager in the scene", id,
                             GetGameObject().Name());
        return;
    }
    manager->StringChange(*_text, id);
}

}  // namespace game
