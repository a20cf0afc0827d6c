// Feeds arbitrary bytes to the file layer's stream reader: the whole file
// read line by line, with a seek back to the start and a line read again
// halfway through.
#include "app/core/FileStream.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::WriteDataFile("Stream.txt", data, size).string();
    FileStream file;
    if (!file.Open(path.c_str(), FileStream::kRead)) __builtin_trap();
    size_t lines = 0;
    while (!file.AtEnd()) {
        const char* line = nullptr;
        const int length = file.ReadLine(&line);
        if (length < 0 || length > FileStream::kLineMax || line[length] != '\0') __builtin_trap();
        if (++lines == 8 && file.Seek(0, FileStream::kFromStart) != 0) __builtin_trap();
        if (lines > size + 16) __builtin_trap();  // every line but the rewound ones takes a byte
    }
    return 0;
}
