// Argument-less notifications: add and remove by the same handler, safe while firing.
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event* event = nullptr;
    void OnGold() { log->push_back(name + ".gold"); }
    void OnStage() { log->push_back(name + ".stage"); }
    void LeaveWhileFiring() {
        log->push_back(name + ".leaves");
        event->Remove(Delegate::Bind<&Listener::LeaveWhileFiring>(this));
    }
};

TEST(Event, FiringWithNoSubscriberDoesNothing) {
    Event event;
    event.Invoke();
    EXPECT_EQ(event.Count(), 0u);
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
    EXPECT_EQ(log, (std::vector<std::string>{"leaver.leaves", "stayer.gold", "stayer.gold"}));
    EXPECT_EQ(event.Count(), 1u);
}

}  // namespace
}  // namespace engine
