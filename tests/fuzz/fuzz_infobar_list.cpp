// Feeds arbitrary bytes to the HUD's message list as infobtxt.lst, then queues
// every entry (by index, with a prefix, by its number) and shows the queue.
#include "frontend/InfoBarMessageList.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::WriteDataFile("infobtxt.lst", data, size);
    try {
        InfoBarMessageList list;
        list.Load("infobtxt.lst");
        if (list.texts.size() != list.numbers.size()) __builtin_trap();
        for (int i = -1; i <= list.Count(); ++i) {
            list.QueueByIndex(i, list.GetNumber(i), 1500);
            list.QueueWithPrefix("Prefix: ", i, 1, 1500);
        }
        for (uint32_t now = 1; !list.queue.empty(); now += 2000) list.ShowNext(now);
        list.Unload();
    } catch (const fuzzing::FuzzEnded&) {
    }
    return 0;
}
