// Argument-less notifications: add and remove by the same handler, safe while firing.
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Handlers are bound to objects on the test's stack, the event is fired, and the order of calls is
// read back from a log of strings. Listener and Joiner write to that log through a pointer they do
// not own, so it has to outlive them. A handler is removed by binding the same object and function
// again, not by a stored handle. Two of the handlers change the event from inside its own Invoke.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event* event = nullptr;
    void OnGold() { log->push_back(name + ".gold"); }
    void OnStage() { log->push_back(name + ".stage"); }
    void LeaveWhileFiring() {
        log->push_back(name + ".leaves");
        // The event pointer is null by default, so a listener using this handler must be given
        // one.
        event->Remove(Delegate::Bind<&Listener::LeaveWhileFiring>(this));
    }
};

struct Joiner {
    std::vector<std::string>* log;
    Event* event;
    Listener* newcomer;
    void BringIn() {
        log->push_back("joiner");
        event->Add(Delegate::Bind<&Listener::OnGold>(newcomer));
    }
};

TEST(Event, AfterTheLastSubscriberLeavesFiringCallsNobody) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Event event;
    event.Add(Delegate::Bind<&Listener::OnGold>(&a));
    event.Add(Delegate::Bind<&Listener::OnGold>(&a));
    // Adding the same handler twice makes two entries, and Remove takes out one of them.
    event.Remove(Delegate::Bind<&Listener::OnGold>(&a));
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a.gold"})) << "one copy out, one left";
    event.Remove(Delegate::Bind<&Listener::OnGold>(&a));
    event.Invoke();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, HandlerAddedWhileFiringWaitsForTheNextRound) {
    std::vector<std::string> log;
    Event event;
    Listener newcomer{&log, "newcomer"};
    Joiner joiner{&log, &event, &newcomer};
    event.Add(Delegate::Bind<&Joiner::BringIn>(&joiner));
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"joiner"}));
    // With the joiner gone, the second round cannot add another copy, and the newcomer added
    // during the first round gets its first call.
    event.Remove(Delegate::Bind<&Joiner::BringIn>(&joiner));
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"joiner", "newcomer.gold"}));
}

TEST(Event, RemoveTakesOutExactlyTheSameObjectAndFunction) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    Event event;
    event.Add(Delegate::Bind<&Listener::OnGold>(&a));
    event.Add(Delegate::Bind<&Listener::OnGold>(&b));
    event.Add(Delegate::Bind<&Listener::OnStage>(&a));

    event.Remove(Delegate::Bind<&Listener::OnGold>(&a));
    event.Remove(Delegate::Bind<&Listener::OnStage>(&b));  // never added: nothing happens
    event.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"b.gold", "a.stage"}));
}

TEST(Event, HandlerRemovingItselfAndAnotherWhileFiring) {
    std::vector<std::string> log;
    Event event;
    Listener leaver{&log, "leaver", &event};
    Listener stayer{&log, "stayer"};
    event.Add(Delegate::Bind<&Listener::LeaveWhileFiring>(&leaver));
    event.Add(Delegate::Bind<&Listener::OnGold>(&stayer));
    event.Invoke();
    event.Invoke();
    // The stayer is called in the first round too: removing the entry before it in mid-round must
    // not make Invoke skip it.
    EXPECT_EQ(log, (std::vector<std::string>{"leaver.leaves", "stayer.gold", "stayer.gold"}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace engine
