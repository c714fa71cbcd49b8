// The tween pool and its frame step: delays, start values, loops, completion, and the handles
// that reach into it.
#include "engine/tween/TweenService.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Random.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Runs pooled tweens: Start fills a record and lists it in `_active`, and each Update steps the
// listed records through Delayed, Starting and Running until Complete or a kill frees them. A
// record is named by index and generation, and freeing bumps the generation, so old handles and
// list entries stop matching. Callbacks, getters and setters can start or kill tweens in the
// middle of a step, so code that goes on after one must look the record up again. Passes over
// `_active` go by index, and `_iterating` holds back the removal of dead entries until the
// outermost pass is over.
TweenService* gCurrent = nullptr;

// Loops that end within this fraction of their duration count as ended: a 1 s tween stepped
// 60 times by 1/60 s finishes on the 60th step despite float rounding.
constexpr float EndTolerance = 1e-5f;
constexpr std::size_t FirstCapacity = 16;

// glm's quaternion constructor takes w first, while the vec4 keeps it last; this and FromQuat must
// stay exact inverses.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 Xyz(const glm::vec4& v) {
    return {v.x, v.y, v.z};
}

// Shortest-path slerp that lands exactly on its ends and may overshoot them (Back, Elastic).
glm::quat Slerp(const glm::quat& from, glm::quat to, float t) {
    if (t == 0.0f) return from;
    if (t == 1.0f) return to;
    // A quaternion and its negation are the same rotation, but a negative dot means the blend
    // would go the long way round: 350 degrees forward instead of 10 back.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(glm::slerp(from, to, t));
}

// A decaying swing: out towards +1 first, back past 0 by `elasticity` of each swing.
float PunchWave(float t, int vibrato, float elasticity) {
    // With vibrato 10, t = 0.025 is a quarter swing: the sine is 1 and the decay makes it 0.975.
    // At t = 0.075 the sine is -1, so with elasticity 0.5 the result is -0.5 * 0.925 = -0.4625.
    float wave = std::sin(2.0f * 3.14159265f * static_cast<float>(vibrato) * t);
    if (wave < 0.0f) wave *= elasticity;
    return wave * (1.0f - t);
}

// Keeps only the axes a shake may move along and scales back to unit length.
glm::vec3 MaskDirection(glm::vec3 direction, const glm::vec3& strength) {
    // With strength (1, 0, 0), a direction of (0.6, 0.8, 0) becomes (0.6, 0, 0) and is scaled back
    // to (1, 0, 0).
    for (int i = 0; i < 3; ++i)
        if (strength[i] == 0.0f) direction[i] = 0.0f;
    const float length = glm::length(direction);
    if (length > 1e-4f) return direction / length;
    // Almost nothing was left after masking, and dividing by such a length would blow up. The
    // first axis with strength is used instead, with a random sign; with no strength at all the
    // result is zero.
    for (int i = 0; i < 3; ++i)
        if (strength[i] != 0.0f) {
            glm::vec3 axis(0.0f);
            axis[i] = Random::Value() < 0.5f ? -1.0f : 1.0f;
            return axis;
        }
    return glm::vec3(0.0f);
}

