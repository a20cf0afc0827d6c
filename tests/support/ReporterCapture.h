#pragma once
// While it lives, the application's reporters record what they show and the
// end of the process comes back to the test as a ProcessEnded exception.
#include <string>
#include <vector>

#include "app/core/AppContext.h"

namespace testsupport {

struct ProcessEnded {
    int code;
};

class ReporterCapture {
public:
    ReporterCapture() {
        Shown().clear();
        m_sink = g_AppContext.SetMessageSink([](const char* message) { Shown().emplace_back(message); });
        m_end = g_AppContext.SetEndProcess([](int code) { throw ProcessEnded{code}; });
        m_exit = g_AppContext.exitCallback;
        g_AppContext.exitCallback = nullptr;
    }
    ReporterCapture(const ReporterCapture&) = delete;
    ReporterCapture& operator=(const ReporterCapture&) = delete;
    ~ReporterCapture() {
        g_AppContext.SetMessageSink(m_sink);
        g_AppContext.SetEndProcess(m_end);
        g_AppContext.exitCallback = m_exit;
    }

    // Every message shown, oldest first.
    static std::vector<std::string>& Shown() {
        static std::vector<std::string> shown;
        return shown;
    }
    // The last message shown, or "".
    static std::string Last() { return Shown().empty() ? std::string() : Shown().back(); }

    // Runs f; the exit code it ended the process with, or -1 when it returned.
    template <class F>
    static int EndCode(F&& f) {
        try {
            f();
        } catch (const ProcessEnded& e) {
            return e.code;
        }
        return -1;
    }
    // Runs f, which must end in a fatal report; the report's text.
    template <class F>
    static std::string FatalOf(F&& f) {
        try {
            f();
        } catch (const ProcessEnded&) {
            return Shown().empty() ? std::string("(nothing shown)") : Shown().back();
        }
        return "(no fatal error)";
    }

private:
    AppContext::ShowMessageFn m_sink = nullptr;
    AppContext::EndProcessFn m_end = nullptr;
    void (*m_exit)() = nullptr;
};

}  // namespace testsupport
