// Puts the process in another time zone for one test and back into the old one afterwards, so
// tests of daylight-saving changes can say "in Berlin" whatever zone the machine is in.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace engine::test {

class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            _hadZone = true;
            _old = old;
        }
        Use(zone);
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;
    ~ZoneGuard() {
        if (_hadZone)
            setenv("TZ", _old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Moves to yet another zone; the guard still puts back the one it found.
    static void Use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool _hadZone = false;
    std::string _old;
};

}  // namespace engine::test