glm::vec3 RandomUnitVector() {
    // A uniform height z and a uniform angle spread the points evenly over the sphere; z = 0.6
    // gives a circle of radius 0.8. The max keeps rounding from handing sqrt a negative number.
    const float z = Random::Range(-1.0f, 1.0f);
    const float angle = Random::Range(0.0f, 2.0f * 3.14159265f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// NaN, infinite and negative times become 0, so later comparisons and divisions see only finite
// values from 0 up.
float SafeDuration(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Log::Warning("Tween: {} of {} seconds is not usable; using 0", what, seconds);
    return 0.0f;
}

}  // namespace

// ---- the service ----------------------------------------------------------------------------

TweenService::TweenService() = default;
TweenService::~TweenService() = default;

TweenService& TweenService::Current() {
    // Built on first use, so starting a tween works before a service has been set. Tweens started
    // on it advance only when this same instance is updated.
    static TweenService fallback;
    return gCurrent != nullptr ? *gCurrent : fallback;
}

void TweenService::SetCurrent(TweenService* service) {
    gCurrent = service;
}

void TweenService::Reserve(std::size_t count) {
    if (count > _records.capacity()) Grow(count);
}

// May reallocate the records, so any Record pointer or reference held across it is dead. `_free`
// is sized along with the pool so that handing slots back needs no allocation.
void TweenService::Grow(std::size_t capacity) {
    _records.reserve(capacity);
    _cold.reserve(capacity);
    _free.reserve(capacity);
    // Room for a whole frame of tweens completing and being replaced by their completion steps
    // before the pass can drop the finished entries.
    _active.reserve(2 * capacity);
}

// Reuses the most recently freed slot first. Otherwise the pool grows by doubling from 16: 16, 32,
// 64. `_records` and `_cold` must grow in step, because one index addresses both.
std::uint32_t TweenService::Acquire() {
    if (!_free.empty()) {
        const std::uint32_t index = _free.back();
        _free.pop_back();
        return index;
    }
    if (_records.size() == _records.capacity())
        Grow(std::max(FirstCapacity, 2 * _records.capacity()));
    _records.emplace_back();
    _cold.emplace_back();
    return static_cast<std::uint32_t>(_records.size() - 1);
}

void TweenService::Free(std::uint32_t index) {
    Record& record = _records[index];
    record.state = State::Free;
    record.target = nullptr;
    record.object = nullptr;
    // Makes every handle and `_active` entry for this slot stale. Generation 0 is skipped on
    // overflow because it is what a default handle carries.
    if (++record.generation == 0) record.generation = 1;
    ColdRecord& cold = _cold[index];
    // Dropping the steps now releases whatever they captured, rather than holding it until the
    // slot is reused.
    cold.onStart.Reset();
    cold.onComplete.Reset();
    _free.push_back(index);
    --_liveCount;
}

void TweenService::PushActive(Slot slot) {
    // Dead entries are dropped before the list is allowed to grow, but only outside a pass:
    // compacting shifts entries, and a running loop would then skip some or run past the end.
    if (_active.size() == _active.capacity() && _iterating == 0) Compact();
    _active.push_back(slot);
}

void TweenService::Compact() {
    std::erase_if(_active, [this](Slot slot) { return !IsLive(slot); });
}

bool TweenService::IsLive(Slot slot) const {
    const Record& record = _records[slot.index];
    return record.generation == slot.generation && record.state != State::Free;
}

// Returns null for a stale or freed tween. The pointer holds only until the pool can next grow, so
// fetch it again after running any callback.
TweenService::Record* TweenService::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= _records.size()) return nullptr;
    Record& record = _records[index];
    return record.generation == generation && record.state != State::Free ? &record : nullptr;
}

const TweenService::Record* TweenService::Find(std::uint32_t index,
                                               std::uint32_t generation) const {
    return const_cast<TweenService*>(this)->Find(index, generation);
}

TweenHandle TweenService::Start(const TweenSetup& setup) {
    const std::uint32_t index = Acquire();
    Record& record = _records[index];
    // The generation has to survive the wipe of the record; resetting it could bring old handles
    // to this slot back to life.
    const std::uint32_t generation = record.generation;
    record = Record{};
    record.generation = generation;
    record.target = setup.target;
    record.object = setup.object;
    record.access = setup.access;
    record.end = setup.end;
    record.duration = SafeDuration(setup.duration, "a duration");
    record.shape = setup.shape;
    record.vibrato = setup.vibrato;
    record.kind = setup.kind;
    // Even a tween without a delay starts out Delayed, and its start value is read only in a later
    // step. This is what lets the settings chained after creation take effect.
    record.state = State::Delayed;
    record.rotateMode = setup.rotateMode;
    record.axis = static_cast<std::int8_t>(setup.axis);
    record.snapping = setup.snapping;
    record.fadeOut = setup.fadeOut;
    _cold[index].shake = ShakeState{};
    ++_liveCount;
    PushActive({index, generation});
    return TweenHandle(this, index, generation);
}

// ---- the frame step -------------------------------------------------------------------------

