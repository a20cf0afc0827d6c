#pragma once
// While it lives, the application's reporters record what they show and the
// end of the process comes back to the test as a ProcessEnded exception.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/ProcessHost.h"
#include "tests/support/PortOverride.h"

namespace testsupport {

struct ProcessEnded {
    int code;
};

class ReporterCapture {
public:
    ReporterCapture() { Shown().clear(); }
    ReporterCapture(const ReporterCapture&) = delete;
    ReporterCapture& operator=(const ReporterCapture&) = delete;

    // What the orderly quit does while the capture lives; nothing by default.
    void OnQuit(std::function<void()> quit) { m_host->quit = std::move(quit); }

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
    class Host final : public ProcessHost {
    public:
        bool ShowMessage(const char* message) override {
            Shown().emplace_back(message);
            return true;
        }
        void BeforeEndProcess(int code) override { throw ProcessEnded{code}; }
        void Quit() override {
            if (quit) quit();
        }
        std::function<void()> quit;
    };
    PortOverride<ProcessHost, Host> m_host{GameSingletons::ProcessPort};
};

}  // namespace testsupport
