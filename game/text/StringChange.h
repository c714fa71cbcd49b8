// Keeps an interface text in the chosen language: the text of its id, rewritten whenever the
// language changes.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class StringChange : public engine::Cloneable<StringChange> {
public:
    // Table id, or ids joined by "+" (their texts are shown separated by spaces).
    std::string id;

    StringChange() = default;
    // A copy finds the text of its own object again.
    StringChange(const StringChange& other) : Cloneable(other), id(other.id) {}
    ~StringChange() override;

    // Writes the text of id into the Text of this object; nothing when the object has none.
    void ChangeString();
    engine::Text* TargetText() const { return _text; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Text* _text = nullptr;
};

}  // namespace game