void TweenService::Update(float deltaTime, float unscaledDeltaTime) {
    // A nested Update would advance tweens twice in one frame, so it is refused rather than
    // queued.
    if (_updating) {
        Log::Warning("TweenService: Update called from inside a tween step; ignored");
        return;
    }
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime < 0.0f) unscaledDeltaTime = 0.0f;
    _updating = true;
    // A count rather than a flag, since a step may call Kill and open a second pass inside this
    // one; only the pass that brings it back to 0 compacts.
    ++_iterating;
    // Tweens started during the pass are appended past `count` and wait for the next Update.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a step that starts a tween may reallocate `_active`.
        const Slot slot = _active[i];
        const Record& record = _records[slot.index];
        if (record.generation != slot.generation || record.state == State::Free) continue;
        Step(slot.index, record.unscaled ? unscaledDeltaTime : deltaTime);
    }
    --_iterating;
    _updating = false;
    if (_iterating == 0) Compact();
}

void TweenService::Step(std::uint32_t index, float deltaTime) {
    Record* record = &_records[index];
    if (record->state == State::Delayed) {
        // With 0.010 s of delay left and a 0.016 s step, the delay falls to -0.006 and the tween
        // moves by 0.006 s at once, so delays do not lose time to frame boundaries. With no delay
        // the whole step is used.
        record->delay -= deltaTime;
        if (record->delay > 0.0f) return;
        deltaTime = -record->delay;  // what is left of this step after the delay
        record->delay = 0.0f;
        if (!Begin(index)) return;
        record = &_records[index];  // the start step may have grown the pool
    }
    record->elapsed += deltaTime;
    // For a 1 s tween the loop counts as over from 0.99999 s on.
    if (record->elapsed < record->duration * (1.0f - EndTolerance)) {
        Apply(index, *record, Progress(*record));
        return;
    }
    Wrap(index);
}

// Returns false when the tween no longer exists afterwards, and the caller must then leave the
// record alone. The start step runs before Capture so that the start values include what it
// changed.
bool TweenService::Begin(std::uint32_t index) {
    Record* record = &_records[index];
    // Tells Finish that a completing Kill from inside the start step still has to capture the
    // start values.
    record->state = State::Starting;
    record->elapsed = 0.0f;
    if (_cold[index].onStart) {
        // Moved out first: the step may kill this tween, which would destroy it mid-call.
        const TweenCallback onStart = std::move(_cold[index].onStart);
        const std::uint32_t generation = record->generation;
        onStart();
        // The generation is compared, not just the index, because the step may have killed this
        // tween and started another in the same slot.
        if (Find(index, generation) == nullptr) return false;
    }
    if (!Capture(index)) return false;
    _records[index].state = State::Running;
    return true;
}

glm::vec4 TweenService::ReadStart(const Record& record) {
    // For the generic kinds the object is not a Transform, so `t` may be used only in the
    // transform cases.
    const auto* t = static_cast<const Transform*>(record.object);
    switch (record.kind) {
        case TweenKind::Position:
            return glm::vec4(t->Position(), 0.0f);
        case TweenKind::LocalPosition:
        case TweenKind::PunchPosition:
        case TweenKind::ShakePosition:
            return glm::vec4(t->LocalPosition(), 0.0f);
        case TweenKind::LocalScale:
        case TweenKind::PunchScale:
            return glm::vec4(t->LocalScale(), 0.0f);
        case TweenKind::Rotation:
            return FromQuat(t->Rotation());
        case TweenKind::LocalRotation:
            return FromQuat(t->LocalRotation());
        // Getters are the game's code: `record` must not be touched once they have run.
        case TweenKind::Float:
            return {record.access.f.get(record.object), 0.0f, 0.0f, 0.0f};
        case TweenKind::Vector2:
            return {record.access.v2.get(record.object), 0.0f, 0.0f};
        case TweenKind::Vector4:
            return record.access.v4.get(record.object);
        case TweenKind::Value:
            return {*static_cast<const float*>(record.object), 0.0f, 0.0f, 0.0f};
    }
    return glm::vec4(0.0f);
}

