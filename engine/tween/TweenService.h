// Runs every tween of the game: a pool of records in contiguous arrays, re-used through a free
// list, stepped once a frame by the frame loop. Stale handles are told apart by generation counts.
#pragma once

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// What a tween drives; the Tweens:: functions pick one.
enum class TweenKind : std::uint8_t {
    Position,       // world position (all axes, or one)
    LocalPosition,  // local position (all axes, or one)
    Rotation,       // world rotation
    LocalRotation,
    LocalScale,
    PunchScale,
    PunchPosition,  // about the local position
    ShakePosition,  // about the local position
    Float,
    Vector2,
    Vector4,
    Value,  // a float the caller owns
};

// The getter and setter of a generic tween; which member is set depends on its kind.
union TweenAccessors {
    struct {
        FloatGetter get;
        FloatSetter set;
    } f;
    struct {
        Vec2Getter get;
        Vec2Setter set;
    } v2;
    struct {
        Vec4Getter get;
        Vec4Setter set;
    } v4;
};

// A tween as asked for. Start values are read later, when its delay is over.
struct TweenSetup {
    TweenKind kind = TweenKind::Value;
    // What Kill(target) and IsTweening(target) match.
    const void* target = nullptr;
    // The Transform, the getter context, or the float itself.
    void* object = nullptr;
    // For Float / Vector2 / Vector4.
    TweenAccessors access{};
    // End value; for rotations the Euler angles in degrees, for punches the punch, for shakes
    // the strength per axis.
    glm::vec4 end{0.0f};
    float duration = 0.0f;
    // Position tweens of one axis: 0, 1 or 2; -1 for all three.
    int axis = -1;
    bool snapping = false;
    RotateMode rotateMode = RotateMode::Fast;
    // Punches and shakes: swings (punch) or shakes per second (shake).
    int vibrato = 10;
    // Punch: elasticity 0..1. Shake: randomness in degrees 0..180.
    float shape = 0.0f;
    bool fadeOut = true;
};

// Tweens of an object that is only deactivated keep running (and keep moving it); only
// destroying the object (OnDestroying, told by the scene) kills them, without completing.
class TweenService : public IDestroyListener {
public:
    TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;
    ~TweenService() override;

    // The service the Tweens:: functions use: the one set with SetCurrent, or a process-wide
    // default. nullptr goes back to the default.
    static TweenService& Current();
    static void SetCurrent(TweenService* service);

    // Creates a tween; it is first stepped by the next Update.
    TweenHandle Start(const TweenSetup& setup);

    // Steps every tween once; tweens set to unscaled time use unscaledDeltaTime. Steps (start,
    // completion, setters) may start or kill tweens, including their own: those killed are not
    // stepped again, those started wait for the next Update.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Kills every tween on target (in the order they were created). With complete, each first
    // jumps to its end and runs its completion step; an endless loop ends at the end of the loop
    // it is in. Returns how many were killed.
    int Kill(const void* target, bool complete = false);
    // True while a tween on target is delayed or running.
    bool IsTweening(const void* target) const;
    // Kills every tween that exists now (tweens started by completion steps survive).
    void KillAll(bool complete = false);
    // Tweens delayed or running.
    std::size_t ActiveCount() const { return _liveCount; }
    // Grows the pool so that this many tweens at once allocate nothing more.
    void Reserve(std::size_t count);
    std::size_t Capacity() const { return _records.capacity(); }

    // Kills, without completing, every tween whose target is the object, its transform or one
    // of its components.
    void OnDestroying(GameObject& object) override;

private:
    friend class TweenHandle;

    enum class State : std::uint8_t {
        Free,
        Delayed,   // waiting out its delay; start values not read yet
        Starting,  // its start step is running; start values not read yet
        Running,
    };

    // What every step reads, kept together and small.
    struct Record {
        const void* target = nullptr;
        void* object = nullptr;
        TweenAccessors access{};
        glm::vec4 start{0.0f};  // rotations: the start quaternion (x, y, z, w)
        glm::vec4 end{0.0f};    // Fast rotations: the end quaternion once started
        float duration = 0.0f;
        float elapsed = 0.0f;  // into the current loop
        float delay = 0.0f;    // left to wait
        float shape = 0.0f;
        int loops = 1;           // -1 endless
        std::uint32_t loop = 0;  // current loop; for endless loops only whether it is odd
        std::uint32_t generation = 1;
        std::int32_t vibrato = 0;
        TweenKind kind = TweenKind::Value;
        State state = State::Free;
        Ease ease = Ease::Unset;
        LoopType loopType = LoopType::Restart;
        RotateMode rotateMode = RotateMode::Fast;
        std::int8_t axis = -1;
        bool unscaled = false;
        bool relative = false;
        bool snapping = false;
        bool fadeOut = true;
    };

    struct ShakeState {
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        glm::vec3 direction{0.0f};
        std::int64_t step = -1;
    };

    // What only starting, completing and shaking read.
    struct ColdRecord {
        TweenCallback onStart;
        TweenCallback onComplete;
        ShakeState shake;
    };

    struct Slot {
        std::uint32_t index;
        std::uint32_t generation;
    };

    Record* Find(std::uint32_t index, std::uint32_t generation);
    const Record* Find(std::uint32_t index, std::uint32_t generation) const;
    bool IsLive(Slot slot) const;

    std::uint32_t Acquire();
    void Grow(std::size_t capacity);
    void Free(std::uint32_t index);
    void PushActive(Slot slot);
    void Compact();

    void Step(std::uint32_t index, float deltaTime);
    // Runs the start step and reads the start values; false if the start step killed it.
    bool Begin(std::uint32_t index);
    // Reads the start values and settles the end; false if a getter killed the tween.
    bool Capture(std::uint32_t index);
    static glm::vec4 ReadStart(const Record& record);
    // Past the end of a loop: the next loop, or completion.
    void Wrap(std::uint32_t index);
    void Complete(std::uint32_t index);
    // Ends a tween as Kill does: completing it first or not.
    void Finish(std::uint32_t index, bool complete);
    float Progress(const Record& record) const;
    void Apply(std::uint32_t index, Record& record, float eased);
    void ApplyFinal(std::uint32_t index, Record& record, bool atStart);
    glm::vec3 ShakeOffset(const Record& record, ShakeState& shake, float eased) const;

    std::vector<Record> _records;
    std::vector<ColdRecord> _cold;
    std::vector<std::uint32_t> _free;
    // Tweens in the order they were created; entries of freed tweens linger until compacted.
    std::vector<Slot> _active;
    std::size_t _liveCount = 0;
    int _iterating = 0;  // >0 while walking _active: no compaction
    bool _updating = false;
};

}  // namespace engine
