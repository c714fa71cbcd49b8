// Local notifications for tests and scripted play: what would show on a phone is kept in a list
// instead, so a test reads what fired, in what order, and what was dismissed.
#pragma once

#include "engine/platform/notify/LocalNotifications.h"

#include <vector>

namespace engine {

class ScriptedLocalNotifications : public LocalNotifications {
public:
    // Showing now, one per id, oldest first.
    const std::vector<LocalNotification>& Shown() const { return _shown; }
    // Every notification that ever showed, replacements included.
    int DeliveredCount() const { return _delivered; }

protected:
    void Show(const LocalNotification& notification) override;
    void Withdraw(int id) override;
    void WithdrawAll() override { _shown.clear(); }

private:
    std::vector<LocalNotification> _shown;
    int _delivered = 0;
};

}  // namespace engine