// Fixes the start and turns `end` into the form Apply expects. It must run once per tween, since a
// relative end has the start added in place: start 5 and end 3 give 8, and a second run would add
// it again.
bool TweenService::Capture(std::uint32_t index) {
    const std::uint32_t generation = _records[index].generation;
    const glm::vec4 start = ReadStart(_records[index]);
    Record* record = Find(index, generation);  // a getter may have killed it or grown the pool
    if (record == nullptr) return false;
    record->start = start;

    const bool isRotation =
        record->kind == TweenKind::Rotation || record->kind == TweenKind::LocalRotation;
    const bool isShape = record->kind == TweenKind::PunchScale ||
                         record->kind == TweenKind::PunchPosition ||
                         record->kind == TweenKind::ShakePosition;
    if (isRotation) {
        if (record->rotateMode == RotateMode::Fast) {
            glm::vec3 angles = Xyz(record->end);
            if (record->relative) angles += EulerFromQuat(ToQuat(start));
            // From here `end` holds a quaternion in Fast mode, while the add modes keep Euler
            // angles there. Apply picks its reading of `end` by the same mode.
            record->end = FromQuat(QuatFromEuler(angles));
        }
        // The add modes turn by their angles from wherever they start: relative already.
    } else if (record->relative && !isShape) {
        record->end += start;
    }
    _cold[index].shake = ShakeState{};
    return true;
}

// A Yoyo's way back flips t before the ease, so it retraces the same curve: at 0.25 of a backward
// loop it evaluates the ease at 0.75.
float TweenService::Progress(const Record& record) const {
    float t = record.duration > 0.0f ? record.elapsed / record.duration : 1.0f;
    if (record.loopType == LoopType::Yoyo && (record.loop & 1u) != 0) t = 1.0f - t;
    return Evaluate(record.ease, t);
}

// Called once the current loop's time is used up. It carries the surplus into the next loop, or
// completes the tween when no loops are left.
void TweenService::Wrap(std::uint32_t index) {
    Record& record = _records[index];
    if (record.duration <= 0.0f) {
        Complete(index);
        return;
    }
    // Several loops may pass in one step: elapsed 2.5 s of a 1 s loop gives whole = 2 and a rest
    // of 0.5 s. At least one is counted, because Step may end a loop slightly early.
    const double ratio = static_cast<double>(record.elapsed) / record.duration;
    const double whole = std::max(1.0, std::floor(ratio + EndTolerance));
    if (record.loops > 0) {
        // The loops still to come after the current one. With 3 loops and `loop` at 1, one is
        // left, so passing 1 moves on to the last and passing 2 completes. Doubles keep a huge
        // step from overflowing the counter.
        const double left = static_cast<double>(record.loops) - 1.0 - record.loop;
        if (whole > left) {
            Complete(index);
            return;
        }
        record.loop += static_cast<std::uint32_t>(whole);
    } else {
        // An endless tween keeps only whether its loop is even or odd, which is all Yoyo needs, so
        // the count cannot overflow however long it runs.
        record.loop = (record.loop + static_cast<std::uint32_t>(std::fmod(whole, 2.0))) & 1u;
    }
    const double rest = static_cast<double>(record.elapsed) - whole * record.duration;
    // A loop that ended within the tolerance leaves a tiny negative rest, which becomes 0. The
    // upper bound keeps the new loop from starting out already finished.
    record.elapsed = static_cast<float>(std::clamp(rest, 0.0, record.duration * 0.99999));
    Apply(index, record, Progress(record));
}

void TweenService::Complete(std::uint32_t index) {
    Record& record = _records[index];
    bool atStart = false;
    if (record.loopType == LoopType::Yoyo) {
        // Finite loops end where their last loop ends; endless ones where the current one does.
        const std::uint32_t last =
            record.loops > 0 ? static_cast<std::uint32_t>(record.loops - 1) : record.loop;
        // Loops are counted from 0 and odd ones run backwards: 2 Yoyo loops end on loop 1, at the
        // start value, while 3 end on loop 2, at the end value.
        atStart = (last & 1u) != 0;
    }
    if (record.duration > 0.0f) record.elapsed = record.duration;
    const std::uint32_t generation = record.generation;
    ApplyFinal(index, record, atStart);
    if (Find(index, generation) == nullptr) return;  // its own setter killed it
    // Freed before the step runs, so the step sees the target as idle and may tween it again.
    const TweenCallback onComplete = std::move(_cold[index].onComplete);
    Free(index);
    onComplete();
}

