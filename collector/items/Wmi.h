// A small WQL query of WMI's root\cimv2 through COM: each object's named
// properties as text.  The whole query runs on a thread of its own and is
// given up after a timeout, so that a WMI service that never answers does
// not hold the survey: the abandoned thread owns everything it touches, and
// while it lives no other query is started (they answer nothing at once).
// A system without WMI (Windows 95 and NT 4.0 without it, a failed
// CoCreateInstance) answers nothing.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zkr {

namespace wmi {

// One class and the properties wanted of it.  The query asks for all
// ("SELECT * FROM <name>"), so that a property an older WMI lacks is only
// absent, not a refused query.
struct Request {
    std::string className;
    std::vector<std::string> properties;
};

// A property's value as text (Shift-JIS), or none (null, or a property the
// class lacks).  Numbers in decimal; an array's elements joined by ",".
struct Property {
    bool present = false;
    std::string text;
};

// One object: its properties in the order of the request.
using Object = std::vector<Property>;

struct Answer {
    bool answered = false;  // the query ran (it may have found no object)
    std::vector<Object> objects;
};

// How long a query may take before it is given up.
const DWORD kTimeoutMs = 4000;

// Waits for the worker: WAIT_OBJECT_0 when it ended, anything else when it
// was given up.  The survey's waits keep the window answering.
using Waiter = std::function<DWORD(HANDLE thread, DWORD timeoutMs)>;

// The requests' answers, one per request in its order; every answer
// unanswered when WMI is not there or did not answer within timeoutMs.
std::vector<Answer> Query(const std::vector<Request>& requests, DWORD timeoutMs = kTimeoutMs,
                          const Waiter& wait = nullptr);

// A property's text of the first object that has it, "" and false when
// none does.
bool FirstText(const Answer& answer, size_t property, std::string* text);

}  // namespace wmi

}  // namespace zkr
