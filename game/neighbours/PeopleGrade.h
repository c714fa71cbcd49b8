// How special a neighbour is; decides the coins it pays and how often.
#pragma once

namespace game {

enum class PeopleGrade : int {
    Common = 0,
    Uncommon = 1,
    Rare = 2,
    Legendary = 3,
    Mythology = 4,
    Total = 5,  // the number of grades, not a grade
};

}  // namespace game