// The one way out for handle kills, target kills and KillAll. Without completion the record is
// freed at once and no step runs; with it, a tween that has not begun is first brought to Running
// so that Complete has a start and an end to work with.
void TweenService::Finish(std::uint32_t index, bool complete) {
    if (!complete) {
        Free(index);
        return;
    }
    Record& record = _records[index];
    if (record.state == State::Delayed) {
        const std::uint32_t generation = record.generation;
        // The start step may kill or complete this tween itself; then nothing is left to do here.
        if (!Begin(index) || Find(index, generation) == nullptr) return;
    } else if (record.state == State::Starting) {
        // Completed by its own start step: read the start values it would have started from.
        if (!Capture(index)) return;
        _records[index].state = State::Running;
    }
    Complete(index);
}

// ---- values ---------------------------------------------------------------------------------

void TweenService::Apply(std::uint32_t index, Record& record, float eased) {
    switch (record.kind) {
        case TweenKind::LocalPosition:
        case TweenKind::Position: {
            auto& t = *static_cast<Transform*>(record.object);
            glm::vec3 value = glm::mix(Xyz(record.start), Xyz(record.end), eased);
            if (record.snapping) value = glm::round(value);
            const bool local = record.kind == TweenKind::LocalPosition;
            if (record.axis >= 0) {
                // The other two axes are read afresh each time, so a tween on X and one on Y can
                // run together on the same transform without undoing each other.
                glm::vec3 whole = local ? t.LocalPosition() : t.Position();
                whole[record.axis] = value[record.axis];
                value = whole;
            }
            if (local)
                t.SetLocalPosition(value);
            else
                t.SetPosition(value);
            return;
        }
        case TweenKind::LocalScale:
            static_cast<Transform*>(record.object)
                ->SetLocalScale(glm::mix(Xyz(record.start), Xyz(record.end), eased));
            return;
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            auto& t = *static_cast<Transform*>(record.object);
            const glm::quat start = ToQuat(record.start);
            glm::quat value;
            switch (record.rotateMode) {
                case RotateMode::WorldAxisAdd:
                    // The angles are scaled before becoming a quaternion: half of a 360 degree
                    // turn is 180. A slerp to the finished rotation would see no turn at all. The
                    // added turn goes on the left here and on the right for the object's own axes.
                    value = QuatFromEuler(Xyz(record.end) * eased) * start;
                    break;
                case RotateMode::LocalAxisAdd:
                    value = start * QuatFromEuler(Xyz(record.end) * eased);
                    break;
                case RotateMode::Fast:
                default:
                    value = Slerp(start, ToQuat(record.end), eased);
                    break;
            }
            if (record.kind == TweenKind::Rotation)
                t.SetRotation(value);
            else
                t.SetLocalRotation(value);
            return;
        }
        case TweenKind::PunchScale:
        case TweenKind::PunchPosition: {
            auto& t = *static_cast<Transform*>(record.object);
            const float time = std::clamp(eased, 0.0f, 1.0f);
            const glm::vec3 value =
                Xyz(record.start) + Xyz(record.end) * PunchWave(time, record.vibrato, record.shape);
            if (record.kind == TweenKind::PunchScale)
                t.SetLocalScale(value);
            else
                t.SetLocalPosition(value);
            return;
        }
        case TweenKind::ShakePosition: {
            glm::vec3 value = Xyz(record.start) + ShakeOffset(record, _cold[index].shake, eased);
            if (record.snapping) value = glm::round(value);
            static_cast<Transform*>(record.object)->SetLocalPosition(value);
            return;
        }
        case TweenKind::Float:
            // The setter is the game's code and may grow the pool or kill the tween, so `record`
            // is not used after the call.
            record.access.f.set(record.object, glm::mix(record.start.x, record.end.x, eased));
            return;
        case TweenKind::Vector2:
            record.access.v2.set(record.object,
                                 glm::mix(glm::vec2(record.start), glm::vec2(record.end), eased));
            return;
        case TweenKind::Vector4:
            record.access.v4.set(record.object, glm::mix(record.start, record.end, eased));
            return;
        case TweenKind::Value:
            *static_cast<float*>(record.object) = glm::mix(record.start.x, record.end.x, eased);
            return;
    }
}

