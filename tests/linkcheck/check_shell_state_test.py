#!/usr/bin/env python3
"""The shell-state check fails on each kind of mutable variable planted in
app/shell/, names it, and passes the same tree with only constants,
functions and types."""
import pathlib
import subprocess
import sys
import tempfile

script = pathlib.Path(sys.argv[1])
# (source, name the check must report)
PLANTED = [
    ("bool g_Flag = false;\n", "g_Flag"),
    ("int g_Count;\n", "g_Count"),
    ("namespace {\nSDL_Event g_Queue[64];\n}  // namespace\n", "g_Queue"),
    ("std::atomic<int> g_Steps{0};\n", "g_Steps"),
    ("const char* g_Name = \"x\";\n", "g_Name"),
    ("extern bool g_Elsewhere;\n", "g_Elsewhere"),
    ("void f() {\n    static bool posted = false;\n    (void)posted;\n}\n", "posted"),
    ("int f(int x) {\n    if (x) {\n        static int laidOut[2] = {0, 0};\n        return laidOut[0];\n    }\n"
     "    return 0;\n}\n", "laidOut"),
    ("struct S {\n    static int s_count;\n    int Get() const;\n};\n", "s_count"),
    ("namespace a {\nnamespace {\nstd::thread::id g_Thread;\n}\n}  // namespace a\n", "g_Thread"),
    ("static SDL_Cursor* g_Cursor = nullptr;\n", "g_Cursor"),
    ("void (*g_Hook)() = nullptr;\n", "g_Hook"),
]
CLEAN = '''#include "x.h"
// bool g_InAComment = false;
constexpr int kSize = 64;
const char* const kText = "bool g_InAString = false;";
static constexpr int kOther = 1;
namespace {
constexpr const char* kNames[] = {"a", "b"};
const FrontEndStateEntry kStates[] = {
    {1, &Build<Lobby>, Rule::None},
};
int Helper(int x);
static bool IsThing(const char* p) {
    static const bool wanted = [] {
        int local = 0;
        return local == 0;
    }();
    int count = 0;
    for (int i = 0; i < 3; ++i) count += i;
    return wanted && p && count;
}
}  // namespace
struct WindowState {
    int queued = 0;
    bool flag = false;
    static constexpr int kMax = 3;
    static int Make(int a);
};
class Host final : public Port {
public:
    explicit Host(int& x) : m_x(x) {}
    void Quit() override { m_x = 0; }
private:
    int& m_x;
};
enum class Step { kNone, kShown };
using Fn = void (*)();
void Run(WindowContext& context) {
    WindowContext& c = context;
    if (c.ready) {
        int x = 0;
        (void)x;
    } else {
        do {
        } while (false);
    }
    switch (c.state) {
        case 1: {
            int y = 1;
            (void)y;
            break;
        }
        default:
            break;
    }
}
extern const char* const kMessage;
'''
failures = []
with tempfile.TemporaryDirectory() as root:
    folder = pathlib.Path(root) / "app" / "shell"
    folder.mkdir(parents=True)
    (folder / "Clean.cpp").write_text(CLEAN)
    run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append("a clean tree was refused:\n" + run.stderr)
    for source, name in PLANTED:
        planted = folder / "Planted.cpp"
        planted.write_text(source)
        run = subprocess.run([sys.executable, script, root], capture_output=True, text=True)
        if run.returncode != 1 or "app/shell/Planted.cpp:" not in run.stderr or f"'{name}'" not in run.stderr:
            failures.append(f"not caught: {name}: {run.stderr}")
        planted.unlink()
for failure in failures:
    print(failure, file=sys.stderr)
sys.exit(1 if failures else 0)
