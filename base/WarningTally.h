#pragma once
// Warnings a load repeats: said once for each reason, then counted.
//
// A file can make one warning come thousands of times: a sound list that names
// a sound in a thousand spellings asks as often about names that differ only
// in case, and each answer used to be a line of the log. While a tally is open
// on a thread, the first warning of each reason is said and the others are
// counted; as the tally ends, each reason that came again is said once more
// with its count. Work of the same load that runs on another thread joins the
// tally there. Without a tally every warning is said.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

class WarningTally {
public:
    using Say = void (*)(const std::string& text);

    // about: what the closing lines name ("SndFiles.lst").
    explicit WarningTally(std::string about) : m_about(std::move(about)), m_outer(Innermost()) {
        Innermost() = this;
    }
    ~WarningTally() {
        Innermost() = m_outer;
        const std::lock_guard<std::mutex> hold(m_lock);
        for (const auto& [reason, counted] : m_reasons) {
            if (counted.more == 0 || counted.say == nullptr) continue;
            counted.say("... and " + std::to_string(counted.more) + " more warnings of " + reason + " for " +
                        m_about);
        }
    }
    WarningTally(const WarningTally&) = delete;
    WarningTally& operator=(const WarningTally&) = delete;

    // Whether a warning of this reason is to be said now: the first of its
    // reason in the innermost tally open on the thread, or any without one.
    // say is how its closing line is said.
    static bool First(std::string_view reason, Say say) {
        WarningTally* tally = Innermost();
        if (tally == nullptr) return true;
        const std::lock_guard<std::mutex> hold(tally->m_lock);
        auto found = tally->m_reasons.find(reason);
        if (found == tally->m_reasons.end()) {
            tally->m_reasons.emplace(std::string(reason), Counted{0, say});
            return true;
        }
        ++found->second.more;
        return false;
    }

    // How many warnings of the reason were counted rather than said.
    uint64_t More(std::string_view reason) {
        const std::lock_guard<std::mutex> hold(m_lock);
        const auto found = m_reasons.find(reason);
        return found == m_reasons.end() ? 0 : found->second.more;
    }

    // Makes a tally open on another thread the innermost one on this thread
    // while it lives; the tally must outlive it.
    class Join {
    public:
        explicit Join(WarningTally& tally) : m_outer(Innermost()) { Innermost() = &tally; }
        ~Join() { Innermost() = m_outer; }
        Join(const Join&) = delete;
        Join& operator=(const Join&) = delete;

    private:
        WarningTally* m_outer;
    };

private:
    struct Counted {
        uint64_t more = 0;
        Say say = nullptr;
    };
    static WarningTally*& Innermost() {
        thread_local WarningTally* innermost = nullptr;
        return innermost;
    }

    std::mutex m_lock;
    std::map<std::string, Counted, std::less<>> m_reasons;
    std::string m_about;
    WarningTally* m_outer;
};