// Punch and shake go back to the stored start exactly, wherever they were stopped. The others are
// given 0 or 1 directly, bypassing the ease, so they land exactly on an end.
void TweenService::ApplyFinal(std::uint32_t index, Record& record, bool atStart) {
    switch (record.kind) {
        case TweenKind::PunchScale:
            static_cast<Transform*>(record.object)->SetLocalScale(Xyz(record.start));
            return;
        case TweenKind::PunchPosition:
        case TweenKind::ShakePosition:
            static_cast<Transform*>(record.object)->SetLocalPosition(Xyz(record.start));
            return;
        default:
            Apply(index, record, atStart ? 0.0f : 1.0f);
            return;
    }
}

glm::vec3 TweenService::ShakeOffset(const Record& record, ShakeState& shake, float eased) const {
    const glm::vec3 strength = Xyz(record.end);
    // With vibrato 10 each shake lasts 0.1 s. In a 1 s tween under a linear ease, 0.25 s falls in
    // step 2, halfway between its two targets.
    const float interval = 1.0f / static_cast<float>(record.vibrato);
    const float time = std::clamp(eased, 0.0f, 1.0f) * record.duration;
    const auto step = static_cast<std::int64_t>(std::floor(time / interval));

    // A new target each shake: back roughly the way the last one came, strayed by up to
    // `randomness` degrees, shrinking to nothing by the end when fading out.
    auto next = [&](std::int64_t at) {
        glm::vec3 direction;
        if (shake.direction == glm::vec3(0.0f)) {
            direction = RandomUnitVector();
        } else {
            direction = -shake.direction;
            // A random axis at right angles to the direction tilts it by exactly the chosen angle.
            // If the random vector is nearly parallel there is no usable axis, and the shake goes
            // straight back.
            const glm::vec3 axis = glm::cross(direction, RandomUnitVector());
            if (glm::length(axis) > 1e-4f) {
                const float angle = glm::radians(Random::Range(0.0f, record.shape));
                direction = glm::angleAxis(angle, glm::normalize(axis)) * direction;
            }
        }
        // Remembered so the next target can reverse it, which makes the order of calls to `next`
        // matter.
        shake.direction = MaskDirection(direction, strength);
        // The fade follows the target's own time, not the current one: a target at 0.5 s of a 1 s
        // shake has half strength, and one at or past the end has none.
        const float atTime = static_cast<float>(at) * interval;
        const float fade = record.fadeOut && record.duration > 0.0f
                               ? std::clamp(1.0f - atTime / record.duration, 0.0f, 1.0f)
                               : 1.0f;
        return shake.direction * strength * fade;
    };

    // Targets change only when the step does; between changes the offset glides from one to the
    // other. Moving on by one step starts from the old target, so the path has no jump. After
    // skipped steps a new start is drawn, while a return to step 0, as in a new loop, starts from
    // rest.
    if (step != shake.step) {
        if (step == shake.step + 1)
            shake.from = shake.to;
        else
            shake.from = step == 0 ? glm::vec3(0.0f) : next(step);
        shake.to = next(step + 1);
        shake.step = step;
    }
    const float fraction =
        std::clamp((time - static_cast<float>(step) * interval) / interval, 0.0f, 1.0f);
    return glm::mix(shake.from, shake.to, fraction);
}

// ---- killing --------------------------------------------------------------------------------

int TweenService::Kill(const void* target, bool complete) {
    if (target == nullptr) return 0;
    int killed = 0;
    ++_iterating;
    // Fixed before the loop, so a tween that a completion step starts on the same target is left
    // running instead of being killed in turn.
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Slot slot = _active[i];
        if (!IsLive(slot) || _records[slot.index].target != target) continue;
        Finish(slot.index, complete);
        ++killed;
    }
    --_iterating;
    if (_iterating == 0) Compact();
    return killed;
}

bool TweenService::IsTweening(const void* target) const {
    if (target == nullptr) return false;
    // Dead entries may linger in the list during a pass, hence the IsLive test before the target
    // is compared.
    for (const Slot slot : _active)
        if (IsLive(slot) && _records[slot.index].target == target) return true;
    return false;
}

void TweenService::KillAll(bool complete) {
    ++_iterating;
    const std::size_t count = _active.size();
    for (std::size_t i = 0; i < count; ++i)
        if (IsLive(_active[i])) Finish(_active[i].index, complete);
    --_iterating;
    if (_iterating == 0) Compact();
}

// Must be called while the object still has its transform and components, since their addresses
// are what is matched. Tweens are freed without completing, so neither setters nor steps run on a
// half-destroyed object.
void TweenService::OnDestroying(GameObject& object) {
    const auto belongs = [&object](const void* target) {
        if (target == &object || target == &object.GetTransform()) return true;
        for (const auto& component : object.Components())
            if (target == component.get()) return true;
        return false;
    };
    // A range loop is enough here because Free leaves `_active` alone; the dead entries go at the
    // next Compact.
    for (const Slot slot : _active)
        if (IsLive(slot) && belongs(_records[slot.index].target)) Free(slot.index);
}

// ---- handles --------------------------------------------------------------------------------

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (_service == nullptr) return *this;
    // May be changed in the middle of a run. The next step evaluates the new curve at the same
    // progress, so the value can jump.
    if (auto* record = _service->Find(_index, _generation)) record->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (_service == nullptr) return *this;
    auto* record = _service->Find(_index, _generation);
    if (record == nullptr) return *this;
    if (count == 0 || count < -1) {
        Log::Warning("Tween: {} loops makes no sense; playing once", count);
        count = 1;
    }
    // Without a duration an endless loop would have no time to divide into loops.
    if (count == -1 && record->duration <= 0.0f) {
        Log::Warning("Tween: an endless loop needs a duration above 0; playing once");
        count = 1;
    }
    record->loops = count;
    record->loopType = type;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (_service == nullptr) return *this;
    auto* record = _service->Find(_index, _generation);
    if (record == nullptr) return *this;
    // The delay is used up before Begin, so a later change could have no effect.
    if (record->state != TweenService::State::Delayed) {
        Log::Warning("Tween: delay set after the tween started; ignored");
        return *this;
    }
    record->delay = SafeDuration(seconds, "a delay");
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (_service == nullptr) return *this;
    if (auto* record = _service->Find(_index, _generation)) record->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (_service == nullptr) return *this;
    auto* record = _service->Find(_index, _generation);
    if (record == nullptr) return *this;
    // Still allowed inside the start step, because Capture applies the offset only after that step
    // returns.
    if (record->state == TweenService::State::Running) {
        Log::Warning("Tween: relative set after the tween started; ignored");
        return *this;
    }
    record->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::SetSnapping(bool snapping) {
    if (_service == nullptr) return *this;
    if (auto* record = _service->Find(_index, _generation)) record->snapping = snapping;
    return *this;
}

TweenHandle& TweenHandle::OnStart(TweenCallback callback) {
    if (_service == nullptr || _service->Find(_index, _generation) == nullptr) return *this;
    // Replaces an earlier step rather than adding to it. Once the tween has begun, a step stored
    // here is not run.
    _service->_cold[_index].onStart = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(TweenCallback callback) {
    if (_service == nullptr || _service->Find(_index, _generation) == nullptr) return *this;
    _service->_cold[_index].onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (_service == nullptr || _service->Find(_index, _generation) == nullptr) return;
    // Goes straight to the record without a pass over the list; the dead entry stays in `_active`
    // until the next Compact.
    _service->Finish(_index, complete);
}

bool TweenHandle::IsActive() const {
    return _service != nullptr && _service->Find(_index, _generation) != nullptr;
}

// A stale handle gives 0, the same as a tween that has not moved yet; use IsActive to tell them
// apart.
float TweenHandle::Elapsed() const {
    if (_service == nullptr) return 0.0f;
    const auto* record = _service->Find(_index, _generation);
    return record != nullptr ? record->elapsed : 0.0f;
}

float TweenHandle::Duration() const {
    if (_service == nullptr) return 0.0f;
    const auto* record = _service->Find(_index, _generation);
    return record != nullptr ? record->duration : 0.0f;
}

}  // namespace engine
